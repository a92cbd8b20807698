// The survey and design fee calculator's computation on a small fee file of its own: the survey
// base price with its interpolation, the additional coefficients, the stage ratio, the design
// fee base and the design table.

#include "calculators/design_fee.h"
#include "store/data_files.h"
#include "store/database.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::calculators;

namespace {

class DesignFee : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        path = tempPath(u"dl.sjk"_s);
        ASSERT_TRUE(store::createEmptyFile(store::FileKind::SurveyFee, path).ok());
        store::Database db(store::FileKind::SurveyFee);
        ASSERT_TRUE(db.open(path).ok());
        const QStringList statements{
            u"INSERT INTO 收费基价 (id, 电力类型, 等级, 容量, 收费基价) VALUES "
            "(1, 1, '管道', 3, 100), (2, 1, '管道', 10, 240), (3, 1, '管道', 50, 1000),"
            "(4, 1, '微量', 0, 0), (5, 1, '微量', 2, 0.01), (6, 2, '基站', -1, 1500)"_s,
            u"INSERT INTO 复杂程度 (电力类型, 复杂程度, 因素) VALUES "
            "(1, '管道', 'km'), (1, '微量', 'km'), (2, '基站', '站')"_s,
            u"INSERT INTO 准备费比例 (电力类型, InfoName, InfoCost) VALUES "
            "(1, '一阶段设计', 100), (1, '初步设计', 40), (2, '施工图设计', 60)"_s,
            u"INSERT INTO 附加调整系数表 (电力类型, 选用, 工作内容, 系数, 独立计算, 备注) VALUES "
            "(1, 0, '高温', 1.1, 0, ''), (1, 0, '高原', 1.2, 0, ''), (1, 0, '穿越', 0.5, 1, '单独计算'),"
            "(1, 0, '全一甲', 1, 0, ''), (1, 0, '全一乙', 1, 0, ''), (2, 0, '扩容', 0.8, 0, '')"_s,
            u"INSERT INTO 设计费基价 (计费额, 收费基价) VALUES "
            "(5000000, 209000), (2000000, 90000), (10000000, 388000)"_s,
        };
        for (const QString &s : statements)
            ASSERT_TRUE(db.exec(s)) << s.toStdString();
    }

    DesignFeeCalculator calculator()
    {
        Result<FeeData> data = FeeData::load(path);
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        DesignFeeCalculator c(data.ok() ? data.value() : FeeData{});
        c.computeDefaults();
        return c;
    }

    // Checks the adjustment rows named, unchecks the others.
    static void check(DesignFeeCalculator &c, const QStringList &works)
    {
        for (int i = 0; i < c.adjustments.size(); ++i) {
            DesignFeeCalculator::Adjustment a = c.adjustments.at(i);
            a.selected = works.contains(a.work);
            c.setAdjustment(i, a);
        }
    }

    QString path;
};

struct BaseCase
{
    QString type;
    QString grade;
    QString quantity;
    QString formula;
    QString price;
};

class SurveyBase : public DesignFee, public ::testing::WithParamInterface<BaseCase>
{
};

TEST_P(SurveyBase, InterpolatesBetweenTheGradesRows)
{
    const BaseCase &b = GetParam();
    DesignFeeCalculator c = calculator();
    c.setServiceType(b.type);
    c.setComplexity(b.grade);
    c.setQuantity(b.quantity);
    EXPECT_EQ(c.baseFormula, b.formula);
    EXPECT_EQ(c.basePrice, b.price);
    // With no coefficient checked the adjusted price is the base price.
    EXPECT_EQ(c.adjustedFormula, b.price);
    EXPECT_EQ(c.adjustedPrice, b.price);
}

INSTANTIATE_TEST_SUITE_P(
    DesignFee, SurveyBase,
    ::testing::Values(
        // Between (3, 100) and (10, 240).
        BaseCase{u"1-通信管道及光电缆线路"_s, u"管道"_s, u"5"_s, u"((240-100)*(5-3))/(10-3)+100"_s,
                 u"140"_s},
        BaseCase{u"1-通信管道及光电缆线路"_s, u"管道"_s, u"10"_s,
                 u"((240-100)*(10-3))/(10-3)+100"_s, u"240"_s},
        // The grade's first row has no row before it: its price times the quantity.
        BaseCase{u"1-通信管道及光电缆线路"_s, u"管道"_s, u"2"_s, u"100*2"_s, u"200"_s},
        // Beyond the last row the grade's first row is taken.
        BaseCase{u"1-通信管道及光电缆线路"_s, u"管道"_s, u"60"_s, u"100*60"_s, u"6000"_s},
        // 0.01 × 1 / 2 = 0.005 rounds half to even: 0.00 (half away from zero would give 0.01).
        BaseCase{u"1-通信管道及光电缆线路"_s, u"微量"_s, u"1"_s, u"((0.01-0)*(1-0))/(2-0)+0"_s,
                 u"0"_s},
        // A row of capacity -1 is never interpolated.
        BaseCase{u"2-微波卫星及移动通信设备安装"_s, u"基站"_s, u"3"_s, u"1500*3"_s, u"4500"_s}),
    [](const ::testing::TestParamInfo<BaseCase> &info) {
        return "Type" + test::paramName(info.param.type.left(1)) + "Row"
               + std::to_string(info.index) + "Quantity" + test::paramName(info.param.quantity);
    });

TEST_F(DesignFee, ListsFollowTheServiceType)
{
    DesignFeeCalculator c = calculator();
    EXPECT_EQ(c.type(), 1);
    EXPECT_EQ(c.complexity, u"管道"_s);
    EXPECT_EQ(c.unit, u"km"_s);
    EXPECT_EQ(c.stage, u"一阶段设计"_s);
    EXPECT_DOUBLE_EQ(c.ratio, 100);
    EXPECT_EQ(c.adjustments.size(), 5);
    c.setServiceType(u"2-微波卫星及移动通信设备安装"_s);
    EXPECT_EQ(c.type(), 2);
    EXPECT_EQ(c.complexityNames(), QStringList{u"基站"_s});
    EXPECT_EQ(c.unit, u"站"_s);
    EXPECT_EQ(c.stage, u"施工图设计"_s);
    EXPECT_DOUBLE_EQ(c.ratio, 60);
    ASSERT_EQ(c.adjustments.size(), 1);
    EXPECT_EQ(c.adjustments.at(0).coefficient, u"0.8"_s);
    // A box text without a number is type 1.
    c.setServiceType(u"通信管道"_s);
    EXPECT_EQ(c.type(), 1);
}

TEST_F(DesignFee, AdditionalCoefficientsAndStage)
{
    DesignFeeCalculator c = calculator();
    c.setQuantity(u"5"_s); // base 140
    check(c, {u"高温"_s, u"高原"_s});
    EXPECT_EQ(c.adjustedFormula, u"140*(1.1+1.2-2+1)"_s);
    EXPECT_EQ(c.adjustedPrice, u"182"_s);
    EXPECT_EQ(c.surveyFormula, u"182*100/100"_s);
    EXPECT_EQ(c.surveyFee, u"182"_s);
    // A row computed on its own adds base × its coefficient.
    check(c, {u"高温"_s, u"高原"_s, u"穿越"_s});
    EXPECT_EQ(c.adjustedFormula, u"140*(1.1+1.2-2+1)+140*0.5"_s);
    EXPECT_EQ(c.adjustedPrice, u"252"_s);
    check(c, {u"穿越"_s});
    EXPECT_EQ(c.adjustedFormula, u"140*0.5"_s);
    EXPECT_EQ(c.adjustedPrice, u"70"_s);
    // Every coefficient 1 gives the base price.
    check(c, {u"全一甲"_s, u"全一乙"_s});
    EXPECT_EQ(c.adjustedFormula, u"140*(1+1-2+1)"_s);
    EXPECT_EQ(c.adjustedPrice, u"140"_s);
    // A coefficient typed into the grid.
    DesignFeeCalculator::Adjustment a = c.adjustments.at(0);
    a.selected = true;
    a.coefficient = u".9"_s;
    c.setAdjustment(0, a);
    EXPECT_EQ(c.adjustedFormula, u"140*(0.9+1+1-3+1)"_s);
    EXPECT_EQ(c.adjustedPrice, u"126"_s);
    a.coefficient = u"1.1"_s;
    c.setAdjustment(0, a);

    // The stage's ratio, then the multiplier.
    check(c, {u"高温"_s, u"高原"_s});
    c.setStage(u"初步设计"_s);
    c.computeSurveyFee();
    EXPECT_EQ(c.surveyFormula, u"182*40/100"_s);
    EXPECT_EQ(c.surveyFee, u"72.8"_s);
    c.setMultiplier(u"2"_s);
    EXPECT_EQ(c.surveyFee, u"145.6"_s);
    c.setMultiplier(u""_s);
    EXPECT_EQ(c.multiplier, u"1"_s);
    EXPECT_EQ(c.surveyFee, u"72.8"_s);
    // A formula typed by hand is evaluated; the base price typed by hand is taken as it is.
    c.setSurveyFormula(u"100*0.5"_s);
    EXPECT_EQ(c.surveyFee, u"50"_s);
    c.setBasePrice(u"200"_s);
    EXPECT_EQ(c.adjustedFormula, u"200*(1.1+1.2-2+1)"_s);
    EXPECT_EQ(c.surveyFee, u"104"_s);
    c.setBaseFormula(u"(3+7)*10"_s);
    EXPECT_EQ(c.basePrice, u"100"_s);
    EXPECT_EQ(c.adjustedPrice, u"130"_s);
}

struct DesignCase
{
    QString amount;
    QString formula;
    QString base;
    QList<int> rows;
};

class DesignBase : public DesignFee, public ::testing::WithParamInterface<DesignCase>
{
};

TEST_P(DesignBase, FromTheBaseTable)
{
    const DesignCase &d = GetParam();
    DesignFeeCalculator c = calculator();
    c.setAmountFormula(d.amount);
    EXPECT_EQ(c.designBaseFormula, d.formula);
    EXPECT_EQ(c.designBase, d.base);
    EXPECT_EQ(c.usedBaseRows, d.rows);
    // The shipped design table with its coefficients 1 and no other design fees: the base.
    EXPECT_EQ(c.designFee, d.base);
}

INSTANTIATE_TEST_SUITE_P(
    DesignFee, DesignBase,
    ::testing::Values(
        // Below the first 计费额: D × 4.5 %.
        DesignCase{u"1500000"_s, u"1500000*4.5/100"_s, u"67500"_s, {}},
        // 1001 × 4.5 % = 45.045, to even: 45.04.
        DesignCase{u"1001"_s, u"1001*4.5/100"_s, u"45.04"_s, {}},
        DesignCase{u"2000000"_s, u"90000"_s, u"90000"_s, {0}},
        // Between (2000000, 90000) and (5000000, 209000): 119000 / 3000000 × 1500000 + 90000.
        DesignCase{u"3500000"_s,
                   u"((209000-90000)/(5000000-2000000))*(3500000-2000000)+90000"_s,
                   u"149500"_s,
                   {0, 1}},
        DesignCase{u"1000000*3.5"_s,
                   u"((209000-90000)/(5000000-2000000))*(3500000-2000000)+90000"_s,
                   u"149500"_s,
                   {0, 1}}),
    [](const ::testing::TestParamInfo<DesignCase> &info) {
        return test::paramName(info.param.amount);
    });

TEST_F(DesignFee, DesignTable)
{
    DesignFeeCalculator c = calculator();
    c.setAmountFormula(u"3500000"_s);
    ASSERT_EQ(c.designRows.size(), 13);
    EXPECT_EQ(c.designRows.at(1).amount, u"3500000"_s); // sjf
    EXPECT_EQ(c.designRows.at(2).amount, u"149500"_s);  // sfjj
    EXPECT_EQ(c.designRows.at(6).amount, u"149500"_s);  // F3*(F4+F5+F6-3+1)
    EXPECT_EQ(c.designRows.at(11).amount, u"0"_s);
    // 专业调整系数 1.2 and 编制施工图预算费 10 %: F7 = 149500 × 1.2 = 179400, F12 = 17940.
    c.setDesignCell(3, 3, u"1.2"_s);
    c.setDesignCell(9, 2, u"F7*10/100"_s);
    EXPECT_EQ(c.designRows.at(6).amount, u"179400"_s);
    EXPECT_EQ(c.designRows.at(11).amount, u"17940"_s);
    EXPECT_EQ(c.designFee, u"197340"_s);
    EXPECT_DOUBLE_EQ(c.designFeeValue(), 197340);
    // A row may only use the rows above it: a later row is not defined yet.
    c.setDesignCell(1, 2, u"F3+1"_s);
    EXPECT_EQ(c.designRows.at(1).amount, u"0"_s);
    // Above the last 计费额 the base formula stays as it was.
    c.setAmountFormula(u"20000000"_s);
    EXPECT_EQ(c.amount, u"20000000"_s);
    EXPECT_EQ(c.designBaseFormula, u"((209000-90000)/(5000000-2000000))*(3500000-2000000)+90000"_s);
    // Without a project the words of a project's totals mean nothing to the parser.
    c.setAmountFormula(u"建筑安装工程费+需要安装设备"_s);
    EXPECT_EQ(c.amount, u"0"_s);
    EXPECT_EQ(c.designBaseFormula, u"0*4.5/100"_s);
}

TEST_F(DesignFee, DesignAmountFromTheProject)
{
    Result<FeeData> data = FeeData::load(path);
    ASSERT_TRUE(data.ok());
    QStringList asked;
    DesignFeeCalculator c(data.value(), [&asked](const QString &formula) {
        asked << formula;
        return 3500000.004;
    });
    c.computeDefaults();
    EXPECT_EQ(asked, QStringList{u"建筑安装工程费+需要安装设备"_s});
    EXPECT_EQ(c.amount, u"3500000"_s);
    EXPECT_EQ(c.designBase, u"149500"_s);
}

TEST_F(DesignFee, TextFieldsInTheirOrder)
{
    DesignFeeCalculator c = calculator();
    c.setQuantity(u"5"_s);
    c.setAmountFormula(u"1500000"_s);
    const QStringList fields = c.textFields();
    ASSERT_EQ(fields.size(), 13);
    EXPECT_EQ(fields.at(0), u"5"_s);
    EXPECT_EQ(fields.at(1), u"((240-100)*(5-3))/(10-3)+100"_s);
    EXPECT_EQ(fields.at(8), u"1500000"_s);
    EXPECT_EQ(fields.at(12), u"67500"_s);
    DesignFeeCalculator other = calculator();
    other.setTextFields(fields);
    EXPECT_EQ(other.textFields(), fields);
}

TEST_F(DesignFee, MissingOrDamagedFile)
{
    Result<FeeData> data = FeeData::load(tempPath(u"没有/dl.sjk"_s));
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.error(), u"对不起,没有找到勘察设计费文件!"_s);
    EXPECT_EQ(data.errorKind(), ErrorKind::Input);

    const QString damaged = tempPath(u"damaged.sjk"_s);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
    f.close();
    data = FeeData::load(damaged);
    EXPECT_FALSE(data.ok());
    // Read only: the fee file is never written.
    const auto hash = [](const QString &file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = hash(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    data = FeeData::load(path);
    EXPECT_TRUE(data.ok()) << data.error().toStdString();
    EXPECT_EQ(data->designBase.size(), 3);
    EXPECT_EQ(data->designBase.first().amount, 2000000); // ascending 计费额
    EXPECT_EQ(hash(path), before);
}

} // namespace
