// Generation of the table one lines and of the adjustment lines of table three.

#include "settings/table_one_lines.h"

#include "base/rounding.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/fixed_rates.h"
#include "budget/small_workdays.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/library_ids.h"
#include "store/quota_queries.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

// 费率 and 依据和算法 of the first fee-rate row a condition selects.
std::optional<std::pair<QVariant, QString>> feeRow(store::Database &lib, const QString &condition,
                                                   const QVariantList &params)
{
    // Appends the caller's condition to the query and binds `params` positionally. Ordering by
    // syid, then id, with LIMIT 1 makes "first" mean first in outline order.
    QSqlQuery q = lib.query(u"SELECT 费率, 依据和算法 FROM feilv WHERE "_s + condition
                                + u" ORDER BY syid, id LIMIT 1"_s,
                            params);
    // No matching row gives nullopt. Callers then skip the line or leave its brackets empty.
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0), q.value(1).toString()};
}

// The fee-rate row of a region (C7), or of an altitude (C8) with subindex2 `kind` (1 labour,
// 2 machines) when the region is 高原地区; none for 市区丘陵.
std::optional<std::pair<QVariant, QString>> regionRow(store::Database &lib, const SettingsValues &v,
                                                      int kind)
{
    // A plain region has no adjustment row, so no region line is written.
    if (v.region() == budget::kPlainRegion)
        return std::nullopt;
    // For a plateau the row is found by the altitude's name together with `kind`, so labour and
    // machines can have different rates at the same altitude.
    if (v.region() == budget::kPlateauRegion)
        return feeRow(lib, u"费率名称=? AND subindex2=?"_s, {v.altitude(), kind});
    return feeRow(lib, u"费率名称=?"_s, {v.region()});
}

} // namespace

// Runs all writes and library reads under one transaction on the project connection. It deletes
// the project's B1 lines, then inserts each candidate in list order, so nothing is written unless
// the commit succeeds.
Result<void> generateTableOne(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &db = doc.projconn();
    // From the first read on: a read of the library that fails makes the whole generation fail.
    store::Transaction tx(db);
    store::Database &lib = doc.libconn();
    const QString &type = v.engineeringType();

    // A possible B1 line. `when` decides whether it is written. Invalid optional fields leave
    // their columns out of the INSERT. Only 总计 sets `automatic` to false, which writes 0 to
    // `auto`.
    struct Candidate
    {
        bool when;
        QString name;
        QString code;        // 表编号
        QVariant subsort;    // invalid: not written
        QVariant rectype;    // invalid: not written
        QVariant other = {}; // 其他费用
        bool automatic = true;
    };

    // Builds the head with the first matching row's formula in brackets. With no row the brackets
    // stay empty, as in "预备费[]".
    const auto bracketed = [&](const QString &head, const QString &condition,
                               const QVariantList &params) -> QString {
        const auto row = feeRow(lib, condition, params);
        return head + u'[' + (row ? row->second : QString()) + u']';
    };
    // subindex 2 selects the labour-only contract rows and 1 selects every other contract mode.
    const QString contract = bracketed(u"施工项目承包费"_s,
                                       u"费率名称=? AND subindex=? AND mainindex='施工项目承包费'"_s,
                                       {type, v.contractMode() == budget::kLabourOnly ? 2 : 1});
    const QString contingency = bracketed(u"预备费"_s, u"费率名称=? AND mainindex='预备费'"_s,
                                          {type});
    // A positive new-staff count turns on both the preparation line and 企业运营费.
    const bool staff = positive(v.newStaff());
    QString preparation;
    QVariant preparationAmount;
    // Without a 生产准备费 row the name stays empty, so its candidate is skipped even when staff is
    // set. The amount is evaluated by jsgs, with non-numeric inputs counted as 0.
    if (const auto row = feeRow(lib, u"mainindex='生产准备费'"_s, {})) {
        preparation = u"生产准备费["_s + row->second + u']';
        preparationAmount = doc.jsgs(row->second,
                                     {{u"新增定员人数"_s, numberIn(v.newStaff()).value_or(0)},
                                      {u"生产准备费指标"_s,
                                       numberIn(v.preparationAllowance()).value_or(0)}});
    }
    QString discountCode;
    // The percent becomes a negative factor, so 5 gives "折扣*-0.05". A non-numeric entry leaves the
    // code empty, but the discount line is still written when the text is non-empty.
    if (const std::optional<double> d = numberIn(v.tableOneDiscountPercent()))
        discountCode = u"折扣*-"_s + format(*d / 100, 2);

    // List order is the numbering order. Subtotal lines carry a RecType, 总计 has subsort 0, and
    // 企业运营费 has only a RecType.
    const QList<Candidate> candidates{
        {true, u"建筑安装工程费"_s, u"B2"_s, 2, {}},
        {v.chargeDomesticInstalledEquipment(), u"(国内)需要安装的设备"_s, u"B4J_XY"_s, 2, {}},
        {v.chargeImportedInstalledEquipment(), u"(引进)需要安装的设备"_s, u"B4Y_XY"_s, 2, {}},
        {v.chargeImportedUninstalledEquipment(), u"(引进)不需安装的设备"_s, u"B4Y_BX"_s, 2, {}},
        {true,
         v.chargeImportedInstalledEquipment() ? u"工程费(建筑安装工程费+设备费)"_s
                                              : u"小计(工程费)"_s,
         QString(), 3, 2},
        {true, u"工程建设其它费"_s, u"B5J"_s, 3, {}},
        {importedProject(v.importedOrTaxLessCables(), doc.state().libedition),
         u"引进工程建设其它费"_s,
         u"B5y"_s,
         3,
         {}},
        {true, u"小计(工程费+其他费)"_s, QString(), 4, 3},
        {!v.tableOneDiscountPercent().isEmpty(),
         u"折扣[(工程费+其他费)×"_s + v.tableOneDiscountPercent() + u"%]"_s, discountCode, 4, 3},
        {v.chargeContractFee(), contract, QString(), 4, {}},
        {v.chargeContingency(), contingency, QString(), 4, {}},
        {v.chargeConstructionInterest(),
         u"建设期利息[(工程费+其他费)×"_s + budget::kConstructionInterestPercent + u"%]"_s,
         QString(),
         4,
         {}},
        {true, u"总计"_s, QString(), 0, 4, {}, false},
        {v.chargeDomesticUninstalledEquipment(), u"(国内)不需安装的设备"_s, u"B4J_BX"_s, 5, {}},
        {staff, preparation, QString(), 5, {}, preparationAmount},
        {staff || v.chargeDomesticUninstalledEquipment(), u"企业运营费"_s, QString(), {}, 5},
    };

    // Clearing the old lines first makes each run a full replacement.
    db.run(u"DELETE FROM B1 WHERE 项目编号=?"_s, {doc.curprojno});
    int n = 1;
    for (const Candidate &c : candidates) {
        if (!c.when || c.name.isEmpty())
            continue;
        QString columns = u"项目编号, 序号, sort, 工程或费用名称, 表编号, auto"_s;
        QVariantList values{doc.curprojno, QString::number(n), n, c.name,
                            c.code,        c.automatic ? 1 : 0};
        if (c.subsort.isValid()) {
            columns += u", subsort"_s;
            values << c.subsort;
        }
        if (c.rectype.isValid()) {
            columns += u", RecType"_s;
            values << c.rectype;
        }
        if (c.other.isValid()) {
            columns += u", 其他费用"_s;
            values << c.other;
        }
        // One placeholder per value, so the optional columns stay aligned with their values.
        db.run(u"INSERT INTO B1 ("_s + columns + u") VALUES ("_s
                   + QStringList(values.size(), u"?"_s).join(u", "_s) + u')',
               values);
        ++n;
    }
    return tx.commit();
}

// Keeps the quota lines (subsort below 2) and rewrites the rest in a fixed order. The mainsort
// codes are 1 小计, 7 coefficient lines, 8 small job, 2 合计, 6 discount and 3 总计.
Result<void> generateLabourAdjustments(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &lib = doc.libconn();
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    store::Transaction tx(db);
    db.run(u"DELETE FROM b3j WHERE 项目编号=? AND subsort>=2"_s, {p});
    const QString append = u"INSERT INTO b3j (项目编号, 项目名称, subsort, mainsort, rate, rate1) "
                           "VALUES (?, ?, ?, ?, ?, ?)"_s;
    db.run(append, {p, u"小计"_s, 2, 1, QVariant(), QVariant()});

    if (v.extension()) {
        if (const auto row = feeRow(lib, u"mainindex='扩建工程调整系数'"_s, {})) {
            // The extension rate is stored as a percent and divided by 100. The region rate on the
            // next match is used as stored.
            const double rate = row->first.toDouble() / 100;
            db.run(append, {p, row->second, 2, 7, rate, rate});
        }
    }
    if (const auto row = regionRow(lib, v, 1)) {
        const double rate = row->first.toDouble();
        db.run(append, {p, QString(v.region() + u"人工调整[系数×"_s + rateText(row->first) + u']'),
                        2, 7, rate, rate});
    }
    if (v.adjustSmallJobDays()) {
        const bool broadcast = doc.state().libedition == store::Edition::Broadcast;
        // The broadcast edition counts only the pole-line chapters. Other editions count all
        // chapters.
        const double days = store::quotaDays(db, p,
                                             broadcast ? store::QuotaChapters::PoleLines
                                                       : store::QuotaChapters::All)
                                .both.toDouble();
        // With the limits 100 and 250, 80 days picks the 100 row and kFewDaysPercent, and 180 days
        // picks the 250 row and kSmallJobPercent.
        if (days < budget::kSmallJobDays) {
            const QString &type = v.engineeringType();
            using namespace store::feilv;
            // A type that matches none of the three work kinds falls back to parent 0.
            const int parent = budget::byWorkKind(type, kLineSmallJobParent,
                                                  kInstallationSmallJobParent, kPipeSmallJobParent)
                                   .value_or(0);
            // The rows are named by their limits: 总工日小于100, 总工日小于250.
            const QString band = u"总工日小于"_s
                                 + QString::number(days < budget::kFewDays ? budget::kFewDays
                                                                           : budget::kSmallJobDays);
            if (const auto row = feeRow(lib, u"parent=? AND 费率名称=?"_s, {parent, band})) {
                const double rate = row->first.toDouble() / 100;
                const int percent = days < budget::kFewDays ? budget::kFewDaysPercent
                                                            : budget::kSmallJobPercent;
                db.run(append, {p, budget::smallWorkdayName(type, doc.state().libedition, percent),
                                2, 8, rate, rate});
            }
        }
    }
    db.run(append, {p, u"合计"_s, 3, 2, QVariant(), QVariant()});
    // A zero or non-numeric discount writes no discount line.
    if (const std::optional<double> discount = numberIn(v.labourDiscountPercent());
        discount && *discount != 0) {
        const double rate = *discount / 100;
        db.run(append,
               {p, QString(u"折扣("_s + v.labourDiscountPercent() + u"%)"_s), 3, 6, rate, rate});
    }
    db.run(append, {p, u"总计"_s, 4, 3, QVariant(), QVariant()});
    return tx.commit();
}

// Both tables follow the same sequence of subsort 2 小计, 4 合计, 5 discount and 6 总计. Only the
// machine table b3y gets the subsort 3 region line.
Result<void> generateShiftAdjustments(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &lib = doc.libconn();
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    store::Transaction tx(db);
    for (const QString &table : {u"b3y"_s, u"b3b"_s}) {
        const bool machines = table == u"b3y"_s;
        const QString t = db.table(table);
        db.run(u"DELETE FROM "_s + t + u" WHERE 项目编号=? AND subsort>=2"_s, {p});
        const QString append = u"INSERT INTO "_s + t
                               + u" (项目编号, 项目名称, subsort, 数量) VALUES (?, ?, ?, ?)"_s;
        db.run(append, {p, u"小计"_s, 2, QVariant()});
        if (machines) {
            // Uses the machine rows (kind 2). The coefficient goes into 数量 unscaled.
            if (const auto row = regionRow(lib, v, 2))
                db.run(append,
                       {p, QString(v.region() + u"机械调整[系数×"_s + rateText(row->first) + u']'),
                        3, row->first.toDouble()});
        }
        db.run(append, {p, u"合计"_s, 4, QVariant()});
        const QString &discount = machines ? v.machineDiscountPercent()
                                           : v.instrumentDiscountPercent();
        // The discount is stored as a fraction, so 10 becomes 0.1. Empty, zero or non-positive
        // entries write no line.
        if (positive(discount))
            db.run(append, {p, QString(u"折扣("_s + discount + u"%)"_s), 5,
                            numberIn(discount).value_or(0) / 100});
        db.run(append, {p, u"总计"_s, 6, QVariant()});
    }
    // One commit covers both tables, so a failure in either leaves both as they were.
    return tx.commit();
}

} // namespace telvanta::settings
