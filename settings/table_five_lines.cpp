// Generation of the table five lines from the fee-rate table and the project settings.

#include "settings/table_five_lines.h"

#include "base/rounding.h"
#include "budget/budget_document.h"
#include "budget/fee_bands.h"
#include "budget/table_two.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/quota_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

const QString kLineProject = u"通信线路工程"_s;

// 费率 and 依据和算法 of the first fee-rate row a statement selects.
struct RateRow
{
    QVariant rate;
    QString formula;
};

std::optional<RateRow> rateRow(store::Database &lib, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = lib.query(sql + u" ORDER BY syid, id LIMIT 1"_s, params);
    if (!q.next())
        return std::nullopt;
    return RateRow{q.value(0), q.value(1).toString()};
}

// The figure of a banded row: its 费率, or for band 99 its formula in n with the value.
QString bandFigure(const RateRow &row, int bandNumber, double n)
{
    return bandNumber == 99 ? budget::formulaInN(row.formula, n) : rateText(row.rate);
}

// A count as a whole number (people are whole).
QString whole(const QString &count)
{
    const std::optional<double> value = numberIn(count);
    return value ? figure(roundHalfEven(*value, 0)) : QString();
}

// The construction-stage supervision parent by engineering type.
std::optional<int> supervisionParent(const QString &type)
{
    if (type == kLineProject)
        return 1015;
    if (type == u"设备安装工程"_s || type == u"广电网络设备安装工程"_s)
        return 1016;
    if (type == u"通信管道工程"_s || type == u"广电管道线路工程"_s)
        return 1017;
    return std::nullopt;
}

// The management fee parent of edition "1" by engineering type.
std::optional<int> managementParent(const QString &type)
{
    if (type == kLineProject)
        return 261;
    if (type == u"设备安装工程"_s || type == u"广电网络设备安装工程"_s)
        return 260;
    if (type == u"通信管道工程"_s || type == u"广电管道线路工程"_s)
        return 262;
    return std::nullopt;
}

} // namespace

int managementBand(double cost)
{
    const int b = budget::band(cost, {100, 300, 500, 1000, 2000, 3000, 5000});
    return b == 99 ? 8 : b;
}

int supervisionBand(double cost)
{
    const int b = budget::band(cost, {50, 100, 300, 500, 800, 1000, 3000, 5000, 8000, 10000,
                                      30000, 50000, 100000});
    return b == 99 ? 14 : b;
}

DispatchFigures dispatchFigures(budget::BudgetDocument &doc, const SettingsValues &v)
{
    DispatchFigures out;
    if (v.T[4].isEmpty())
        return out;
    store::Database &lib = doc.libconn();
    const QString &edition = doc.state().libedition;
    const QString &type = v.C[5];
    const double days = roundHalfEven(
        store::quotaDays(doc.projconn(), doc.curprojno, store::QuotaChapters::All).skilled.toDouble(),
        0);
    const std::optional<double> distance = numberIn(v.T[4]);

    // People by labour days.
    if (const std::optional<int> parent = budget::peopleParent(type)) {
        const int people = budget::peopleBand(days, type);
        if (const std::optional<RateRow> row = rateRow(
                lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex2=?"_s, {*parent, people})) {
            out.people = bandFigure(*row, people, days);
            out.peopleText = people == 99 ? whole(out.people) : out.people;
        }
    }
    if (!distance)
        return out;
    const double km = *distance;

    // Fee per person by distance.
    const int band = budget::dispatchDistanceBand(km, edition);
    const std::optional<RateRow> feeRow = rateRow(
        lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=427 AND subindex=?"_s, {band});
    if (feeRow)
        out.fee = bandFigure(*feeRow, band, km);
    if (!out.peopleText.isEmpty())
        out.text = out.peopleText + u"×2×"_s + (feeRow ? out.fee : u"0"_s) + u"元/人"_s;

    // Organised general workers of a line project; none when there are no such labour days.
    const double organisedDays = numberIn(v.T[5]).value_or(0);
    if (type != kLineProject || organisedDays <= 0)
        return out;
    int organisedBand = band;
    if ((type == kLineProject || type == u"广电管道线路工程"_s) && km > 2000)
        organisedBand = 99;
    const int count = budget::band(organisedDays, {1000, 2000, 4000, 6000, 8000, 10000, 12000, 14000,
                                                   16000, 18000, 20000});
    if (const std::optional<RateRow> row = rateRow(
            lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=700 AND subindex2=?"_s, {count}))
        out.organised = whole(bandFigure(*row, count, organisedDays));
    const std::optional<RateRow> organisedRow = rateRow(
        lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=428 AND subindex=?"_s, {organisedBand});
    if (organisedRow)
        out.organisedFee = bandFigure(*organisedRow, organisedBand, km);
    if (!out.organised.isEmpty())
        out.organisedText = out.organised + u"×2×"_s + (organisedRow ? out.organisedFee : u"0"_s)
                            + u"元/人"_s;
    return out;
}

Result<void> generateTableFive(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &lib = doc.libconn();
    store::Database &db = doc.projconn();
    // From the first read on: a read of the library that fails makes the whole generation fail.
    store::Transaction tx(db);
    const QString &edition = doc.state().libedition;
    const QString &type = v.C[5];

    struct FeeRow
    {
        QString name;
        QString formula;
    };
    QList<FeeRow> rows;
    QSqlQuery q = lib.query(u"SELECT 费率名称, 依据和算法 FROM feilv WHERE syid LIKE '0102%' AND sc<>0 "
                            "ORDER BY syid, id"_s);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    if (!q.isActive())
        return store::Database::lastFailure();
    q.finish();
    if (rows.isEmpty())
        return {};

    const DispatchFigures dispatch = dispatchFigures(doc, v);
    const double cost =
        db.scalar(u"SELECT 合计 FROM B2 WHERE 项目编号=? AND sort=1 ORDER BY id LIMIT 1"_s, {doc.curprojno}, 0)
            .toDouble()
        / 10000;

    // Management fee by the cost band.
    QString management;
    const int mband = managementBand(cost);
    std::optional<RateRow> row;
    if (edition == u"1"_s) {
        if (const std::optional<int> parent = managementParent(type))
            row = rateRow(lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex1=?"_s,
                          {*parent, mband});
    } else {
        row = rateRow(lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE subindex1=? AND mainindex='建设单位管理费'"_s,
                      {mband});
    }
    if (row)
        management = row->formula;
    if (edition == u"1"_s && !v.K[28] && !management.isEmpty())
        management += u"×50%"_s;

    // Supervision of the design and construction stages, only when charged.
    QString designStage, constructionStage;
    if (v.K[24]) {
        const int sband = supervisionBand(cost);
        if (const auto r = rateRow(lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=632 AND subindex1=?"_s, {sband}))
            designStage = r->formula;
        if (const std::optional<int> parent = supervisionParent(type)) {
            if (const auto r = rateRow(lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex1=?"_s,
                                       {*parent, sband}))
                constructionStage = r->formula;
        }
    }

    // Quality supervision by engineering type.
    QString quality;
    if (const auto r = rateRow(lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=92 AND 费率名称=?"_s, {type}))
        quality = r->formula;

    // The amounts computed now read the settings being confirmed, not the stored variables.
    const double staff = numberIn(v.T[14]).value_or(0);
    const double allowance = numberIn(v.T[25]).value_or(0);
    const double tonnage = numberIn(v.T[16]).value_or(0);
    const double distance = numberIn(v.T[4]).value_or(0);

    db.run(u"DELETE FROM B5J WHERE 项目编号=?"_s, {doc.curprojno});
    int numbered = 0;
    int sort = 1;
    int previousSort = 0;
    int parentSort = 0;
    for (const FeeRow &r : std::as_const(rows)) {
        struct
        {
            QVariant number, name, sort, subsort, option, remark, total, needed{1}, quantity, price;
        } line;
        int thisSort = 0;
        if (numbered == 0) {
            thisSort = int(rows.size()) + 1;
            line.name = u"总计"_s;
            line.option = 0;
            line.subsort = 0;
        } else {
            line.number = QString::number(numbered);
            line.name = r.name;
            thisSort = sort++;
        }
        line.sort = thisSort;
        const QString &name = r.name;
        if (name == u"生产准备费"_s) {
            line.total = positive(v.T[14])
                             ? doc.jsgs(r.formula, {{u"新增定员人数"_s, staff}, {u"生产准备费指标"_s, allowance}})
                             : 0.0;
            line.needed = 0;
            line.subsort = 0;
            line.remark = r.formula;
            ++numbered;
        } else if (name == u"大型施工机械调遣费"_s) {
            line.total = v.T[16].isEmpty()
                             ? 0.0
                             : doc.jsgs(r.formula, {{u"大型施工机械调遣总吨位"_s, tonnage},
                                                    {u"调遣里程"_s, distance},
                                                    {u"调遣运距"_s, distance},
                                                    {u"总吨位"_s, tonnage}});
            line.needed = 0;
            line.remark = r.formula;
            ++numbered;
        } else if (name == u"技工调遣费"_s) {
            line.number = u""_s;
            line.remark = dispatch.text;
            if (!dispatch.people.isEmpty())
                line.quantity = dispatch.people.toDouble();
            if (!dispatch.fee.isEmpty())
                line.price = dispatch.fee.toDouble();
            line.name = QString(u"(1)"_s + name);
            line.option = 2;
            line.subsort = previousSort;
            parentSort = previousSort;
        } else if (name == u"成建制普工"_s) {
            line.number = u""_s;
            line.remark = dispatch.organisedText;
            if (!dispatch.organised.isEmpty())
                line.quantity = dispatch.organised.toDouble();
            if (!dispatch.organisedFee.isEmpty())
                line.price = dispatch.organisedFee.toDouble();
            line.name = QString(u"(2)"_s + name);
            line.option = 2;
            line.subsort = parentSort;
        } else if (name == u"设计阶段(含设计招标)"_s) {
            line.number = u""_s;
            line.remark = designStage;
            line.option = 2;
            line.name = QString(u"(1)"_s + name);
            line.subsort = previousSort;
            parentSort = previousSort;
        } else if (name == u"施工(含施工招标)及保修阶段"_s) {
            line.number = u""_s;
            line.remark = constructionStage;
            line.option = 2;
            line.name = QString(u"(2)"_s + name);
            line.subsort = parentSort;
        } else if (name == u"建设单位管理费"_s) {
            line.remark = management;
            ++numbered;
        } else if (name == u"工程质量监督费"_s && !edition.isEmpty()) {
            line.number = u""_s;
            line.remark = quality;
            line.name = QString(u"其中:"_s + name);
            line.subsort = 0;
        } else if (name == u"工程质量监督费"_s) {
            line.remark = quality;
            ++numbered;
        } else {
            line.remark = r.formula;
            ++numbered;
        }
        previousSort = thisSort;
        QString columns = u"项目编号, 序号, 费用名称, sort, 备注, NEEDED"_s;
        QVariantList values{doc.curprojno, line.number, line.name, line.sort, line.remark, line.needed};
        const auto add = [&](const QString &column, const QVariant &value) {
            if (!value.isValid())
                return;
            columns += u", "_s + column;
            values << value;
        };
        add(u"subsort"_s, line.subsort);
        add(u"option"_s, line.option);
        add(u"合计"_s, line.total);
        add(u"数量"_s, line.quantity);
        add(u"单价"_s, line.price);
        db.run(u"INSERT INTO B5J ("_s + columns + u") VALUES ("_s
                   + QStringList(values.size(), u"?"_s).join(u", "_s) + u')',
               values);
    }
    TELVANTA_TRY(budget::sjfyb(doc, budget::ParentLinks::TableFive));
    return tx.commit();
}

} // namespace telvanta::settings
