// The pending recalculation (zjs), the whole recalculation (jsall) and 造价计算.

#include "budget/recalculation.h"

#include "base/prompt.h"
#include "budget/table_five.h"
#include "budget/table_four.h"
#include "budget/table_one.h"
#include "budget/table_two.h"
#include "store/database.h"
#include "store/transaction.h"

#include <functional>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// One step of a recalculation: what it is called on the progress bar, what it does and, for the
// pending recalculation, whether it is needed. That is decided when the step is reached, not
// before the run: the steps before it may set the flag it reads (rcj sets b2stale).
struct Step
{
    QString text;
    std::function<Result<void>(BudgetDocument &)> run;
    std::function<bool(const BudgetDocument &)> needed = {};
};

// The document's state that a recalculation changes besides the file, kept to be put back
// when the file's transaction is rolled back.
class Undo
{
public:
    explicit Undo(BudgetDocument &doc)
        : m_doc(doc)
        , m_hjz(doc.hjz)
        , m_jgfbl(doc.jgfbl)
        , m_jggrbl(doc.jggrbl)
        , m_flags{doc.jxstale, doc.clstale, doc.b2stale, doc.b5stale}
    {
    }
    void restore()
    {
        m_doc.hjz = m_hjz;
        m_doc.jgfbl = m_jgfbl;
        m_doc.jggrbl = m_jggrbl;
        std::tie(m_doc.jxstale, m_doc.clstale, m_doc.b2stale, m_doc.b5stale) = m_flags;
    }

private:
    BudgetDocument &m_doc;
    Totals m_hjz;
    double m_jgfbl, m_jggrbl;
    std::tuple<bool, bool, bool, bool> m_flags;
};

// The settled shifts and amounts of every machine and instrument line, generated or entered by
// hand: 结算数量 = 数量 × 单位数量 (0 when empty), 结算合价 = 结算数量 × 单位单价, not rounded; a
// line without a price keeps its amount. Only the lines whose figures change are written (those
// rejxb has just made are settled already).
Result<void> settleShifts(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    const QString shifts = u"coalesce(数量*单位数量, 0)"_s;
    for (const QString &table : {u"b3y"_s, u"b3b"_s}) {
        db.run(u"UPDATE "_s + table + u" SET 结算数量="_s + shifts
                   + u", 结算合价=CASE WHEN 单位单价 IS NULL THEN 结算合价 ELSE "_s + shifts
                   + u"*单位单价 END WHERE 项目编号=? AND subsort=1 AND (结算数量 IS NOT "_s
                   + shifts + u" OR (单位单价 IS NOT NULL AND 结算合价 IS NOT "_s + shifts
                   + u"*单位单价))"_s,
               {doc.curprojno});
    }
    return tx.commit();
}

// Tables two, five and one, in this order (jsb2 clears b2stale, so they are one step).
Result<void> tablesTwoFiveOne(BudgetDocument &doc)
{
    for (const auto step : {jsb2, jsb5, jsb1}) {
        if (Result<void> done = step(doc); !done)
            return done;
    }
    return {};
}

// The steps of jsall, in order.
QList<Step> wholeSteps()
{
    return {
        {u"表三 工日"_s, [](BudgetDocument &d) { return d.jsb3(); }},
        {u"表三 机械、仪表"_s, settleShifts},
        {u"表三 机械费、仪表费"_s, [](BudgetDocument &d) { return d.jsb32(); }},
        {u"表二"_s, jsb2},
        {u"表五"_s, jsb5},
        {u"表一"_s, jsb1},
    };
}

// Runs the steps as one transaction. When a step or the commit fails, or `progress` is
// cancelled before a step, everything is as it was and the error says which (Cancelled).
Result<void> runSteps(BudgetDocument &doc, const QList<Step> &steps, Progress *progress)
{
    Undo undo(doc);
    store::Transaction tx(doc.projconn());
    Result<void> result;
    if (progress)
        progress->setRange(0, int(steps.size()));
    for (int i = 0; i < steps.size() && result; ++i) {
        const Step &step = steps.at(i);
        if (step.needed && !step.needed(doc))
            continue;
        if (progress) {
            if (progress->isCanceled()) {
                result = cancelled(u"造价计算已取消，工程未改变"_s);
                break;
            }
            progress->setText(step.text);
            progress->setValue(i);
        }
        if (Result<void> done = step.run(doc); !done)
            result = Error{step.text + u"："_s + done.error(), done.errorKind()};
    }
    if (result)
        result = tx.commit();
    if (!result)
        undo.restore();
    if (progress) {
        progress->setValue(int(steps.size()));
        progress->setValue(0);
    }
    return result;
}

} // namespace

Result<void> zjs(BudgetDocument &doc)
{
    if (!doc.jxstale && !doc.clstale && !doc.b2stale)
        return {};
    // Machines and materials set b2stale when they change table three or four, so whether
    // tables two, five and one are due is judged only after them.
    const QList<Step> steps{
        {u"表三 机械、仪表"_s, [](BudgetDocument &d) { return d.rejxb(); },
         [](const BudgetDocument &d) { return d.jxstale; }},
        {u"表四"_s, rcj, [](const BudgetDocument &d) { return d.clstale; }},
        {u"表二、表五、表一"_s, tablesTwoFiveOne, [](const BudgetDocument &d) { return d.b2stale; }},
    };
    return runSteps(doc, steps, nullptr);
}

Result<void> jsall(BudgetDocument &doc, Progress *progress)
{
    return runSteps(doc, wholeSteps(), progress);
}

Result<void> recalculate(BudgetDocument &doc, Progress &progress)
{
    // The money rows of machines and instruments are computed once, in jsall's steps.
    const QList<Step> steps = QList<Step>{{u"表三 机械、仪表"_s,
                                           [](BudgetDocument &d) {
                                               return d.rebuildMachineLines();
                                           }},
                                          {u"表四"_s, rcj}}
                              + wholeSteps();
    return runSteps(doc, steps, &progress);
}

} // namespace telvanta::budget
