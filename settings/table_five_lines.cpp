// Generation of the table five lines from the fee-rate table and the project settings.

#include "settings/table_five_lines.h"

#include "base/rounding.h"
#include "base/rule_table.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/fee_bands.h"
#include "budget/fixed_rates.h"
#include "budget/table_two.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/library_ids.h"
#include "store/process_state.h"
#include "store/quota_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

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
    using namespace store::feilv;
    return budget::byWorkKind(type, kLineSupervisionParent, kInstallationSupervisionParent,
                              kPipeSupervisionParent);
}

// The management fee parent of edition "1" by engineering type.
std::optional<int> managementParent(const QString &type)
{
    using namespace store::feilv;
    return budget::byWorkKind(type, kLineManagementParent, kInstallationManagementParent,
                              kPipeManagementParent);
}

} // namespace

int managementBand(double cost)
{
    const int b = budget::band(cost, {100, 300, 500, 1000, 2000, 3000, 5000});
    return b == 99 ? 8 : b;
}

int supervisionBand(double cost)
{
    const int b = budget::band(cost, {50, 100, 300, 500, 800, 1000, 3000, 5000, 8000, 10000, 30000,
                                      50000, 100000});
    return b == 99 ? 14 : b;
}

namespace {

// The dispatch text of a number of people: count×2×fee元/人, the fee 0 when its row is missing.
QString dispatchText(const QString &count, const std::optional<RateRow> &feeRow, const QString &fee)
{
    return count + u'×' + budget::kDispatchTrips + u'×' + (feeRow ? fee : u"0"_s) + u"元/人"_s;
}

// People dispatched by the labour-day band of the engineering type.
void dispatchedPeople(store::Database &lib, const QString &type, double days, DispatchFigures &out)
{
    const std::optional<int> parent = budget::peopleParent(type);
    if (!parent)
        return;
    const int people = budget::peopleBand(days, type);
    if (const std::optional<RateRow> row = rateRow(
            lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex2=?"_s,
            {*parent, people})) {
        out.people = bandFigure(*row, people, days);
        out.peopleText = people == 99 ? whole(out.people) : out.people;
    }
}

// The fee per person by the distance band, and the dispatch text of the people.
void feePerPerson(store::Database &lib, int band, double km, DispatchFigures &out)
{
    const std::optional<RateRow>
        feeRow = rateRow(lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex=?"_s,
                         {store::feilv::kDispatchFeeParent, band});
    if (feeRow)
        out.fee = bandFigure(*feeRow, band, km);
    if (!out.peopleText.isEmpty())
        out.text = dispatchText(out.peopleText, feeRow, out.fee);
}

// Organised general workers of a line project (T5 above 0): their count by their labour days and
// their fee by the distance band, which for a line longer than 2000 km is the last one.
void organisedWorkers(store::Database &lib, const SettingsValues &v, int band, double km,
                      DispatchFigures &out)
{
    const QString &type = v.engineeringType();
    const double organisedDays = numberIn(v.organisedWorkerDays()).value_or(0);
    if (type != budget::kLineProject || organisedDays <= 0)
        return;
    int organisedBand = band;
    if ((type == budget::kLineProject || type == budget::kBroadcastLineProject) && km > 2000)
        organisedBand = 99;
    const int count = budget::band(organisedDays, {1000, 2000, 4000, 6000, 8000, 10000, 12000,
                                                   14000, 16000, 18000, 20000});
    if (const std::optional<RateRow> row = rateRow(
            lib, u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex2=?"_s,
            {store::feilv::kOrganisedPeopleParent, count}))
        out.organised = whole(bandFigure(*row, count, organisedDays));
    const std::optional<RateRow>
        organisedRow = rateRow(lib,
                               u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND subindex=?"_s,
                               {store::feilv::kOrganisedDispatchFeeParent, organisedBand});
    if (organisedRow)
        out.organisedFee = bandFigure(*organisedRow, organisedBand, km);
    if (!out.organised.isEmpty())
        out.organisedText = dispatchText(out.organised, organisedRow, out.organisedFee);
}

} // namespace

DispatchFigures dispatchFigures(budget::BudgetDocument &doc, const SettingsValues &v)
{
    DispatchFigures out;
    if (v.dispatchDistanceKm().isEmpty())
        return out;
    store::Database &lib = doc.libconn();
    const double days = roundHalfEven(store::quotaDays(doc.projconn(), doc.curprojno,
                                                       store::QuotaChapters::All)
                                          .skilled.toDouble(),
                                      0);
    const std::optional<double> distance = numberIn(v.dispatchDistanceKm());
    dispatchedPeople(lib, v.engineeringType(), days, out);
    if (!distance)
        return out;
    const int band = budget::dispatchDistanceBand(*distance, doc.state().libedition);
    feePerPerson(lib, band, *distance, out);
    organisedWorkers(lib, v, band, *distance, out);
    return out;
}

namespace {

// The formula of the first fee-rate row a condition selects, "" when there is none.
QString formulaWhere(store::Database &lib, const QString &condition, const QVariantList &params)
{
    const std::optional<RateRow> row = rateRow(lib,
                                               u"SELECT 费率, 依据和算法 FROM feilv WHERE "_s
                                                   + condition,
                                               params);
    return row ? row->formula : QString();
}

// The formulas of table five's lines that the fee-rate table gives by a band or by the
// engineering type, chosen before the lines are written.
struct ChosenFormulas
{
    DispatchFigures dispatch;
    QString management;        // 建设单位管理费, by the cost band
    QString designStage;       // supervision of the design stage (K24)
    QString constructionStage; // supervision of the construction stage (K24)
    QString quality;           // 工程质量监督费, by the engineering type
};

// 建设单位管理费 by the cost band: in edition "1" by the engineering type, and halved without a
// preparatory office (K28).
QString managementFormula(store::Database &lib, store::Edition edition, const SettingsValues &v,
                          double cost)
{
    const int mband = managementBand(cost);
    QString management;
    if (edition != store::Edition::Earlier)
        return formulaWhere(lib, u"subindex1=? AND mainindex='建设单位管理费'"_s, {mband});
    if (const std::optional<int> parent = managementParent(v.engineeringType()))
        management = formulaWhere(lib, u"parent=? AND subindex1=?"_s, {*parent, mband});
    if (!v.preparatoryOffice() && !management.isEmpty())
        management += u'×' + budget::kManagementWithoutOfficePercent + u'%';
    return management;
}

// Supervision of the design and construction stages by the cost band, only when charged (K24).
void supervisionFormulas(store::Database &lib, const SettingsValues &v, double cost,
                         ChosenFormulas &out)
{
    if (!v.chargeSupervision())
        return;
    const int sband = supervisionBand(cost);
    out.designStage = formulaWhere(lib, u"parent=? AND subindex1=?"_s,
                                   {store::feilv::kDesignSupervisionParent, sband});
    if (const std::optional<int> parent = supervisionParent(v.engineeringType()))
        out.constructionStage = formulaWhere(lib, u"parent=? AND subindex1=?"_s, {*parent, sband});
}

ChosenFormulas chooseFormulas(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &lib = doc.libconn();
    ChosenFormulas out;
    out.dispatch = dispatchFigures(doc, v);
    const double cost
        = doc.projconn()
              .scalar(u"SELECT 合计 FROM B2 WHERE 项目编号=? AND sort=1 ORDER BY id LIMIT 1"_s,
                      {doc.curprojno}, 0)
              .toDouble()
          / 10000;
    out.management = managementFormula(lib, doc.state().libedition, v, cost);
    supervisionFormulas(lib, v, cost, out);
    out.quality = formulaWhere(lib, u"parent=? AND 费率名称=?"_s,
                               {store::feilv::kQualitySupervisionParent, v.engineeringType()});
    return out;
}

// A fee-rate row of table five.
struct FeeRow
{
    QString name;
    QString formula;
};

// The fee-rate rows whose syid begins with "0102" and have sc, in outline order.
Result<QList<FeeRow>> readFeeRows(store::Database &lib)
{
    QList<FeeRow> rows;
    QSqlQuery q = lib.query(
        u"SELECT 费率名称, 依据和算法 FROM feilv WHERE syid LIKE '0102%' AND sc<>0 "
        "ORDER BY syid, id"_s);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    if (!q.isActive())
        return store::Database::lastFailure();
    return rows;
}

// A table five line before it is written; a column left invalid is not written.
struct Line
{
    QVariant number, name, sort, subsort, option, remark, total, needed{1}, quantity, price;
};

// The state of the pass over the rows.
struct Pass
{
    budget::BudgetDocument &doc;
    const SettingsValues &v;
    const ChosenFormulas &formulas;
    int numbered = 0; // numbered lines so far (the first row is the 总计 line)
    int nextSort = 1;
    int previousSort = 0; // sort of the line before
    int parentSort = 0;   // sort of the line the (2) sub-line belongs to
};

// Sub-line (1) or (2) of a fee, unnumbered: the first one hangs under the line before it, which
// the second one then hangs under too.
void subLine(int which, Line &line, const FeeRow &r, const QString &remark, Pass &p)
{
    if (which == 1)
        p.parentSort = p.previousSort;
    line.number = u""_s;
    line.remark = remark;
    line.name = QString(u'(' + QString::number(which) + u')' + r.name);
    line.option = 2;
    line.subsort = p.parentSort;
}

// A numbered line with the row's formula.
void ordinary(Line &line, const FeeRow &r, Pass &p)
{
    line.remark = r.formula;
    ++p.numbered;
}

// 生产准备费, computed at once from the new staff T14 and the allowance T25.
void preparation(Line &line, const FeeRow &r, Pass &p)
{
    const double staff = numberIn(p.v.newStaff()).value_or(0);
    const double allowance = numberIn(p.v.preparationAllowance()).value_or(0);
    line.total = positive(p.v.newStaff())
                     ? p.doc.jsgs(r.formula,
                                  {{u"新增定员人数"_s, staff}, {u"生产准备费指标"_s, allowance}})
                     : 0.0;
    line.needed = 0;
    line.subsort = 0;
    ordinary(line, r, p);
}

// 大型施工机械调遣费, computed at once from the tonnage T16 and the distance T4.
void heavyMachinery(Line &line, const FeeRow &r, Pass &p)
{
    const double tonnage = numberIn(p.v.machineDispatchTonnage()).value_or(0);
    const double distance = numberIn(p.v.dispatchDistanceKm()).value_or(0);
    line.total = p.v.machineDispatchTonnage().isEmpty()
                     ? 0.0
                     : p.doc.jsgs(r.formula, {{u"大型施工机械调遣总吨位"_s, tonnage},
                                              {u"调遣里程"_s, distance},
                                              {u"调遣运距"_s, distance},
                                              {u"总吨位"_s, tonnage}});
    line.needed = 0;
    ordinary(line, r, p);
}

// A dispatch sub-line: its text, and the people and their fee per person where known.
void dispatchLine(int which, Line &line, const FeeRow &r, const QString &text,
                  const QString &people, const QString &fee, Pass &p)
{
    subLine(which, line, r, text, p);
    if (!people.isEmpty())
        line.quantity = people.toDouble();
    if (!fee.isEmpty())
        line.price = fee.toDouble();
}

// 技工调遣费: the people dispatched and their fee per person.
void skilledDispatch(Line &line, const FeeRow &r, Pass &p)
{
    const DispatchFigures &d = p.formulas.dispatch;
    dispatchLine(1, line, r, d.text, d.people, d.fee, p);
}

// 成建制普工: the organised general workers dispatched and their fee per person.
void organisedDispatch(Line &line, const FeeRow &r, Pass &p)
{
    const DispatchFigures &d = p.formulas.dispatch;
    dispatchLine(2, line, r, d.organisedText, d.organised, d.organisedFee, p);
}

void designStage(Line &line, const FeeRow &r, Pass &p)
{
    subLine(1, line, r, p.formulas.designStage, p);
}

void constructionStage(Line &line, const FeeRow &r, Pass &p)
{
    subLine(2, line, r, p.formulas.constructionStage, p);
}

void management(Line &line, const FeeRow &r, Pass &p)
{
    ordinary(line, r, p);
    line.remark = p.formulas.management;
}

// 工程质量监督费 by the engineering type: in editions "1" and "2" an unnumbered "其中:" line.
void qualitySupervision(Line &line, const FeeRow &r, Pass &p)
{
    if (p.doc.state().libedition == store::Edition::Current) {
        ordinary(line, r, p);
    } else {
        line.number = u""_s;
        line.name = QString(u"其中:"_s + r.name);
        line.subsort = 0;
    }
    line.remark = p.formulas.quality;
}

// The lines whose columns their fee-rate row's name decides; every other row is an ordinary
// numbered line.
struct LineRule
{
    QString name;
    void (*fill)(Line &line, const FeeRow &row, Pass &pass);
};

const QList<LineRule> &lineRules()
{
    static const QList<LineRule> rules{
        {u"生产准备费"_s, preparation},
        {u"大型施工机械调遣费"_s, heavyMachinery},
        {u"技工调遣费"_s, skilledDispatch},
        {u"成建制普工"_s, organisedDispatch},
        {u"设计阶段(含设计招标)"_s, designStage},
        {u"施工(含施工招标)及保修阶段"_s, constructionStage},
        {u"建设单位管理费"_s, management},
        {u"工程质量监督费"_s, qualitySupervision},
    };
    return rules;
}

// The line of a row: the first row is the 总计 line, sorted after all the others; the others are
// numbered in order, then filled by the rule of their name.
Line lineOf(const FeeRow &r, int rowCount, Pass &p)
{
    Line line;
    if (p.numbered == 0) {
        line.sort = rowCount + 1;
        line.name = u"总计"_s;
        line.option = 0;
        line.subsort = 0;
    } else {
        line.number = QString::number(p.numbered);
        line.name = r.name;
        line.sort = p.nextSort++;
    }
    const int sort = line.sort.toInt();
    if (const LineRule *rule = ruleFor(lineRules(), r.name, &LineRule::name))
        rule->fill(line, r, p);
    else
        ordinary(line, r, p);
    p.previousSort = sort;
    return line;
}

void writeLine(store::Database &db, const QString &project, const Line &line)
{
    QString columns = u"项目编号, 序号, 费用名称, sort, 备注, NEEDED"_s;
    QVariantList values{project, line.number, line.name, line.sort, line.remark, line.needed};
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

} // namespace

QStringList tableFiveLineRules()
{
    return ruleKeys(lineRules(), &LineRule::name);
}

Result<void> generateTableFive(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &db = doc.projconn();
    // From the first read on: a read of the library that fails makes the whole generation fail.
    store::Transaction tx(db);
    const Result<QList<FeeRow>> rows = readFeeRows(doc.libconn());
    if (!rows)
        return rows.failure();
    if (rows->isEmpty())
        return {};
    const ChosenFormulas formulas = chooseFormulas(doc, v);
    db.run(u"DELETE FROM B5J WHERE 项目编号=?"_s, {doc.curprojno});
    Pass pass{doc, v, formulas};
    for (const FeeRow &r : *rows)
        writeLine(db, doc.curprojno, lineOf(r, int(rows->size()), pass));
    TELVANTA_TRY(budget::sjfyb(doc, budget::ParentLinks::TableFive));
    return tx.commit();
}

} // namespace telvanta::settings
