#pragma once

#include "base/result.h"
#include "calc/expression_parser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace telvanta::calculators {

// The survey and design fee data (dl.sjk), read once, whole: it is small and never written.
struct FeeData
{
    struct PriceRow // 收费基价
    {
        qint64 id = 0;
        int type = 0;        // 电力类型
        QString grade;       // 等级
        double capacity = 0; // 容量; -1 marks a row without interpolation
        double price = 0;    // 收费基价
    };
    struct Complexity // 复杂程度
    {
        int type = 0;
        QString name; // 复杂程度
        QString unit; // 因素
    };
    struct Stage // 准备费比例
    {
        int type = 0;
        QString name;     // InfoName
        double ratio = 0; // InfoCost, percent
    };
    struct Adjustment // 附加调整系数表
    {
        int type = 0;
        bool selected = false;  // 选用
        QString work;           // 工作内容
        double coefficient = 0; // 系数
        bool separate = false;  // 独立计算
        QString note;           // 备注
    };
    struct BaseRow // 设计费基价
    {
        double amount = 0; // 计费额
        double price = 0;  // 收费基价
    };

    QList<PriceRow> prices; // in id order
    QList<Complexity> complexities;
    QList<Stage> stages;
    QList<Adjustment> adjustments;
    QList<BaseRow> designBase; // ascending 计费额

    // Opens the file read-only and reads its five tables; "对不起,没有找到勘察设计费文件!" (input
    // error) when it is not there, the store's error when it cannot be read.
    static Result<FeeData> load(const QString &path);
};

// The text of "对不起,没有找到勘察设计费文件!".
QString missingFeeFileMessage();

// Frmsjf's model: the fields of the pages "勘察费计算" and "设计费计算" as texts (they are typed
// into and shown as they are), each edit recomputing from that field on. All arithmetic goes
// through the calculator's own expression parser; the design amount of a project through the
// evaluator given (jsgs against the project's totals). Two-decimal roundings are half to even.
class DesignFeeCalculator
{
public:
    // A row of the adjustment grid "附加调整系数" (texts as the grid holds them).
    struct Adjustment
    {
        bool selected = false;
        QString work;
        QString coefficient;
        bool separate = false; // 单独计算
        QString note;
    };
    // A row of the design table: 序号, 项目名称, 计算基数, 金额.
    struct DesignRow
    {
        QString number;
        QString name;
        QString basis;
        QString amount;
    };

    explicit DesignFeeCalculator(FeeData data,
                                 std::function<double(const QString &)> designAmount = {});

    // The service type box's list; "1-…" is the default.
    static QStringList serviceTypes();
    // The design table as shipped (thirteen rows).
    static QList<DesignRow> shippedDesignTable();

    // Opening without stored state: the lists of the default type, the survey base price and the
    // design fee from the defaults.
    void computeDefaults();

    // --- survey page ---
    // The service type box: its number before "-" (1 when there is none); fills the lists
    // (adjustments, complexities, stages) and takes their first entries.
    void setServiceType(const QString &text);
    void setComplexity(const QString &name);
    void setQuantity(const QString &text);
    void setBaseFormula(const QString &text);
    void setBasePrice(const QString &text);
    void setAdjustment(int row, const Adjustment &adjustment);
    void setAdjustedFormula(const QString &text);
    void setStage(const QString &name);
    void setSurveyFormula(const QString &text);
    void setMultiplier(const QString &text);

    // --- design page ---
    void setAmountFormula(const QString &text);
    void setDesignBaseFormula(const QString &text);
    // Column 2 (计算基数) or 3 (金额) of a design table row (from 0).
    void setDesignCell(int row, int column, const QString &text);

    // The steps themselves, each followed by the steps after it.
    void computeSurveyBase();
    void computeAdjustedPrice();
    void computeSurveyFee();
    void computeDesignBase();
    void computeDesignTable();

    int type() const { return m_type; }
    const FeeData &data() const { return m_data; }
    QStringList complexityNames() const;
    QStringList stageNames() const;

    // Survey page fields.
    QString serviceType;
    QString complexity;
    QString unit; // 因素 of the complexity
    QString quantity = QStringLiteral("1");
    QString baseFormula;
    QString basePrice;
    QList<Adjustment> adjustments;
    QString adjustedFormula;
    QString adjustedPrice;
    QString stage;
    double ratio = 0; // percent
    QString surveyFormula;
    QString multiplier = QStringLiteral("1");
    QString surveyFee;

    // Design page fields.
    QString amountFormula = QStringLiteral("建筑安装工程费+需要安装设备");
    QString amount; // D
    QString designBaseFormula;
    QString designBase;      // B
    QList<int> usedBaseRows; // rows of the base table the base came from (highlighted)
    QList<DesignRow> designRows;
    QString designFee;

    // The survey fee and the design fee as numbers (0 when a field is not a number).
    double surveyFeeValue() const;
    double designFeeValue() const;

    // The thirteen text fields in the order they are stored ("设计数据").
    QStringList textFields() const;
    void setTextFields(const QStringList &fields);

private:
    // The value of a formula text with the parser's constants as they stand, rounded to two
    // decimals half to even.
    double evaluate(const QString &text);
    void fillLists();

    FeeData m_data;
    std::function<double(const QString &)> m_designAmount;
    calc::clsExpressionParser m_parser;
    int m_type = 1;
};

// A number as the calculator writes it into a formula or a field: plain decimals, no exponent,
// a leading 0 before a point.
QString numberText(double value);

} // namespace telvanta::calculators
