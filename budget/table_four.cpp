// Table four: gathering the materials into b4 and the per-source tables (rcj, rercj), the fee and
// total lines of a per-source table (jsb4), and a material added by hand (addh on b4, mode 0).

#include "budget/table_four.h"

#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/domain_terms.h"
#include "budget/variable_names.h"
#include "calc/formula_evaluator.h"
#include "store/database.h"
#include "store/material_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The bound-parameter marks of an IN list of n values: "?, ?, ?".
QString placeholders(qsizetype n)
{
    QStringList marks(n, u"?"_s);
    return marks.join(u", "_s);
}

QVariantList toVariants(const QStringList &values)
{
    return QVariantList(values.cbegin(), values.cend());
}

// One material source, the per-source table it belongs in and that table's slot of hjz.
struct Source
{
    QString source;
    QString table;
    Slot slot;
    bool gathered; // rcj and rercj put materials of this source into the table
};

const QList<Source> &sources()
{
    static const QList<Source> list{
        {kBoughtMaterials, u"B4J"_s, Slot::DomesticMaterials, true},
        {kReusedMaterials, u"B4J"_s, Slot::DomesticMaterials, true},
        {kSuppliedMaterials, u"B4J_JL"_s, Slot::OwnerMaterials, true},
        {kInstalledEquipment, u"B4J_XY"_s, Slot::DomesticInstall, true},
        {kUninstalledEquipment, u"B4J_BX"_s, Slot::DomesticNoInstall, true},
        {kImportedMaterials, u"B4Y_ZC"_s, Slot::ImportedMaterials, true},
        {kImportedEquipment, u"B4Y"_s, Slot::ImportedInstall, true},
        {kImportedUninstalledEquipment, u"B4Y_BX"_s, Slot::ImportedNoInstall, false},
    };
    return list;
}

// The per-source tables, each once, in the order of the sources; `gatheredOnly` leaves out the
// tables rcj never fills.
QStringList perSourceTables(bool gatheredOnly)
{
    QStringList tables;
    for (const Source &s : sources()) {
        if ((s.gathered || !gatheredOnly) && !tables.contains(s.table))
            tables << s.table;
    }
    return tables;
}

// The sources whose materials table `table` holds.
QStringList sourcesOf(const QString &table)
{
    QStringList list;
    for (const Source &s : sources()) {
        if (s.table == table)
            list << s.source;
    }
    return list;
}

// The sources a cable may be moved between by the cable settings (K29, K40): the purchase kinds.
const QStringList &cableSources()
{
    static const QStringList list{kBoughtMaterials, kSuppliedMaterials, kInstalledEquipment};
    return list;
}

// Where rcj puts optical and electric cables: equipment needing installation (K29), else
// materials supplied by the owner (K40), else own purchase.
QString cableSource(const BudgetDocument &doc)
{
    return doc.cableequip      ? kInstalledEquipment
           : doc.cablesupplied ? kSuppliedMaterials
                               : kBoughtMaterials;
}

// Copies the b4 row of material `code` into per-source table `table` in place of the material's
// rows there; nothing is copied when b4 has no such row or its 名称 is empty.
void copyFromSummary(BudgetDocument &doc, const QString &code, const QString &table,
                     const QString &source)
{
    store::Database &db = doc.projconn();
    const QString t = db.table(table);
    store::removeMaterial(db, table, doc.curprojno, code);
    db.run(u"INSERT INTO "_s + t
               + u" (序号, 项目编号, 材料编号, 名称, 规格程式, 单位, 数量, 单价, 合计, TYPE, "
                 "SOURCE, subsort, 备注, auto, sort1, sort) "
                 "SELECT 序号, 项目编号, 材料编号, 名称, 规格程式, 单位, 数量, 单价, 合计, TYPE, "
                 "SOURCE, subsort, 备注, CASE WHEN auto THEN 1 ELSE 0 END, "
                 "CASE WHEN ?='利旧主材' THEN 2 ELSE 1 END, sort FROM b4 "
                 "WHERE 项目编号=? AND 材料编号=? AND coalesce(名称,'')<>'' ORDER BY id LIMIT 1"_s,
           {source, doc.curprojno, code});
}

// The columns a fee or total line takes from yfset; generated lines are automatic and sort
// with the ordinary materials (sort1 1), before the reused ones.
const QString kFeeLineColumns = u" (项目编号, 名称, rate, TYPE, subsort, 数量, sort1, auto) "
                                "SELECT 项目编号, 费用名称, 费率, 材料类别, subsort, 数量, 1, 1 FROM yfset "
                                "WHERE 项目编号=? AND 材料类别=? AND "_s;

// The fee lines of class `cls` for a source, from yfset, when the table has none: the
// equipment lines of the source's installation kind, the class header and subtotal (来源 "0"),
// then the charged lines of the purchase kind. Every fee line is charged only when its 是否
// is set, equipment lines included.
void addClassLines(store::Database &db, const QString &t, const QString &projectNo,
                   const QString &cls, const QString &source)
{
    const QVariantList p{projectNo, cls};
    if (db.scalar(u"SELECT count(*) FROM "_s + t + u" WHERE 项目编号=? AND TYPE=? AND subsort>1"_s,
                  p, 0)
            .toInt()
        > 0)
        return;
    db.run(u"DELETE FROM "_s + t + u" WHERE 项目编号=? AND TYPE=? AND coalesce(subsort,1)<>1"_s, p);
    const QString insert = u"INSERT INTO "_s + t + kFeeLineColumns;
    const QString order = u" ORDER BY rowid"_s;
    if (cls == kEquipment) {
        db.run(insert + u"来源=? AND 是否=1"_s + order,
               p
                   + QVariantList{source == kUninstalledEquipment ? kUninstalledEquipment
                                                                  : kInstalledEquipment});
    }
    db.run(insert + u"来源='0'"_s + order, p);
    db.run(insert + u"来源=? AND 是否=1"_s + order,
           p + QVariantList{source == kSuppliedMaterials ? kSuppliedMaterials : kBoughtMaterials});
}

// The total lines (class "小计") anew from the charged yfset lines of the source: for equipment
// those of its own source with the closing 合计 and 总计 of own purchase, otherwise those of
// owner supply or own purchase.
void replaceTotalLines(store::Database &db, const QString &t, const QString &projectNo,
                       const QString &source)
{
    const QVariantList p{projectNo, kSubtotal};
    db.run(u"DELETE FROM "_s + t + u" WHERE 项目编号=? AND TYPE=?"_s, p);
    const QString insert = u"INSERT INTO "_s + t + kFeeLineColumns + u"是否=1 AND "_s;
    if (source.contains(u"设备"_s)) {
        db.run(insert + u"(来源=? OR (来源='自购主材' AND subsort IN (6, 7))) ORDER BY rowid"_s,
               p + QVariantList{source});
    } else {
        db.run(insert + u"来源=? ORDER BY rowid"_s,
               p
                   + QVariantList{source == kSuppliedMaterials ? kSuppliedMaterials
                                                               : kBoughtMaterials});
    }
}

// Gathers the detail rows' quantity of every material of the single project shown once, into
// temp.material_sums of the connection: code, summed quantity and the id of its first detail row.
// The statements of rcj read it instead of passing over the detail rows again.
void sumMaterials(store::Database &db, const QString &projectNo)
{
    db.fillTemporary(u"material_sums"_s, u"code PRIMARY KEY, qty, first"_s,
                     u"SELECT hlb.材料编号, sum(hlb.数量 * hlb.系数 * b3j.数量), min(hlb.id) "
                     "FROM b3j INNER JOIN hlb ON b3j.id = hlb.bh "
                     "WHERE b3j.项目编号=? AND hlb.输出=0 GROUP BY hlb.材料编号"_s,
                     {projectNo});
}

// The gathered quantities under the name the statements below give them.
const QString kMaterialSums = u"WITH s AS (SELECT code, qty, first FROM temp.material_sums) "_s;

// rcj step 3: quantities from the detail rows into the automatic rows, new b4 rows for new
// materials, and a copy in the per-source table for every material whose table lacks one.
void gatherQuantities(BudgetDocument &doc, const QStringList &tables)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    sumMaterials(db, p);
    // Every automatic row of b4 and of the per-source tables takes its material's summed
    // quantity and amount when the material is gathered there (`gathered`, true or false for the
    // row r and its sum s), else quantity 0 with its amount kept. Only the rows whose figures
    // change are written.
    const auto takeSums = [&](const QString &table, const QString &gathered,
                              const QVariantList &params) {
        const QString t = db.table(table);
        const QString quantity = u"CASE WHEN x.gathered THEN x.qty ELSE 0 END"_s;
        const QString amount = u"CASE WHEN x.gathered THEN "_s + t + u".单价*x.qty ELSE "_s + t
                               + u".合计 END"_s;
        db.run(u"UPDATE "_s + t + u" SET 数量="_s + quantity + u", 合计="_s + amount
                   + u" FROM (SELECT r.id AS rid, s.qty AS qty, "_s + gathered
                   + u" AS gathered FROM "_s + t
                   + u" r LEFT JOIN temp.material_sums s ON s.code=r.材料编号 WHERE r.项目编号=? AND r.auto=1) AS x "
                     "WHERE "_s
                   + t + u".id=x.rid AND ("_s + t + u".数量 IS NOT "_s + quantity + u" OR "_s + t
                   + u".合计 IS NOT "_s + amount + u')',
               params + QVariantList{p});
    };
    takeSums(u"b4"_s, u"s.code IS NOT NULL"_s, {});
    for (const QString &table : tables) {
        // Through its b4 row, of a source this table holds.
        const QStringList own = sourcesOf(table);
        takeSums(table,
                 u"s.code IS NOT NULL AND EXISTS (SELECT 1 FROM b4 WHERE b4.材料编号=s.code AND b4.项目编号=? "
                 "AND b4.SOURCE IN ("_s
                     + placeholders(own.size()) + u"))"_s,
                 QVariantList{p} + toVariants(own));
    }

    // New materials: numbered on from the rows b4 has, in the order of their codes; a cable
    // bought in gets the cable source at once.
    const QString target = cableSource(doc);
    db.run(kMaterialSums
               + u", n AS (SELECT count(*) AS c FROM b4 WHERE 项目编号=?) "
                 "INSERT INTO b4 (序号, sort, 项目编号, 材料编号, 名称, 规格程式, 单位, 单价, TYPE, "
                 "SOURCE, 数量, 合计, auto, subsort) "
                 "SELECT CAST(n.c + row_number() OVER (ORDER BY s.code) AS TEXT), "
                 "n.c + row_number() OVER (ORDER BY s.code), ?, s.code, h.材料名称, h.规格程式, "
                 "h.单位, h.单价, h.类别, "
                 "CASE WHEN h.类别 IN ('光缆', '电缆') AND h.来源 IN (?, ?, ?) THEN ? ELSE h.来源 END, "
                 "s.qty, s.qty*h.单价, 1, 1 FROM s INNER JOIN hlb h ON h.id=s.first, n "
                 "WHERE NOT EXISTS (SELECT 1 FROM b4 WHERE b4.项目编号=? AND b4.材料编号=s.code)"_s,
           QVariantList{p, p} + toVariants(cableSources()) + QVariantList{target, p});

    for (const QString &table : tables) {
        const QStringList own = sourcesOf(table);
        QSqlQuery missing = db.query(
            kMaterialSums
                + u"SELECT b4.材料编号, b4.SOURCE FROM b4 INNER JOIN s ON s.code=b4.材料编号 "
                  "WHERE b4.项目编号=? AND b4.SOURCE IN ("_s
                + placeholders(own.size()) + u") AND NOT EXISTS (SELECT 1 FROM "_s + db.table(table)
                + u" t WHERE t.项目编号=b4.项目编号 AND t.材料编号=b4.材料编号 AND t.auto=1) ORDER BY b4.id"_s,
            QVariantList{p} + toVariants(own));
        QList<std::pair<QString, QString>> copies;
        while (missing.next())
            copies.append({missing.value(0).toString(), missing.value(1).toString()});
        missing.finish();
        for (const auto &[code, source] : copies)
            copyFromSummary(doc, code, table, source);
    }
}

} // namespace

QString sourceTable(const QString &source)
{
    for (const Source &s : sources()) {
        if (s.source == source)
            return s.gathered ? s.table : QString();
    }
    return QString();
}

std::optional<Slot> tableSlot(const QString &table)
{
    for (const Source &s : sources()) {
        if (s.table.compare(table, Qt::CaseInsensitive) == 0)
            return s.slot;
    }
    return std::nullopt;
}

namespace {

// jsb4 with a class: the class's fee lines from yfset when the table has none, and its total
// lines anew.
void prepareClassLines(BudgetDocument &doc, const QString &t, const QString &cls,
                       const QString &source)
{
    store::Database &db = doc.projconn();
    addClassLines(db, t, doc.curprojno, cls, source);
    replaceTotalLines(db, t, doc.curprojno, source);
}

// The figures of jsb4: the class subtotals and fees, the material total, the fees on it, the
// fee total and the grand total, which also goes into the table's slot of hjz. `t` is the
// table's quoted name.
Result<void> computeTable(BudgetDocument &doc, const QString &t, Slot slot)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    doc.b2stale = true;
    store::Transaction tx(db);
    db.run(u"UPDATE "_s + t + u" SET 合计=0 WHERE 项目编号=? AND subsort>1"_s, {p});

    // Class subtotals and class fees, reused materials left out; computed by the statement.
    const QString classSum = u"coalesce((SELECT sum(m.合计) FROM "_s + t + u" m WHERE m.项目编号="_s
                             + t + u".项目编号 AND m.subsort=1 AND m.TYPE="_s + t
                             + u".TYPE AND coalesce(m.SOURCE,'')<>'利旧主材'), 0)"_s;
    db.run(u"UPDATE "_s + t + u" SET 合计="_s + classSum + u" WHERE 项目编号=? AND subsort=2"_s,
           {p});
    db.run(u"UPDATE "_s + t + u" SET 合计="_s + classSum
               + u"*coalesce(rate,0)/100 WHERE 项目编号=? AND subsort=3"_s,
           {p});

    const double materials = roundHalfAway(
        db.scalar(u"SELECT sum(合计) FROM "_s + t
                      + u" WHERE 项目编号=? AND subsort=1 AND coalesce(SOURCE,'')<>'利旧主材'"_s,
                  {p}, 0.0)
            .toDouble(),
        2);
    db.run(u"UPDATE "_s + t + u" SET 合计=? WHERE 项目编号=? AND subsort=4"_s, {materials, p});
    db.run(u"UPDATE "_s + t + u" SET 合计=?*coalesce(rate,0)/100 WHERE 项目编号=? AND subsort=5"_s,
           {materials, p});

    const double fees = db.scalar(u"SELECT sum(合计) FROM "_s + t
                                      + u" WHERE 项目编号=? AND subsort IN (3, 5)"_s,
                                  {p}, 0.0)
                            .toDouble();
    const bool hasMaterials = db.scalar(u"SELECT count(*) FROM "_s + t
                                            + u" WHERE 项目编号=? AND subsort=1"_s,
                                        {p}, 0)
                                  .toInt()
                              > 0;
    if (hasMaterials)
        db.run(u"UPDATE "_s + t + u" SET 合计=? WHERE 项目编号=? AND subsort=6"_s,
               {roundHalfAway(fees, 2), p});
    const double grand = roundHalfAway(fees + materials, 2);
    db.run(u"UPDATE "_s + t + u" SET 合计=? WHERE 项目编号=? AND subsort=7"_s, {grand, p});
    TELVANTA_TRY(tx.commit());
    doc.hjz.set(slot, grand);
    return {};
}

} // namespace

Result<void> jsb4(BudgetDocument &doc, const QString &table, const QString &cls,
                  const QString &source)
{
    store::Database &db = doc.projconn();
    const QString t = db.table(table);
    const std::optional<Slot> slot = tableSlot(table);
    if (t.isEmpty() || !slot)
        return Error{u"工程文件中没有"_s + table + u"表"_s};
    store::Transaction tx(db);
    if (!cls.isEmpty())
        prepareClassLines(doc, t, cls, source);
    TELVANTA_TRY(computeTable(doc, t, *slot));
    return tx.commit();
}

Result<void> rercj(BudgetDocument &doc, const QString &code, const QString &oldSource,
                   const QString &newSource)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    const QString oldTable = sourceTable(oldSource);
    if (oldSource != newSource && !oldTable.isEmpty()) {
        store::removeMaterial(db, oldTable, doc.curprojno, code);
        TELVANTA_TRY(jsb4(doc, oldTable, QString(), oldSource));
    }
    const QString newTable = sourceTable(newSource);
    if (!newTable.isEmpty() && !code.isEmpty()) {
        const QString cls
            = db.scalar(u"SELECT TYPE FROM b4 WHERE 项目编号=? AND 材料编号=? ORDER BY id LIMIT 1"_s,
                        {doc.curprojno, code})
                  .toString();
        copyFromSummary(doc, code, newTable, newSource);
        TELVANTA_TRY(jsb4(doc, newTable, cls, newSource));
    }
    return tx.commit();
}

Result<void> rcj(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    const QStringList gathered = perSourceTables(true);
    store::Transaction tx(db);

    // 1. Cables bought in (a purchase kind) take the source the cable settings give; reused and
    // imported cables keep theirs.
    const QString target = cableSource(doc);
    const QString cables = u"项目编号=? AND TYPE IN ('光缆', '电缆') AND SOURCE IN (?, ?, ?)"_s;
    const QVariantList cableParams = QVariantList{p} + toVariants(cableSources());
    QSqlQuery moving = db.query(u"SELECT 材料编号, SOURCE FROM b4 WHERE "_s + cables
                                    + u" AND SOURCE<>? ORDER BY id"_s,
                                cableParams + QVariantList{target});
    QList<std::pair<QString, QString>> moves;
    while (moving.next())
        moves.append({moving.value(0).toString(), moving.value(1).toString()});
    moving.finish();
    db.run(u"UPDATE b4 SET SOURCE=? WHERE "_s + cables, QVariantList{target} + cableParams);
    for (const auto &[code, old] : moves) {
        store::removeMaterial(db, sourceTable(old), p, code);
        copyFromSummary(doc, code, sourceTable(target), target);
    }

    // 2. Automatic rows left out (K34) or rebuilt from scratch (K38).
    const bool handEntered = doc.variable(u"K"_s, kMaterialsByHand) == u"1"_s;
    const bool rebuild = doc.variable(u"K"_s, kRegenerateMaterials) == u"1"_s;
    if (handEntered || rebuild) {
        for (const QString &table : QStringList{u"b4"_s} + gathered)
            db.run(u"DELETE FROM "_s + db.table(table) + u" WHERE 项目编号=? AND auto=1"_s, {p});
    }

    // 3. Quantities from the detail rows.
    if (!handEntered)
        gatherQuantities(doc, gathered);

    // 4. Materials no longer used, and the generated lines, which step 5 makes again.
    for (const QString &table : QStringList{u"b4"_s} + gathered) {
        db.run(u"DELETE FROM "_s + db.table(table)
                   + u" WHERE 项目编号=? AND auto=1 AND subsort=1 AND coalesce(数量,0)=0"_s,
               {p});
    }
    for (const QString &table : gathered) {
        db.run(u"DELETE FROM "_s + db.table(table)
                   + u" WHERE 项目编号=? AND auto=1 AND coalesce(subsort,1)<>1"_s,
               {p});
    }

    // 5. Every per-source table: the fee and total lines of each class and source of b4, then the
    // figures of every table once, those no material of b4 leads to included, so that their
    // totals and slots match what they hold.
    for (const Source &s : sources())
        doc.hjz.set(s.slot, 0);
    QSqlQuery pairs = db.query(u"SELECT DISTINCT TYPE, SOURCE FROM b4 WHERE 项目编号=?"_s, {p});
    QList<std::pair<QString, QString>> classes;
    while (pairs.next())
        classes.append({pairs.value(0).toString(), pairs.value(1).toString()});
    pairs.finish();
    for (const auto &[cls, source] : classes) {
        const QString table = sourceTable(source);
        if (!table.isEmpty() && !cls.isEmpty())
            prepareClassLines(doc, db.table(table), cls, source);
    }
    for (const QString &table : perSourceTables(false)) {
        TELVANTA_TRY(computeTable(doc, db.table(table), *tableSlot(table)));
    }
    TELVANTA_TRY(tx.commit());
    doc.clstale = false;
    return {};
}

AddResult addh(BudgetDocument &doc, const SupplementaryMaterial &material, const GridPoint &at)
{
    const auto refuse = [&](const QString &message) {
        doc.prompt().warn(message);
        return AddResult{};
    };
    if (material.name.isEmpty())
        return refuse(u"请录入名称！"_s);
    if (material.code.isEmpty())
        return refuse(u"请录入材料编号！"_s);
    if (material.price.isEmpty())
        return refuse(u"请录入市场单价！"_s);
    store::Database &db = doc.projconn();
    if (db.scalar(u"SELECT count(*) FROM b4 WHERE 项目编号=? AND 材料编号=?"_s,
                  {doc.curprojno, material.code}, 0)
            .toInt()
        > 0)
        return refuse(u"对不起!当前材料已存在,不能添加!"_s);

    const double quantity = calc::readNumber(material.quantity).value_or(0);
    const double price = calc::readNumber(material.price).value_or(0);
    const int row = at.row + 1;
    store::Transaction tx(db);
    if (!doc.newbh(u"b4"_s, 1, at.row, at.displayIds))
        return {};
    const std::optional<qint64> id = db.insert(
        u"INSERT INTO b4 (序号, 项目编号, 材料编号, 名称, 规格程式, 单位, 数量, 单价, 合计, TYPE, SOURCE, "
        "sort, auto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        {QString::number(row), doc.curprojno, material.code, material.name, material.model,
         material.unit, quantity, price, quantity * price, material.type, material.source, row});
    if (!id || !rercj(doc, material.code, QString(), material.source) || !tx.commit())
        return {};
    return {*id, 0};
}

} // namespace telvanta::budget
