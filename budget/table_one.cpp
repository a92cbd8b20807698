// Table one: the summary of the single project's cost (jsb1).

#include "budget/table_one.h"

#include "calc/formula_evaluator.h"
#include "store/database.h"
#include "store/project_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <array>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The six amount columns of a line, in the order of the subtotal sums.
const std::array<QString, 6> kAmounts{u"建筑工程"_s,       u"安装工程"_s, u"需要安装的设备"_s,
                                      u"不需安装的设备"_s, u"其他费用"_s, u"预备费"_s};
enum Amount { Building, Installation, EquipmentInstall, EquipmentNoInstall, Other, Contingency };

// A table code of a line: the column it fills and the word whose value it takes.
struct Code
{
    QString code;
    Amount column;
    QString word;
};

const QList<Code> &codes()
{
    static const QList<Code> list{
        {u"B2"_s, Installation, u"建筑安装工程费"_s},
        {u"B4J_XY"_s, EquipmentInstall, u"需要安装设备"_s},
        {u"B4Y_ZC"_s, EquipmentInstall, u"引进主材"_s},
        {u"B4Y_XY"_s, EquipmentInstall, u"引进需要安装设备"_s},
        {u"B4Y_BX"_s, EquipmentNoInstall, u"引进不需安装设备"_s},
        {u"B4J_BX"_s, EquipmentNoInstall, u"不需安装设备"_s},
        {u"B5J"_s, Other, u"其它费"_s},
        {u"B5Y"_s, Other, u"引进其它费"_s},
    };
    return list;
}

// One b1 line as the computation holds it.
struct Line
{
    qint64 id = 0;
    QString code;
    QString name;
    bool automatic = false;
    std::array<QVariant, 6> amounts;
};

// The amounts an automatic line takes from its code or its name; untouched columns keep theirs.
void computeLine(BudgetDocument &doc, Line &line)
{
    QString code = line.code.toUpper();
    double factor = 1;
    if (const qsizetype star = code.indexOf(u'*'); star >= 0) {
        factor = calc::readNumber(QStringView(code).mid(star + 1)).value_or(1);
        code.truncate(star);
    }
    for (const Code &c : codes()) {
        if (c.code == code) {
            line.amounts[c.column] = factor * doc.jsbl(c.word);
            return;
        }
    }
    if (code == u"折扣"_s) {
        // The discount of (工程费 + 其他费): construction and installation, equipment needing
        // installation and other costs each by the factor; equipment not needing installation
        // is not discounted.
        line.amounts[Installation] = factor * doc.hjz.get(Slot::ConstructionCost);
        line.amounts[EquipmentInstall] = factor * doc.hjz.get(Slot::DomesticInstall);
        line.amounts[Other] = factor * doc.hjz.get(Slot::OtherCosts);
        return;
    }
    if (line.name.contains(u'[')) {
        const bool contingency = line.name.contains(u"预备费"_s) || line.name.contains(u"利息"_s);
        line.amounts[contingency ? Contingency : Other] = doc.jsgs(line.name);
    }
}

} // namespace

Result<void> jsb1(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    doc.b5stale = false;
    QSqlQuery q = db.query(u"SELECT id, 表编号, 工程或费用名称, auto, "_s
                               + QStringList(kAmounts.begin(), kAmounts.end()).join(u", "_s)
                               + u" FROM B1 WHERE 项目编号=? ORDER BY sort, id"_s,
                           {p});
    if (!q.isActive())
        return store::Database::lastFailure();
    QList<Line> lines;
    while (q.next()) {
        Line line{q.value(0).toLongLong(),
                  q.value(1).toString(),
                  q.value(2).toString(),
                  q.value(3).toBool(),
                  {}};
        for (std::size_t i = 0; i < kAmounts.size(); ++i)
            line.amounts[i] = q.value(4 + int(i));
        lines.append(line);
    }
    q.finish();
    if (lines.isEmpty())
        return {};

    store::Transaction tx(db);
    QStringList assignments;
    for (const QString &column : kAmounts)
        assignments << column + u"=?"_s;
    const QString update = u"UPDATE B1 SET "_s + assignments.join(u", "_s)
                           + u", 总价值_人民币=?, 总价值_外币=? WHERE id=?"_s;
    for (Line &line : lines) {
        if (line.automatic)
            computeLine(doc, line);
        double yuan = 0;
        QVariantList values;
        for (const QVariant &amount : line.amounts) {
            yuan += amount.toDouble();
            values << amount;
        }
        values << yuan << (doc.exrate == 0 ? 0.0 : yuan / doc.exrate) << line.id;
        db.run(update, values);
    }

    // Subtotals: each kind's line takes the sums of the lines added into it (subsort = kind).
    QStringList sums;
    for (const QString &column : QStringList(kAmounts.begin(), kAmounts.end())
                                     + QStringList{u"总价值_人民币"_s, u"总价值_外币"_s})
        sums << column + u"=(SELECT coalesce(sum(s."_s + column
                    + u"), 0) FROM B1 s WHERE s.项目编号=B1.项目编号 AND s.subsort=?)"_s;
    for (const int kind : {2, 3, 4, 5}) {
        db.run(u"UPDATE B1 SET "_s + sums.join(u", "_s)
                   + u" WHERE id=(SELECT id FROM B1 WHERE 项目编号=? AND RecType=? ORDER BY sort, id LIMIT 1)"_s,
               QVariantList(8, kind) + QVariantList{p, kind});
    }
    if (const std::optional<double> total = tableOneTotal(db, p))
        store::storeProjectCost(db, p, *total);
    return tx.commit();
}

std::optional<double> tableOneTotal(store::Database &db, const QString &projectNo)
{
    QSqlQuery q = db.query(
        u"SELECT 总价值_人民币 FROM B1 WHERE 项目编号=? AND RecType=4 ORDER BY sort, id LIMIT 1"_s,
        {projectNo});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toDouble();
}

} // namespace telvanta::budget
