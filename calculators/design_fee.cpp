// The survey and design fee calculator's computation: the survey fee from the survey base price
// with its interpolation, the additional coefficients and the stage ratio; the design fee from
// the design amount, the design fee base and the design table.

#include "calculators/design_fee.h"

#include "base/rounding.h"
#include "calc/formula_evaluator.h"
#include "store/database.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace telvanta::calculators {

using namespace Qt::StringLiterals;

namespace {

// A typed number; nothing when the text is not one.
std::optional<double> number(const QString &text)
{
    return calc::readNumber(text.trimmed());
}

// A typed number as a formula writes it; "0" when the text is not one.
QString operand(const QString &text)
{
    return numberText(number(text).value_or(0));
}

} // namespace

QString missingFeeFileMessage()
{
    return u"对不起,没有找到勘察设计费文件!"_s;
}

Result<FeeData> FeeData::load(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Error{missingFeeFileMessage(), ErrorKind::Input};
    store::Database db(store::FileKind::SurveyFee);
    TELVANTA_TRY(db.open(path, store::Database::OpenMode::ReadOnly));
    FeeData data;
    const auto read = [&db](const QString &statement) -> Result<QSqlQuery> {
        QSqlQuery q = db.query(statement);
        if (!q.isActive())
            return store::Database::lastFailure();
        return q;
    };
    {
        Result<QSqlQuery> q = read(
            u"SELECT id, 电力类型, 等级, 容量, 收费基价 FROM 收费基价 ORDER BY id"_s);
        if (!q)
            return q.failure();
        while (q.value().next()) {
            const QSqlQuery &r = q.value();
            data.prices.append({r.value(0).toLongLong(), r.value(1).toInt(),
                                r.value(2).toString().trimmed(), r.value(3).toDouble(),
                                r.value(4).toDouble()});
        }
    }
    {
        Result<QSqlQuery> q = read(u"SELECT 电力类型, 复杂程度, 因素 FROM 复杂程度 ORDER BY id"_s);
        if (!q)
            return q.failure();
        while (q.value().next()) {
            const QSqlQuery &r = q.value();
            data.complexities.append(
                {r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toString()});
        }
    }
    {
        Result<QSqlQuery> q = read(
            u"SELECT 电力类型, InfoName, InfoCost FROM 准备费比例 ORDER BY id"_s);
        if (!q)
            return q.failure();
        while (q.value().next()) {
            const QSqlQuery &r = q.value();
            data.stages.append(
                {r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toDouble()});
        }
    }
    {
        Result<QSqlQuery> q = read(
            u"SELECT 电力类型, 选用, 工作内容, 系数, 独立计算, 备注 FROM 附加调整系数表 ORDER BY id"_s);
        if (!q)
            return q.failure();
        while (q.value().next()) {
            const QSqlQuery &r = q.value();
            data.adjustments.append({r.value(0).toInt(), r.value(1).toBool(), r.value(2).toString(),
                                     r.value(3).toDouble(), r.value(4).toBool(),
                                     r.value(5).toString()});
        }
    }
    {
        Result<QSqlQuery> q = read(u"SELECT 计费额, 收费基价 FROM 设计费基价 ORDER BY 计费额, id"_s);
        if (!q)
            return q.failure();
        while (q.value().next())
            data.designBase.append({q.value().value(0).toDouble(), q.value().value(1).toDouble()});
    }
    return data;
}

QString numberText(double value)
{
    return plainDecimal(value);
}

DesignFeeCalculator::DesignFeeCalculator(FeeData data,
                                         std::function<double(const QString &)> designAmount)
    : m_data(std::move(data))
    , m_designAmount(std::move(designAmount))
{
    serviceType = serviceTypes().first();
    designRows = shippedDesignTable();
    fillLists();
}

QStringList DesignFeeCalculator::serviceTypes()
{
    return {u"1-通信管道及光电缆线路"_s, u"2-微波卫星及移动通信设备安装"_s};
}

QList<DesignFeeCalculator::DesignRow> DesignFeeCalculator::shippedDesignTable()
{
    return {
        {u"1"_s, u"基本设计收费"_s, {}, {}},
        {u"1.1"_s, u"工程设计收费的计费额"_s, u"sjf"_s, {}},
        {u"1.2"_s, u"工程收费基价"_s, u"sfjj"_s, {}},
        {u"1.3"_s, u"专业调整系数"_s, {}, u"1"_s},
        {u"1.4"_s, u"复杂程度调整系数"_s, {}, u"1"_s},
        {u"1.5"_s, u"附加调整系数"_s, {}, u"1"_s},
        {{}, u"基本设计收费合计"_s, u"F3*(F4+F5+F6-3+1)"_s, {}},
        {u"2"_s, u"其他设计收费"_s, {}, {}},
        {u"2.1"_s, u"非标准设备设计费"_s, u"F7*0/100"_s, {}},
        {u"2.2"_s, u"编制施工图预算费"_s, u"F7*0/100"_s, {}},
        {u"2.3"_s, u"竣工图编制费"_s, u"F7*0/100"_s, {}},
        {{}, u"其他设计收费合计"_s, u"F9+F10+F11"_s, {}},
        {u"3"_s, u"工程设计收费基准价"_s, u"F7+F12"_s, {}},
    };
}

void DesignFeeCalculator::computeDefaults()
{
    computeSurveyBase();
    computeDesignBase();
}

QStringList DesignFeeCalculator::complexityNames() const
{
    QStringList names;
    for (const FeeData::Complexity &c : m_data.complexities) {
        if (c.type == m_type)
            names << c.name;
    }
    return names;
}

QStringList DesignFeeCalculator::stageNames() const
{
    QStringList names;
    for (const FeeData::Stage &s : m_data.stages) {
        if (s.type == m_type)
            names << s.name;
    }
    return names;
}

void DesignFeeCalculator::fillLists()
{
    const qsizetype dash = serviceType.indexOf(u'-');
    bool numeric = false;
    const int type = (dash > 0 ? serviceType.left(dash) : serviceType).trimmed().toInt(&numeric);
    m_type = numeric ? type : 1;
    adjustments.clear();
    for (const FeeData::Adjustment &a : m_data.adjustments) {
        if (a.type == m_type)
            adjustments.append({a.selected, a.work, numberText(a.coefficient), a.separate, a.note});
    }
    const QStringList complexities = complexityNames();
    complexity = complexities.value(0);
    unit.clear();
    for (const FeeData::Complexity &c : m_data.complexities) {
        if (c.type == m_type && c.name == complexity) {
            unit = c.unit;
            break;
        }
    }
    setStage(stageNames().value(0));
}

void DesignFeeCalculator::setServiceType(const QString &text)
{
    serviceType = text;
    fillLists();
    computeSurveyBase();
}

void DesignFeeCalculator::setComplexity(const QString &name)
{
    complexity = name;
    unit.clear();
    for (const FeeData::Complexity &c : m_data.complexities) {
        if (c.type == m_type && c.name == name) {
            unit = c.unit;
            break;
        }
    }
    computeSurveyBase();
}

void DesignFeeCalculator::setQuantity(const QString &text)
{
    quantity = text;
    computeSurveyBase();
}

void DesignFeeCalculator::setBaseFormula(const QString &text)
{
    baseFormula = text;
    basePrice = numberText(evaluate(baseFormula));
    computeAdjustedPrice();
}

void DesignFeeCalculator::setBasePrice(const QString &text)
{
    basePrice = text;
    computeAdjustedPrice();
}

void DesignFeeCalculator::setAdjustment(int row, const Adjustment &adjustment)
{
    if (row < 0 || row >= adjustments.size())
        return;
    adjustments[row] = adjustment;
    computeAdjustedPrice();
}

void DesignFeeCalculator::setAdjustedFormula(const QString &text)
{
    adjustedFormula = text;
    adjustedPrice = numberText(evaluate(adjustedFormula));
    computeSurveyFee();
}

void DesignFeeCalculator::setStage(const QString &name)
{
    stage = name;
    ratio = 0;
    for (const FeeData::Stage &s : m_data.stages) {
        if (s.type == m_type && s.name == name) {
            ratio = s.ratio;
            break;
        }
    }
}

void DesignFeeCalculator::setSurveyFormula(const QString &text)
{
    surveyFormula = text;
    const double value = evaluate(surveyFormula);
    if (multiplier.trimmed().isEmpty())
        multiplier = u"1"_s;
    const double times = m_parser.ParseExpression(multiplier);
    // The fee is money: two decimals, so that table five, which reads it back, gets it exactly.
    surveyFee = numberText(roundHalfEven(times * value, 2));
}

void DesignFeeCalculator::setMultiplier(const QString &text)
{
    multiplier = text;
    setSurveyFormula(surveyFormula);
}

void DesignFeeCalculator::computeSurveyBase()
{
    const double q = number(quantity).value_or(0);
    QList<const FeeData::PriceRow *> rows;
    for (const FeeData::PriceRow &r : m_data.prices) {
        if (r.type == m_type && r.grade == complexity)
            rows.append(&r);
    }
    if (rows.isEmpty()) {
        baseFormula.clear();
        basePrice.clear();
        computeAdjustedPrice();
        return;
    }
    const FeeData::PriceRow *row = rows.first();
    for (const FeeData::PriceRow *r : rows) {
        if (r->capacity >= q) {
            row = r;
            break;
        }
    }
    const FeeData::PriceRow *previous = nullptr;
    if (row->capacity != -1) {
        for (const FeeData::PriceRow *r : rows) {
            if (r->id == row->id - 1)
                previous = r;
        }
    }
    const QString c2 = numberText(row->capacity);
    const QString p2 = numberText(row->price);
    const QString qt = numberText(q);
    if (!previous) {
        baseFormula = p2 + u'*' + qt;
    } else {
        const QString c1 = numberText(previous->capacity);
        const QString p1 = numberText(previous->price);
        baseFormula = u"(("_s + p2 + u'-' + p1 + u")*("_s + qt + u'-' + c1 + u"))/("_s + c2 + u'-'
                      + c1 + u")+"_s + p1;
    }
    basePrice = numberText(evaluate(baseFormula));
    computeAdjustedPrice();
}

void DesignFeeCalculator::computeAdjustedPrice()
{
    const QString p = operand(basePrice);
    QString coefficients;
    QString separatePart;
    int count = 0;
    for (const Adjustment &a : adjustments) {
        if (!a.selected)
            continue;
        const QString k = operand(a.coefficient);
        if (a.separate) {
            separatePart += u'+' + p + u'*' + k;
        } else {
            coefficients += k + u'+';
            ++count;
        }
    }
    if (count > 0) {
        coefficients.chop(1);
        adjustedFormula = p + u"*("_s + coefficients + u'-' + QString::number(count) + u"+1)"_s
                          + separatePart;
    } else if (!separatePart.isEmpty()) {
        adjustedFormula = separatePart.mid(1);
    } else {
        adjustedFormula = p;
    }
    adjustedPrice = numberText(evaluate(adjustedFormula));
    computeSurveyFee();
}

void DesignFeeCalculator::computeSurveyFee()
{
    setStage(stage);
    surveyFormula = operand(adjustedPrice) + u'*' + numberText(ratio) + u"/100"_s;
    setSurveyFormula(surveyFormula);
}

void DesignFeeCalculator::setAmountFormula(const QString &text)
{
    amountFormula = text;
    computeDesignBase();
}

void DesignFeeCalculator::computeDesignBase()
{
    const double raw = m_designAmount ? m_designAmount(amountFormula)
                                      : m_parser.ParseExpression(amountFormula);
    const double d = roundHalfEven(std::isfinite(raw) ? raw : 0.0, 2);
    amount = numberText(d);
    const QList<FeeData::BaseRow> &rows = m_data.designBase;
    qsizetype i = 0;
    while (i < rows.size() && rows.at(i).amount < d)
        ++i;
    if (i < rows.size()) {
        if (rows.at(i).amount == d) {
            designBaseFormula = numberText(rows.at(i).price);
            usedBaseRows = {int(i)};
        } else if (i == 0) {
            designBaseFormula = amount + u"*4.5/100"_s;
            usedBaseRows = {};
        } else {
            const QString c1 = numberText(rows.at(i - 1).amount);
            const QString p1 = numberText(rows.at(i - 1).price);
            const QString c2 = numberText(rows.at(i).amount);
            const QString p2 = numberText(rows.at(i).price);
            designBaseFormula = u"(("_s + p2 + u'-' + p1 + u")/("_s + c2 + u'-' + c1 + u"))*("_s
                                + amount + u'-' + c1 + u")+"_s + p1;
            usedBaseRows = {int(i - 1), int(i)};
        }
    }
    designBase = numberText(evaluate(designBaseFormula));
    computeDesignTable();
}

void DesignFeeCalculator::setDesignBaseFormula(const QString &text)
{
    designBaseFormula = text;
    designBase = numberText(evaluate(designBaseFormula));
    computeDesignTable();
}

void DesignFeeCalculator::setDesignCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= designRows.size())
        return;
    if (column == 2)
        designRows[row].basis = text;
    else if (column == 3)
        designRows[row].amount = text;
    else
        return;
    computeDesignTable();
}

void DesignFeeCalculator::computeDesignTable()
{
    m_parser.clsConstant();
    std::ignore = m_parser.AddConstant(u"sjf"_s, number(amount).value_or(0));
    std::ignore = m_parser.AddConstant(u"sfjj"_s, number(designBase).value_or(0));
    for (qsizetype i = 0; i < designRows.size(); ++i) {
        DesignRow &row = designRows[i];
        if (!row.basis.trimmed().isEmpty())
            row.amount = numberText(evaluate(row.basis));
        if (!row.amount.trimmed().isEmpty()) {
            if (const std::optional<double> value = number(row.amount))
                std::ignore = m_parser.AddConstant(u"F"_s + QString::number(i + 1), *value);
        }
    }
    designFee = designRows.isEmpty() ? QString() : designRows.last().amount;
}

double DesignFeeCalculator::evaluate(const QString &text)
{
    const double value = m_parser.ParseExpression(text);
    return roundHalfEven(std::isfinite(value) ? value : 0.0, 2);
}

double DesignFeeCalculator::surveyFeeValue() const
{
    return number(surveyFee).value_or(0);
}

double DesignFeeCalculator::designFeeValue() const
{
    return number(designFee).value_or(0);
}

QStringList DesignFeeCalculator::textFields() const
{
    return {quantity,          baseFormula, basePrice, adjustedFormula, adjustedPrice,
            surveyFormula,     multiplier,  surveyFee, amountFormula,   amount,
            designBaseFormula, designBase,  designFee};
}

void DesignFeeCalculator::setTextFields(const QStringList &fields)
{
    QString *targets[] = {&quantity,      &baseFormula,   &basePrice,         &adjustedFormula,
                          &adjustedPrice, &surveyFormula, &multiplier,        &surveyFee,
                          &amountFormula, &amount,        &designBaseFormula, &designBase,
                          &designFee};
    for (qsizetype i = 0; i < std::ssize(targets) && i < fields.size(); ++i)
        *targets[i] = fields.at(i);
}

} // namespace telvanta::calculators
