// Connects the budget window's commands to the table computations.

#include "budget/recompute.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/recalculation.h"
#include "budget/table_five.h"
#include "budget/table_four.h"
#include "budget/table_one.h"
#include "budget/table_two.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

Result<void> recomputeTable(BudgetDocument &doc, const QString &table)
{
    const QString t = table.toLower();
    if (t == u"b1"_s)
        return jsb1(doc);
    if (t == u"b2"_s)
        return jsb2(doc);
    if (t == u"b3j"_s)
        return doc.jsb3();
    if (t == u"b3y"_s || t == u"b3b"_s)
        return doc.jsb32();
    if (t == u"b5j"_s)
        return jsb5(doc);
    if (t == u"b5y"_s)
        return jsb52(doc);
    // The summary b4 has no computation of its own; the per-source tables have theirs.
    if (t == u"b4"_s)
        return {};
    return jsb4(doc, table, QString(), QString());
}

Result<void> recomputeForGroup(BudgetDocument &doc, ViewGroup group)
{
    if (doc.jxstale)
        TELVANTA_TRY(doc.rejxb());
    if (doc.clstale)
        TELVANTA_TRY(rcj(doc));
    const bool tableOne = group == ViewGroup::TableOne || group == ViewGroup::Reports;
    const bool tableFive = tableOne || group == ViewGroup::TableFive;
    const bool tableTwo = tableFive || group == ViewGroup::TableTwo;
    if (tableTwo && doc.b2stale)
        TELVANTA_TRY(jsb2(doc));
    if (tableFive && doc.b5stale) {
        TELVANTA_TRY(jsb5(doc));
        // Table one follows table five in groups but1 and but6.
        if (tableOne)
            TELVANTA_TRY(jsb1(doc));
    }
    return {};
}

Result<void> recalculateAll(BudgetDocument &doc, Progress &progress)
{
    return recalculate(doc, progress);
}

} // namespace telvanta::budget
