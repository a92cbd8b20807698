// The fee formula engine of the budget document: formula preparation (jsgs, evaluateFeeFormula),
// word resolution (jsbl), the dispatch figures (jsdq) and loading the totals vector with its
// shares (loadhj).

#include "base/logging.h"
#include "base/rounding.h"
#include "budget/fee_bands.h"
#include "budget/fee_formula.h"
#include "budget/variable_names.h"
#include "calc/formula_evaluator.h"
#include "store/database.h"
#include "store/library_ids.h"
#include "store/process_state.h"
#include "store/quota_queries.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The words that read one slot as it stands.
const QHash<QString, Slot> &slotWords()
{
    static const QHash<QString, Slot> words{
        {u"技工总工日"_s, Slot::SkilledDays},
        {u"普工总工日"_s, Slot::UnskilledDays},
        {u"天馈线技工日"_s, Slot::AntennaSkilled},
        {u"天馈线普工日"_s, Slot::AntennaUnskilled},
        {u"机械费合计"_s, Slot::MachineFee},
        {u"机械费"_s, Slot::MachineFee},
        {u"机械使用费"_s, Slot::MachineFee},
        {u"国内主材"_s, Slot::DomesticMaterials},
        {u"材料费"_s, Slot::DomesticMaterials},
        {u"主要材料费"_s, Slot::DomesticMaterials},
        {u"不需安装设备"_s, Slot::DomesticNoInstall},
        {u"局领主材"_s, Slot::OwnerMaterials},
        {u"需要安装设备"_s, Slot::DomesticInstall},
        {u"引进主材"_s, Slot::ImportedMaterials},
        {u"主材费"_s, Slot::MainMaterialFee},
        {u"技工费"_s, Slot::SkilledFee},
        {u"普工费"_s, Slot::UnskilledFee},
        {u"引进需要安装设备"_s, Slot::ImportedInstall},
        {u"引进不需安装设备"_s, Slot::ImportedNoInstall},
        {u"建筑安装工程费"_s, Slot::ConstructionCost},
        {u"M"_s, Slot::ConstructionCost},
        {u"工程建设其它费"_s, Slot::OtherCosts},
        {u"其它费"_s, Slot::OtherCosts},
        {u"其他费"_s, Slot::OtherCosts},
        {u"引进其它费"_s, Slot::ImportedOtherYuan},
        {u"调遣人数"_s, Slot::PeopleDispatched},
        {u"仪表费合计"_s, Slot::InstrumentFee},
        {u"仪表使用费"_s, Slot::InstrumentFee},
    };
    return words;
}

// The words that read a project variable of group "T".
const QHash<QString, int> &variableWords()
{
    static const QHash<QString, int> words{
        {u"调遣运距"_s, kDispatchDistanceKm},
        {u"总吨位"_s, kMachineDispatchTonnage},
        {u"设计定员"_s, kNewStaff},
        {u"新增定员人数"_s, kNewStaff},
        {u"生产准备费指标"_s, kPreparationAllowance},
    };
    return words;
}

// The number a stored text begins with; 0 when it begins with none.
double numberOf(const QString &text)
{
    return leadingNumber(text).value_or(0);
}

// A value as the formula text carries it: plain decimal, at most 15 significant digits.
QString valueText(double value)
{
    return plainDecimal(value, 15);
}

// A value the evaluator can compute with wherever it stands: a negative one is written as a
// subtraction in brackets, (0-100), since a minus sign after "(" is refused by the evaluator.
QString computableText(double value)
{
    if (value < 0)
        return u"(0-"_s + valueText(-value) + u')';
    return valueText(value);
}

// The text of project variable group/index of the single project shown; empty when missing.
QString projectVariable(BudgetDocument &doc, const QString &group, int index)
{
    return doc.variable(group, index);
}

// A column of the first row of `table` whose `keyColumn` is `key`, in the single project shown;
// 0 when there is no such row or the value is empty. The names come from this file, never data.
double rowValue(BudgetDocument &doc, const QString &table, const QString &column,
                const QString &keyColumn, const QVariant &key)
{
    store::Database &db = doc.projconn();
    if (!db.isOpen())
        return 0;
    const QString sql = u"SELECT "_s + db.column(table, column) + u" FROM "_s + db.table(table)
                        + u" WHERE 项目编号=? AND "_s + db.column(table, keyColumn) + u"=?"_s;
    return db.scalar(sql, {doc.curprojno, key}, 0).toDouble();
}

// The two cable subtotal rows of a table four table.
double cableTotal(BudgetDocument &doc, const QString &table)
{
    return rowValue(doc, table, u"合计"_s, u"名称"_s, u"光缆(小计)"_s)
           + rowValue(doc, table, u"合计"_s, u"名称"_s, u"电缆(小计)"_s);
}

// The dispatch figure of a fee-rate row: its 费率, or for bracket 99 its formula with `n`
// (the first "n") in place, evaluated; 0 when there is no row or no "n".
double dispatchFigure(BudgetDocument &doc, int parent, const QString &bracketColumn, int bracket,
                      double n)
{
    store::Database &lib = doc.libconn();
    if (!lib.isOpen())
        return 0;
    QSqlQuery q = lib.query(u"SELECT 费率, 依据和算法 FROM feilv WHERE parent=? AND "_s
                                + lib.column(u"feilv"_s, bracketColumn) + u"=? ORDER BY id"_s,
                            {parent, bracket});
    if (!q.next())
        return 0;
    if (bracket != 99)
        return q.value(0).toDouble();
    const QString result = formulaInN(q.value(1).toString(), n);
    return result.isEmpty() ? 0 : result.toDouble();
}

} // namespace

FeeFormulaValue evaluateFeeFormula(const QString &formula,
                                   const QList<BudgetDocument::FormulaLabel> &labels,
                                   const std::function<double(const QString &word)> &wordValue)
{
    // 1. Commentary: before a blank, before "/", after "[", before "]".
    QString f = formula;
    if (const qsizetype at = f.indexOf(u' '); at >= 0)
        f.truncate(at);
    if (const qsizetype at = f.indexOf(u'/'); at >= 0)
        f.truncate(at);
    if (const qsizetype at = f.indexOf(u'['); at >= 0)
        f = f.mid(at + 1);
    if (const qsizetype at = f.indexOf(u']'); at >= 0)
        f.truncate(at);

    // 2. Labels, each at its first occurrence only.
    for (qsizetype i = 0; i < labels.size() && i < 4; ++i) {
        const BudgetDocument::FormulaLabel &l = labels.at(i);
        if (l.label.isEmpty())
            continue;
        if (const qsizetype at = f.indexOf(l.label); at >= 0)
            f.replace(at, l.label.size(), computableText(l.value));
    }

    // 3. Words to values. `plain` is the arithmetic text; `computable` is the same text with
    // negative word values written so that the evaluator accepts them wherever they stand.
    QString plain;
    QString computable;
    QString word;
    const auto append = [&](const QString &text) {
        plain += text;
        computable += text;
    };
    const auto endWord = [&] {
        if (!word.isEmpty()) {
            const double value = wordValue(word);
            plain += valueText(value);
            computable += computableText(value);
            word.clear();
        }
    };
    for (const QChar c : std::as_const(f)) {
        if (c >= u'0' && c <= u'9') {
            word.clear();
            append(QString(c));
        } else if (c == u'元') {
            continue;
        } else if (c == u'×' || c == u'+' || c == u'-' || c == u'*' || c == u'(' || c == u')'
                   || c == u'.') {
            endWord();
            append(c == u'×' ? u"*"_s : QString(c));
        } else if (c == u'%') {
            endWord();
            append(u"*0.01"_s);
        } else {
            word += c;
        }
    }
    endWord();

    // 4. A single number stands as it is; anything else is evaluated.
    if (const auto number = calc::readNumber(plain))
        return {*number, plain, true};
    const QString result = calc::jsbds(computable);
    return {result.isEmpty() ? 0 : result.toDouble(), plain, !result.isEmpty()};
}

double BudgetDocument::jsgs(const QString &formula, const QList<FormulaLabel> &labels)
{
    return evaluateFeeFormula(formula, labels, [this](const QString &word) { return jsbl(word); })
        .value;
}

double BudgetDocument::jsbl(const QString &word)
{
    if (const auto slot = slotWords().constFind(word); slot != slotWords().constEnd())
        return hjz.get(*slot);
    if (word == u"人工费"_s) {
        if (hjz.get(Slot::LabourFee) != 0)
            jgfbl = roundHalfAway(hjz.get(Slot::SkilledFee) / hjz.get(Slot::LabourFee), 2);
        return hjz.get(Slot::LabourFee);
    }
    if (word == u"总工日"_s) {
        const double days = hjz.get(Slot::SkilledDays) + hjz.get(Slot::UnskilledDays);
        if (days != 0)
            jggrbl = roundHalfAway(hjz.get(Slot::SkilledDays) / days, 2);
        return days;
    }
    if (word == u"工程费"_s)
        return hjz.get(Slot::ConstructionCost) + hjz.get(Slot::DomesticInstall);
    if (word == u"单位调遣费定额"_s) {
        jsdq();
        return hjz.get(Slot::UnitDispatchFee);
    }
    if (const auto index = variableWords().constFind(word); index != variableWords().constEnd())
        return numberOf(projectVariable(*this, u"T"_s, *index));
    if (word == u"光电缆费"_s)
        return cableTotal(*this, u"B4J"_s);
    if (word == u"光电缆设备费"_s)
        return cableTotal(*this, u"B4J_XY"_s);
    if (const auto number = calc::readNumber(word))
        return *number;
    return 0;
}

void BudgetDocument::jsdq()
{
    double days = 0;
    if (projconn().isOpen()) {
        days = store::quotaDays(projconn(), curprojno, store::QuotaChapters::All).skilled.toDouble();
    }
    days = roundHalfEven(days, 0);
    const double distance = roundHalfEven(numberOf(
                                              projectVariable(*this, u"T"_s, kDispatchDistanceKm)),
                                          0);
    const QString projectType = projectVariable(*this, u"C"_s, kEngineeringType);

    const std::optional<int> parent = peopleParent(projectType);
    if (!parent) {
        qCDebug(lcBudget) << "jsdq: no dispatch figures for project type" << projectType;
        return;
    }
    hjz.set(Slot::PeopleDispatched,
            dispatchFigure(*this, *parent, u"subindex2"_s, peopleBand(days, projectType), days));
    hjz.set(Slot::UnitDispatchFee,
            dispatchFigure(*this, store::feilv::kDispatchFeeParent, u"subindex"_s,
                           dispatchDistanceBand(distance, state().libedition), distance));
}

void BudgetDocument::loadhj()
{
    jgfbl = 0;
    jggrbl = 0;
    hjz.loadhj(projconn(), curprojno);
}

} // namespace telvanta::budget
