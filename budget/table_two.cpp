// Table two: the amounts of the construction and installation cost lines (jsb2) and the parent
// links of tables two and five (sjfyb).

#include "budget/table_two.h"

#include "base/rounding.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// One line of table two as the computation holds it; amounts are null until computed.
struct Line
{
    qint64 id = 0;
    QString number;  // 序号
    QString name;    // 费用名称
    QString formula; // 依据和算法
    int option = 0;
    QVariant base;
    QVariant skilled, unskilled, total; // 技工费, 普工费, 合计
};

// The skilled share of labour for a line whose formula names both skilled and unskilled labour:
// the skilled part of the labour fee (技工费 / 人工费), else of the labour days, two decimals;
// 0 without any labour.
double skilledShare(const Totals &hjz)
{
    if (const double fee = hjz.get(Slot::LabourFee); fee != 0)
        return roundHalfAway(hjz.get(Slot::SkilledFee) / fee, 2);
    const double days = hjz.get(Slot::SkilledDays) + hjz.get(Slot::UnskilledDays);
    return days != 0 ? roundHalfAway(hjz.get(Slot::SkilledDays) / days, 2) : 0;
}

// Computes one line from its children or its formula.
void computeLine(BudgetDocument &doc, Line &line, const QList<Line *> &children,
                 const double (&sections)[4])
{
    double skilled = 0, unskilled = 0, total = 0;
    bool childTotal = false;
    double childSkilled = 0, childUnskilled = 0, childSum = 0;
    for (const Line *child : children) {
        childSkilled += child->skilled.toDouble();
        childUnskilled += child->unskilled.toDouble();
        if (!child->total.isNull()) {
            childTotal = true;
            childSum += child->total.toDouble();
        }
    }
    if (line.option != 0 && childTotal) {
        skilled = childSkilled;
        unskilled = childUnskilled;
        total = childSum;
    } else if (!line.formula.isEmpty()) {
        double value = doc.jsgs(line.formula, {{u"一"_s, sections[0]},
                                               {u"二"_s, sections[1]},
                                               {u"三"_s, sections[2]},
                                               {u"四"_s, sections[3]}});
        if (!std::isfinite(value))
            value = 0;
        total = value;
        const bool namesSkilled = line.formula.contains(u"技工"_s);
        const bool namesUnskilled = line.formula.contains(u"普工"_s);
        if (namesSkilled && namesUnskilled) {
            // Both kinds of labour in one formula: its value is split, never counted twice.
            skilled = roundHalfAway(value * skilledShare(doc.hjz), 2);
            unskilled = value - skilled;
        } else if (namesSkilled) {
            skilled = value;
        } else if (namesUnskilled) {
            unskilled = value;
        }
        if (line.formula.contains(u"人工费"_s)) {
            skilled = roundHalfAway(value * doc.jgfbl, 2);
            unskilled = value - skilled;
        }
        if (line.formula == u"总工日"_s) {
            skilled = roundHalfAway(value * doc.jggrbl, 2);
            unskilled = value - skilled;
        }
    }
    line.skilled = skilled;
    line.unskilled = unskilled;
    line.total = total;
}

} // namespace

Result<void> jsb2(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    doc.b2stale = false;
    doc.b5stale = true;
    doc.hjz.set(Slot::MainMaterialFee, 0);
    doc.hjz.set(Slot::SkilledFee, 0);
    doc.hjz.set(Slot::UnskilledFee, 0);

    QList<Line> lines;
    QSqlQuery q = db.query(u"SELECT id, 序号, 费用名称, 依据和算法, OPTION, base, 技工费, 普工费, 合计 "
                           "FROM B2 WHERE 项目编号=? ORDER BY sort, id"_s,
                           {p});
    if (!q.isActive())
        return store::Database::lastFailure();
    while (q.next()) {
        lines.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toInt(), q.value(5), q.value(6), q.value(7),
                      q.value(8)});
    }
    q.finish();

    // Children by their parent's id; a line is never its own child.
    QHash<qint64, QList<Line *>> children;
    for (Line &line : lines) {
        if (!line.base.isNull() && line.base.toLongLong() != line.id)
            children[line.base.toLongLong()].append(&line);
    }
    // The second pass: the deepest headings first, then the higher ones, the formula lines last.
    QList<Line *> secondPass;
    for (Line &line : lines)
        secondPass.append(&line);
    std::stable_sort(secondPass.begin(), secondPass.end(),
                     [](const Line *a, const Line *b) { return a->option > b->option; });
    QList<Line *> firstPass;
    for (Line &line : lines)
        firstPass.append(&line);

    double sections[4] = {0, 0, 0, 0};
    static const QString sectionLabels[4] = {u"一"_s, u"二"_s, u"三"_s, u"四"_s};
    for (const bool first : {true, false}) {
        // 普工费 lines add into slot 10 in the first pass, up to the first 非成建制普工费.
        bool unskilledDone = !first;
        for (Line *line : first ? firstPass : secondPass) {
            computeLine(doc, *line, children.value(line->id), sections);
            const double total = line->total.toDouble();
            for (int k = 0; k < 4; ++k) {
                if (line->number == sectionLabels[k])
                    sections[k] = total;
            }
            if (line->name == u"主要材料费"_s && doc.hjz.get(Slot::MainMaterialFee) == 0)
                doc.hjz.set(Slot::MainMaterialFee, total);
            if (line->name == u"技工费"_s && doc.hjz.get(Slot::SkilledFee) == 0)
                doc.hjz.set(Slot::SkilledFee, total);
            if (line->name == u"人工费"_s)
                doc.hjz.set(Slot::LabourFee, total);
            if (!unskilledDone
                && (line->name == u"成建制普工费"_s || line->name == u"非成建制普工费"_s
                    || line->name == u"普工费"_s)) {
                doc.hjz.set(Slot::UnskilledFee, doc.hjz.get(Slot::UnskilledFee) + total);
                unskilledDone = line->name == u"非成建制普工费"_s;
            }
        }
    }

    store::Transaction tx(db);
    for (const Line &line : lines)
        db.run(u"UPDATE B2 SET 技工费=?, 普工费=?, 合计=? WHERE id=?"_s,
               {line.skilled, line.unskilled, line.total, line.id});
    // The construction and installation cost: the first line of level 0 as stored.
    double construction = 0;
    qint64 firstId = 0;
    for (const Line &line : lines) {
        if (line.option == 0 && (firstId == 0 || line.id < firstId)) {
            firstId = line.id;
            construction = line.total.toDouble();
        }
    }
    doc.hjz.set(Slot::ConstructionCost, construction);
    return tx.commit();
}

Result<void> sjfyb(BudgetDocument &doc, ParentLinks mode)
{
    store::Database &db = doc.projconn();
    const bool all = mode == ParentLinks::AllProjects;
    const QString only = all ? QString() : u" AND 项目编号=?"_s;
    const QVariantList p = all ? QVariantList{} : QVariantList{doc.curprojno};
    store::Transaction tx(db);
    if (mode != ParentLinks::TableFive) {
        db.run(u"UPDATE B2 SET base=(SELECT x.id FROM B2 x WHERE x.项目编号=B2.项目编号 "
               "AND x.sort=B2.subsort ORDER BY x.id LIMIT 1) WHERE subsort IS NOT NULL AND EXISTS "
               "(SELECT 1 FROM B2 x WHERE x.项目编号=B2.项目编号 AND x.sort=B2.subsort)"_s
                   + only,
               p);
    }
    if (mode != ParentLinks::TableTwo) {
        if (all && !db.hasColumn(u"B5J", u"base"))
            db.run(u"ALTER TABLE B5J ADD base FLOAT"_s);
        // Top-level lines (subsort 1) hang under the 总计 line (option 0), the others under
        // the line whose sort is their subsort; a line without either keeps 0.
        db.run(u"UPDATE B5J SET base=0 WHERE 1=1"_s + only, p);
        db.run(u"UPDATE B5J SET base=coalesce(CASE WHEN subsort=1 THEN "
               "(SELECT x.id FROM B5J x WHERE x.项目编号=B5J.项目编号 AND x.option=0 "
               "ORDER BY x.sort, x.id LIMIT 1) ELSE (SELECT x.id FROM B5J x "
               "WHERE x.项目编号=B5J.项目编号 AND x.sort=B5J.subsort ORDER BY x.id LIMIT 1) END, 0) "
               "WHERE subsort IS NOT NULL"_s
                   + only,
               p);
    }
    return tx.commit();
}

} // namespace telvanta::budget
