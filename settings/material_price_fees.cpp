// Frmzcjs: the material price fee editor's grid, loaded from and written back into the material
// fee lines (yfset) and the distance variables.

#include "settings/material_price_fees.h"

#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/table_four.h"
#include "settings/fee_generation.h"
#include "settings/material_fee_lines.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

// The grid column (3 transport, 4 storage, 5 insurance, 6 agency) of a whole-source fee line by
// its name; 0 for none. `agency` says whether the agency or supply department fee counts.
int wholeSourceColumn(const QString &name, bool agency)
{
    // Storage is tested before insurance and agency, so a name containing both "保管费" and "保险费"
    // goes to column 4.
    if (name.contains(u"保管费"_s))
        return 4;
    if (name.contains(u"保险费"_s))
        return 5;
    // A service or handling fee line maps to column 6 only when `agency` is true. Otherwise it
    // yields 0, and the callers skip that line.
    if (agency && (name.contains(u"服务费"_s) || name.contains(u"手续费"_s)))
        return 6;
    return 0;
}

// Returns the row field by reference, so callers can assign through it. Any column other than 3, 4
// or 5 lands on agency, including 6 and 0.
QString &cell(MaterialPriceFeeRow &row, int column)
{
    switch (column) {
    case 3:
        return row.transport;
    case 4:
        return row.storage;
    case 5:
        return row.insurance;
    default:
        return row.agency;
    }
}

// Read-only overload: it copies the row so that the reference-returning overload can be reused,
// and returns the field's text by value.
QString cell(const MaterialPriceFeeRow &row, int column)
{
    MaterialPriceFeeRow copy = row;
    return cell(copy, column);
}

// The line's name with the new rate after its "×": "…(类小计×" + rate + "%)"; unchanged without "×".
QString renamed(const QString &name, const QString &rate)
{
    // Only the first "×" counts, and everything after it is replaced. Example: "运杂费(类小计×1.5%)"
    // with rate "2" becomes "运杂费(类小计×2%)".
    const qsizetype at = name.indexOf(u'×');
    if (at < 0)
        return name;
    return name.left(at) + u'×' + rate + u"%)"_s;
}

} // namespace

// Fills the seven rows from each class's own fee lines (subsort 3), then overlays the whole-source
// lines (材料类别 '小计', subsort 5) onto columns 4 to 6. The distance of each row comes from its T
// variable.
MaterialPriceFeeGrid loadMaterialPriceFees(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    MaterialPriceFeeGrid grid;
    // Becomes true once any class row has its own agency, storage or insurance line. From then on,
    // the whole-source agency line of bought materials is no longer mapped to a column.
    bool perClass = false;
    const QList<MaterialClass> &classes = materialClasses();
    for (int i = 0; i < 7; ++i) {
        MaterialPriceFeeRow &row = grid.at(std::size_t(i));
        row.cls = classes.at(i).name;
        // Looks up the rate of the first line (by rowid) of this class whose name contains `word`,
        // formatted by rateText. An empty optional means there is no such line, and the cell is
        // left as it is.
        const auto rate = [&](const QString &word) {
            QSqlQuery q = db.query(u"SELECT 费率 FROM yfset WHERE 材料类别=? AND subsort=3 AND 项目编号=? "
                                   "AND 费用名称 LIKE ? ORDER BY rowid LIMIT 1"_s,
                                   {row.cls, p, QString(u'%' + word + u'%')});
            if (!q.next())
                return std::optional<QString>();
            return std::optional<QString>(rateText(q.value(0)));
        };
        // A missing transport line leaves an empty cell. The transport line never sets perClass.
        row.transport = rate(u"运杂费"_s).value_or(QString());
        for (const auto &[word, column] :
             {std::pair{u"服务费"_s, 6}, {u"保管费"_s, 4}, {u"保险费"_s, 5}}) {
            if (const std::optional<QString> r = rate(word)) {
                cell(row, column) = *r;
                perClass = true;
            }
        }
        row.distance = doc.variable(u"T"_s, classes.at(i).distance);
    }
    QSqlQuery q = db.query(u"SELECT 费用名称, 费率, 来源 FROM yfset WHERE 项目编号=? AND 材料类别='小计' "
                           "AND subsort=5 AND 来源 IN ('自购主材', '需要安装设备') ORDER BY rowid"_s,
                           {p});
    while (q.next()) {
        // The query admits only the two sources, so a row that is not bought materials is
        // installation equipment.
        const bool materials = q.value(2).toString() == budget::kBoughtMaterials;
        // Equipment always counts its agency fee. Bought materials count it only when no class had
        // a line of its own.
        const int column = wholeSourceColumn(q.value(0).toString(), !materials || !perClass);
        if (column == 0)
            continue;
        const QString r = rateText(q.value(1));
        // Bought-material rates fill rows 0 to 5, and equipment fills row 6 only. When two lines
        // map to the same column, the later rowid wins.
        if (materials) {
            for (int i = 0; i < 6; ++i)
                cell(grid.at(std::size_t(i)), column) = r;
        } else {
            cell(grid[6], column) = r;
        }
    }
    return grid;
}

// Runs inside one transaction. It writes each row's distance into xtbl, rewrites every per-class
// line's rate and name, then rewrites the whole-source lines. After committing, it returns the
// result of budget::rcj.
Result<void> confirmMaterialPriceFees(budget::BudgetDocument &doc, const MaterialPriceFeeGrid &grid)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    const auto number = [](const QString &text) { return figure(numberIn(text).value_or(0)); };
    store::Transaction tx(db);
    bool perClass = false;
    const QList<MaterialClass> &classes = materialClasses();
    for (int i = 0; i < 7; ++i) {
        const MaterialPriceFeeRow &row = grid.at(std::size_t(i));
        // The distance is stored as the text typed, without being parsed.
        db.run(u"UPDATE xtbl SET 值=? WHERE 项目编号=? AND 变量='T' AND 编号=?"_s,
               {row.distance, p, classes.at(i).distance});
        QSqlQuery q = db.query(
            u"SELECT rowid, 费用名称 FROM yfset WHERE 项目编号=? AND 材料类别=? AND subsort=3"_s,
            {p, classes.at(i).name});
        // The rows are collected and the query is finished before any UPDATE, so no SELECT on
        // yfset is still active while its rows change.
        QList<std::pair<qint64, QString>> lines;
        while (q.next())
            lines.append({q.value(0).toLongLong(), q.value(1).toString()});
        q.finish();
        for (const auto &[rowid, name] : lines) {
            // A name that matches none of transport, storage or insurance is written from the
            // agency column.
            int column = 6;
            if (name.contains(u"运杂费"_s))
                column = 3;
            else if (name.contains(u"保管费"_s))
                column = 4;
            else if (name.contains(u"保险费"_s))
                column = 5;
            // Any per-class line other than transport sets perClass, which stops the whole-source
            // agency line of bought materials from being rewritten below.
            if (column != 3)
                perClass = true;
            const QString rate = number(cell(row, column));
            db.run(u"UPDATE yfset SET 费率=?, 费用名称=? WHERE rowid=?"_s,
                   {rate.toDouble(), renamed(name, rate), rowid});
        }
    }
    // Unlike loading, this reads every 来源. A source containing "设备" is treated as equipment, and
    // anything else as materials.
    QSqlQuery q = db.query(u"SELECT rowid, 费用名称, 来源 FROM yfset WHERE 项目编号=? AND 材料类别='小计' "
                           "AND subsort=5"_s,
                           {p});
    QList<std::tuple<qint64, QString, QString>> lines;
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    q.finish();
    for (const auto &[rowid, name, source] : lines) {
        const bool equipment = source.contains(u"设备"_s);
        const int column = wholeSourceColumn(name, equipment || !perClass);
        if (column == 0)
            continue;
        // Material lines take their rate from row 0's cell only, so rows 1 to 5 are not read here.
        // Equipment lines take it from row 6.
        const QString rate = number(cell(grid.at(equipment ? 6 : 0), column));
        db.run(u"UPDATE yfset SET 费率=?, 费用名称=? WHERE rowid=?"_s,
               {rate.toDouble(), renamed(name, rate), rowid});
    }
    TELVANTA_TRY(tx.commit());
    return budget::rcj(doc);
}

} // namespace telvanta::settings
