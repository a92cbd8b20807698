/*
 * Tests how a budget document turns fee-formula text into numbers. jsgs evaluates a formula,
 * resolving each word from caller labels, as a number, or to the value jsbl gives. jsbl maps a
 * word to a slot of the hjz totals vector, to a project variable in xtbl, or to a sum of cable
 * rows. loadhj refills hjz from the totals rows of the project file. jsdq picks dispatch people
 * and unit fee from library fee-rate rows, by project type, labour days and distance. The fixture
 * builds a project file and a library in a temporary folder, and its helpers insert rows, so each
 * lookup sees only the data a test wrote. Some words also change jgfbl, jggrbl or the dispatch
 * slots, so the order of words in a formula can change its result.
 */
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace telvanta;
using Label = budget::BudgetDocument::FormulaLabel;
using budget::Slot;

namespace {

// The current project number. Rows written under the second number check that lookups keep to the
// current project.
constexpr auto kProject = u"010101";
constexpr auto kOtherProject = u"010102";

// A budget document on a fresh project file and a small library, both made from the schema.
class FeeFormula : public ::testing::Test
{
protected:
    // Both files are created from the schema in a fresh temporary folder. curprojno selects which
    // project's rows the document reads.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_state.projconn.create(m_dir.filePath(u"p.qvgc"_s)).ok());
        ASSERT_TRUE(m_state.libconn.create(m_dir.filePath(u"db.qvde"_s)).ok());
        doc.curprojno = QString::fromUtf16(kProject);
    }

    store::Database &project() { return m_state.projconn; }
    store::Database &library() { return m_state.libconn; }

    // Writes one xtbl project variable. The group letter and index select it (T with index 4 is
    // read for 调遣运距), and the value is stored as text.
    void variable(const QString &group, int index, const QString &value,
                  const QString &projectNo = QString::fromUtf16(kProject))
    {
        ASSERT_TRUE(
            project().exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, ?, ?, ?)"_s,
                           {projectNo, group, index, value}));
    }
    // Inserts a row with one key column and one value column. Table and column names are joined
    // into the SQL text, while the values are bound as parameters.
    void row(const QString &table, const QString &keyColumn, const QString &key,
             const QString &column, double value,
             const QString &projectNo = QString::fromUtf16(kProject))
    {
        ASSERT_TRUE(project().exec(u"INSERT INTO "_s + table + u" (项目编号, "_s + keyColumn
                                       + u", "_s + column + u") VALUES (?, ?, ?)"_s,
                                   {projectNo, key, value}));
    }
    // Adds a b3j row of skilled labour days. The dispatch cases below show jsdq counting only rows
    // with mainsort 0.
    void labourDays(double days, int mainsort = 0,
                    const QString &projectNo = QString::fromUtf16(kProject))
    {
        ASSERT_TRUE(
            project().exec(u"INSERT INTO b3j (项目编号, 结算技工, mainsort) VALUES (?, ?, ?)"_s,
                           {projectNo, days, mainsort}));
    }
    // Adds a library feilv row under parent, with bracket stored in the given column. The formula
    // fills 依据和算法, which bracket 99 rows use in place of the rate.
    void feeRate(int parent, const QString &bracketColumn, int bracket, double rate,
                 const QString &formula = {})
    {
        ASSERT_TRUE(library().exec(u"INSERT INTO feilv (parent, "_s + bracketColumn
                                       + u", 费率, 依据和算法) VALUES (?, ?, ?, ?)"_s,
                                   {parent, bracket, rate, formula}));
    }

    // Members are initialised in declaration order. The folder must exist before m_state takes its
    // path, and m_state and m_prompt must exist before doc, which is built from both.
    QTemporaryDir m_dir;
    store::ProcessState m_state{store::ProgramFolder(m_dir.path())};
    ScriptedPrompt m_prompt;

public:
    budget::BudgetDocument doc{m_state, m_prompt};
};

// A formula, the labels passed to jsgs alongside it, and the expected result.
struct FormulaCase
{
    const char16_t *formula;
    QList<Label> labels;
    double result;
};

// Formulas against a totals vector: cuts, labels, the character scan and the evaluation.
TEST_F(FeeFormula, JsgsPreparesAndEvaluates)
{
    doc.hjz.set(Slot::MachineFee, 200);            // 机械费
    doc.hjz.set(Slot::DomesticMaterials, 1000);    // 材料费
    doc.hjz.set(Slot::DomesticInstall, 300);       // 需要安装设备, part of 工程费
    doc.hjz.set(Slot::MainMaterialFee, 1234.5678); // 主材费
    doc.hjz.set(Slot::ConstructionCost, 5000);     // 建筑安装工程费
    doc.hjz.set(Slot::OtherCosts, 700);            // 其他费
    // Traces: (100+50)×10% = 15. Five labels give 10 = 1+2+3+4, so the fifth adds nothing. 3.41%
    // gives 0.03, because arithmetic results are rounded to two decimals. 100米 gives 1000: the 0
    // for 米 is joined to the digits as text. (1000+200)×3.41% = 40.92, and the labelled case gives
    // the same because 光电缆费 has no rows and counts as 0. M is 5000, so M×1.5% = 75. 主材费×1 rounds
    // 1234.5678 to 1234.57.
    const FormulaCase cases[] = {
        {u"(一+二)×10%", {{u"一"_s, 100}, {u"二"_s, 50}}, 15},
        {u"一+一", {{u"一"_s, 100}}, 100}, // the second 一 is an unknown word
        {u"一+二+三+四+五",
         {{u"一"_s, 1}, {u"二"_s, 2}, {u"三"_s, 3}, {u"四"_s, 4}, {u"五"_s, 5}},
         10},
        {u"(一+二)", {{u""_s, 7}, {u"二"_s, 2}}, 2}, // an empty label is skipped
        {u"建设期利息[(工程费+其他费)×0%]", {}, 0},
        {u"建设期利息[(工程费+其他费)×2%]", {}, 120}, // (5000+300+700)×2%
        {u"2×3×0元/人", {}, 0},
        {u"2×3×5元/人", {}, 30}, // "/人" is cut, "元" skipped
        {u"3.41%", {}, 0.03},
        {u"100米", {}, 1000}, // 米 resolves to 0 after the digits
        {u"人工费2", {}, 2},  // a digit drops the pending word
        {u"(材料费+机械费)×3.41%", {}, 40.92},
        {u"(一+二-光电缆费)×3.41%", {{u"一"_s, 1000}, {u"二"_s, 200}}, 40.92},
        {u"主材费", {}, 1234.5678}, // a single word stays unrounded
        {u"主材费×1", {}, 1234.57},
        {u"工程费", {}, 5300},
        {u"M×1.5%", {}, 75},
        {u"12.345", {}, 12.345}, // a number as it stands
        {u"1+2 合计", {}, 3},    // a blank ends the formula
        {u"", {}, 0},
        {u"×", {}, 0}, // invalid arithmetic counts as 0
        {u"(一+二", {{u"一"_s, 1}, {u"二"_s, 2}}, 0},
        {u"1/3", {}, 1}, // "/" is never a division here
        // Negative values compute wherever they stand.
        {u"(一+二)×10%", {{u"一"_s, -100}, {u"二"_s, 50}}, -5},
        {u"二-一", {{u"一"_s, -100}, {u"二"_s, 50}}, 150},
        {u"一", {{u"一"_s, -12.5}}, -12.5},
    };
    // One document serves every case, so the six slots set above apply throughout, while each case
    // passes its own labels.
    for (const FormulaCase &c : cases) {
        const QString formula = QString::fromUtf16(c.formula);
        EXPECT_DOUBLE_EQ(doc.jsgs(formula, c.labels), c.result) << formula.toStdString();
    }
}

TEST_F(FeeFormula, NegativeTotalsComputeWhereTheyStand)
{
    // Traces: 10-材料费 = 10-(-100) = 110, and 材料费×10% = -10.
    doc.hjz.set(Slot::DomesticMaterials, -100); // 材料费
    const std::pair<const char16_t *, double> cases[] = {
        {u"材料费", -100},     {u"10-材料费", 110},  {u"(材料费+10)", -90},
        {u"10×材料费", -1000}, {u"材料费×10%", -10},
    };
    for (const auto &[formula, result] : cases)
        EXPECT_DOUBLE_EQ(doc.jsgs(QString::fromUtf16(formula)), result)
            << QString::fromUtf16(formula).toStdString();
}

TEST_F(FeeFormula, JsblReadsTheTotalsVector)
{
    // Every slot gets a distinct value, so a lookup of the wrong slot cannot match by accident.
    for (int i = 0; i < budget::Totals::size; ++i)
        doc.hjz.set(budget::Slot(i), 100 + i);
    // Each expected value names the slot read: 102 is slot 2. 总工日 gives 201, the sum of slots 0
    // and 1. 工程费 gives 218, the sum of slots 12 and 6. 人工费 reads slot 21. A numeric word is read
    // as its number, and an unknown word gives 0.
    const std::pair<const char16_t *, double> cases[] = {
        {u"技工总工日", 100},
        {u"普工总工日", 101},
        {u"天馈线技工日", 119},
        {u"天馈线普工日", 120},
        {u"机械费合计", 102},
        {u"机械费", 102},
        {u"机械使用费", 102},
        {u"国内主材", 103},
        {u"材料费", 103},
        {u"主要材料费", 103},
        {u"不需安装设备", 104},
        {u"局领主材", 105},
        {u"需要安装设备", 106},
        {u"引进主材", 107},
        {u"主材费", 108},
        {u"技工费", 109},
        {u"普工费", 110},
        {u"引进需要安装设备", 115},
        {u"引进不需安装设备", 111},
        {u"建筑安装工程费", 112},
        {u"M", 112},
        {u"工程建设其它费", 113},
        {u"其它费", 113},
        {u"其他费", 113},
        {u"引进其它费", 114},
        {u"调遣人数", 116},
        {u"仪表费合计", 118},
        {u"仪表使用费", 118},
        {u"人工费", 121},
        {u"总工日", 201},
        {u"工程费", 218},
        {u"12.5", 12.5},
        {u"未知", 0},
        {u"m", 0}, // words compare exactly
    };
    for (const auto &[word, value] : cases)
        EXPECT_DOUBLE_EQ(doc.jsbl(QString::fromUtf16(word)), value)
            << QString::fromUtf16(word).toStdString();
}

// The two shares are side effects of the words 人工费 and 总工日, only when the divisor is not 0.
TEST_F(FeeFormula, SharesAreSetByTheirWords)
{
    // With every total still 0, the divisors of both shares are 0. Both shares therefore keep 0.5,
    // and 人工费 contributes 0.
    doc.jgfbl = 0.5;
    doc.jggrbl = 0.5;
    EXPECT_DOUBLE_EQ(doc.jsgs(u"人工费×5%"_s), 0);
    EXPECT_DOUBLE_EQ(doc.jsgs(u"人工费+10"_s), 10);
    EXPECT_DOUBLE_EQ(doc.jsgs(u"总工日×2"_s), 0);
    EXPECT_DOUBLE_EQ(doc.jgfbl, 0.5);
    EXPECT_DOUBLE_EQ(doc.jggrbl, 0.5);

    doc.hjz.set(Slot::SkilledFee, 600);   // 技工费
    doc.hjz.set(Slot::LabourFee, 900);    // 人工费
    doc.hjz.set(Slot::SkilledDays, 30.5); // 技工总工日
    doc.hjz.set(Slot::UnskilledDays, 70); // 普工总工日
    // 45 = 900×5%. jgfbl becomes 600/900 = 0.666…, rounded to 0.67.
    EXPECT_DOUBLE_EQ(doc.jsgs(u"人工费×5%"_s), 45);
    EXPECT_DOUBLE_EQ(doc.jgfbl, 0.67);
    // 100.5 = 30.5 + 70, and this sum is the divisor of jggrbl.
    EXPECT_DOUBLE_EQ(doc.jsgs(u"总工日"_s), 100.5);
    EXPECT_DOUBLE_EQ(doc.jggrbl, 0.3); // 30.5/100.5 = 0.3034…

    doc.hjz.set(Slot::SkilledFee, 1);
    doc.hjz.set(Slot::LabourFee, 8); // 0.125: half away from zero on the decimal digits
    // jsbl alone sets the share, without a formula around the word.
    doc.jsbl(u"人工费"_s);
    EXPECT_DOUBLE_EQ(doc.jgfbl, 0.13);
}

TEST_F(FeeFormula, JsblReadsProjectVariablesAndCableTotals)
{
    variable(u"T"_s, 4, u"120"_s);
    variable(u"T"_s, 16, u"8.5"_s);
    variable(u"T"_s, 14, u"12"_s);
    variable(u"T"_s, 25, u""_s);
    // The other project's T4 of 999, like its 9999 cable row, must not be read.
    variable(u"T"_s, 4, u"999"_s, QString::fromUtf16(kOtherProject));
    row(u"b4j"_s, u"名称"_s, u"光缆(小计)"_s, u"合计"_s, 1000.5);
    row(u"b4j"_s, u"名称"_s, u"电缆(小计)"_s, u"合计"_s, 200.25);
    row(u"b4j"_s, u"名称"_s, u"光缆(小计)"_s, u"合计"_s, 9999, QString::fromUtf16(kOtherProject));
    row(u"B4J_XY"_s, u"名称"_s, u"电缆(小计)"_s, u"合计"_s, 40);

    // 调遣运距 reads T4, 总吨位 reads T16, and both staffing words read T14. The empty T25 gives 0. 光电缆费
    // sums the project's two b4j subtotal rows: 1000.5 + 200.25 = 1200.75. 光电缆设备费 reads B4J_XY.
    const std::pair<const char16_t *, double> cases[] = {
        {u"调遣运距", 120},    {u"总吨位", 8.5},       {u"设计定员", 12},
        {u"新增定员人数", 12}, {u"生产准备费指标", 0}, {u"光电缆费", 1200.75},
        {u"光电缆设备费", 40},
    };
    for (const auto &[word, value] : cases)
        EXPECT_DOUBLE_EQ(doc.jsbl(QString::fromUtf16(word)), value)
            << QString::fromUtf16(word).toStdString();
    // The label for 生产准备费指标 is used in place of the empty variable, giving 12 × 300 = 3600.
    EXPECT_DOUBLE_EQ(doc.jsgs(u"新增定员人数×生产准备费指标"_s, {{u"生产准备费指标"_s, 300}}), 3600);
}

// Without an open project file every lookup counts as 0 and nothing fails.
TEST(FeeFormulaWithoutFile, LookupsCountAsZero)
{
    // create() is never called, so the document has no open project file.
    QTemporaryDir dir;
    store::ProcessState state{store::ProgramFolder(dir.path())};
    ScriptedPrompt prompt;
    budget::BudgetDocument doc(state, prompt);
    EXPECT_DOUBLE_EQ(doc.jsbl(u"调遣运距"_s), 0);
    EXPECT_DOUBLE_EQ(doc.jsgs(u"光电缆费+单位调遣费定额+2"_s), 2);
    doc.hjz.set(Slot::OwnerMaterials, 3);
    doc.jgfbl = 1;
    // loadhj still runs, and it zeroes both the slot and jgfbl.
    doc.loadhj();
    EXPECT_EQ(doc.hjz.get(Slot::OwnerMaterials), 0);
    EXPECT_EQ(doc.jgfbl, 0);
}

TEST_F(FeeFormula, LoadhjFillsEverySlotFromTheTotalsRows)
{
    const QString total = u"总计"_s;
    ASSERT_TRUE(
        project()
            .exec(u"INSERT INTO b3j (项目编号, 项目名称, 结算技工, 结算普工) VALUES (?, ?, ?, ?)"_s,
                  {QString::fromUtf16(kProject), total, 10.5, 20.25}));
    // Each totals row carries its slot number as its value, so a table read into the wrong slot
    // shows up. b3y fills slot 2 and b3b slot 18. b4j, B4j_BX, B4j_JL, B4j_XY and B4y_ZC fill
    // slots 3 to 7. B4y_BX and B4y fill 11 and 15, B2 fills 12 and B5j fills 13. B5Y's two columns
    // fill slots 14 and 22.
    row(u"b3y"_s, u"项目名称"_s, total, u"结算合价"_s, 2);
    row(u"b3b"_s, u"项目名称"_s, total, u"结算合价"_s, 18);
    row(u"b4j"_s, u"名称"_s, total, u"合计"_s, 3);
    row(u"B4j_BX"_s, u"名称"_s, total, u"合计"_s, 4);
    row(u"B4j_JL"_s, u"名称"_s, total, u"合计"_s, 5);
    row(u"B4j_XY"_s, u"名称"_s, total, u"合计"_s, 6);
    row(u"B4y_ZC"_s, u"名称"_s, total, u"合计"_s, 7);
    row(u"B4y_BX"_s, u"名称"_s, total, u"合计"_s, 11);
    row(u"B4y"_s, u"名称"_s, total, u"合计"_s, 15);
    row(u"B2"_s, u"sort"_s, u"2"_s, u"合计"_s, 99); // only sort 1 counts
    row(u"B2"_s, u"sort"_s, u"1"_s, u"合计"_s, 12);
    row(u"B5j"_s, u"费用名称"_s, total, u"合计"_s, 13);
    ASSERT_TRUE(project().exec(
        u"INSERT INTO B5Y (项目编号, 费用名称, 合计_折合人民币, 合计_外币) VALUES (?, ?, ?, ?)"_s,
        {QString::fromUtf16(kProject), total, 14, 22}));
    // Rows of another single project and rows that are not the 总计 row do not count.
    row(u"b3y"_s, u"项目名称"_s, total, u"结算合价"_s, 500, QString::fromUtf16(kOtherProject));
    row(u"b4j"_s, u"名称"_s, u"光缆(小计)"_s, u"合计"_s, 600);

    // Every slot starts at -1, so a slot loadhj did not write would show -1 instead of the
    // expected 0.
    for (int i = 0; i < budget::Totals::size; ++i)
        doc.hjz.set(budget::Slot(i), -1);
    doc.jgfbl = 0.4;
    doc.jggrbl = 0.6;
    doc.loadhj();

    std::array<double, budget::Totals::size> expected{};
    expected[0] = 10.5;
    expected[1] = 20.25;
    for (const int slot : {2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 18, 22})
        expected[static_cast<std::size_t>(slot)] = slot;
    for (int i = 0; i < budget::Totals::size; ++i)
        EXPECT_DOUBLE_EQ(doc.hjz.get(budget::Slot(i)), expected[std::size_t(i)]) << "slot " << i;
    // loadhj resets both shares to 0 as well.
    EXPECT_EQ(doc.jgfbl, 0);
    EXPECT_EQ(doc.jggrbl, 0);

    // A missing row leaves its slot 0.
    ASSERT_TRUE(project().exec(u"DELETE FROM b3y"_s));
    ASSERT_TRUE(project().exec(u"DELETE FROM B5Y"_s));
    // Reloading after two tables are emptied zeroes only their slots; the other tables are read
    // again.
    doc.loadhj();
    EXPECT_EQ(doc.hjz.get(Slot::MachineFee), 0);
    EXPECT_EQ(doc.hjz.get(Slot::ImportedOtherYuan), 0);
    EXPECT_EQ(doc.hjz.get(Slot::ImportedOtherForeign), 0);
    EXPECT_EQ(doc.hjz.get(Slot::ImportedInstall), 15);
    EXPECT_EQ(doc.hjz.get(Slot::DomesticMaterials), 3);
}

// One dispatch scenario: the inputs jsdq reads and the two slots it must write.
struct DispatchCase
{
    const char16_t *projectType;
    QList<double> labourDays; // skilled days of the b3j rows with mainsort 0
    const char16_t *distance; // T4; nullptr: no variable
    const char16_t *edition;
    double people;  // slot 16
    double unitFee; // slot 17
};

// The fee-rate rows carry parent×100 + bracket as their rate, so each slot names the row read.
// Bracket 99 rows compute n/100 (people) and n×2 (fee per person).
TEST_F(FeeFormula, JsdqReadsTheBracketRows)
{
    // Parents 429, 425 and 571 get brackets 1 to 15 in subindex2. Parent 427 gets brackets 0 to 22
    // in subindex. Each parent also gets a bracket 99 row whose formula replaces the rate.
    for (const int parent : {429, 425, 571}) {
        for (int bracket = 1; bracket <= 15; ++bracket) {
            if (parent == 571 && bracket == 7)
                continue; // a missing row
            feeRate(parent, u"subindex2"_s, bracket, parent * 100 + bracket);
        }
        feeRate(parent, u"subindex2"_s, 99, 0, u"n/100"_s);
    }
    for (int bracket = 0; bracket <= 22; ++bracket)
        feeRate(427, u"subindex"_s, bracket, 42700 + bracket);
    feeRate(427, u"subindex"_s, 99, 0, u"n*2"_s);

    // For 通信线路工程, 500 days read bracket 1 of parent 429, 520 days bracket 2 and 30000 bracket 15.
    // 30001 falls to bracket 99, where n/100 gives 300.01. Distances 30 and 35.4 read bracket 0 of
    // parent 427, while 36 and 40 read bracket 1 and 4400 reads bracket 22. 4401 falls to bracket
    // 99, where n×2 gives 8802. 设备安装工程 reads parent 425, and 通信管道工程 reads parent 571. With edition
    // 1, 30 km reads bracket 1; with edition 2 it reads bracket 0.
    const DispatchCase cases[] = {
        {u"通信线路工程", {520}, u"40", u"", 42902, 42701},
        {u"通信线路工程", {520}, u"30", u"", 42902, 42700},
        {u"通信线路工程", {500}, u"35", u"", 42901, 42700},
        {u"通信线路工程", {300.25, 200.25}, u"35.4", u"", 42901, 42700}, // 500.5 → 500 (halves to even)
        {u"通信线路工程", {300.75, 200.75}, u"36", u"", 42902, 42701}, // 501.5 → 502
        {u"通信线路工程", {400, 300, 1000}, u"200", u"", 42902, 42701}, // the third row has mainsort 1
        {u"通信线路工程", {}, nullptr, u"", 42901, 42700}, // no rows, no distance: 0 and 0
        {u"通信线路工程", {30000}, u"201", u"", 42915, 42702},
        {u"通信线路工程", {30001}, u"4400", u"", 300.01, 42722},
        {u"通信线路工程", {10000}, u"4401", u"", 42911, 8802},
        {u"通信线路工程", {1000}, u"30", u"1", 42902, 42701}, // 26 km in edition "1"
        {u"通信线路工程", {1000}, u"26", u"1", 42902, 42700},
        {u"通信线路工程", {1000}, u"30", u"2", 42902, 42700},
        {u"设备安装工程", {5000}, u"100", u"", 42506, 42701},
        {u"广电网络设备安装工程", {5001}, u"100", u"", 50.01, 42701}, // installation types stop at 5000
        {u"通信管道工程", {6500}, u"100", u"", 57108, 42701},
        {u"广电管道线路工程", {5500}, u"100", u"", 0, 42701}, // no row with that bracket
        {u"通信管道工程", {15000}, u"100", u"", 57112, 42701},
    };
    for (const DispatchCase &c : cases) {
        // Both tables are cleared for each case, so labour rows and variables from earlier cases
        // do not add up.
        ASSERT_TRUE(project().exec(u"DELETE FROM b3j"_s));
        ASSERT_TRUE(project().exec(u"DELETE FROM xtbl"_s));
        const bool rowsSplit = c.labourDays.size() == 3;
        for (qsizetype i = 0; i < c.labourDays.size(); ++i)
            labourDays(c.labourDays.at(i), rowsSplit && i == 2 ? 1 : 0);
        // Another project's 700 days are inserted each time and must not change the result.
        labourDays(700, 0, QString::fromUtf16(kOtherProject));
        variable(u"C"_s, 5, QString::fromUtf16(c.projectType));
        if (c.distance)
            variable(u"T"_s, 4, QString::fromUtf16(c.distance));
        // The edition text sets the library edition, which moves the distance brackets as the
        // edition cases show.
        m_state.libedition = store::editionFromText(QString::fromUtf16(c.edition)).value();
        // A -1 left in either slot would show that jsdq did not write it.
        doc.hjz.set(Slot::PeopleDispatched, -1);
        doc.hjz.set(Slot::UnitDispatchFee, -1);

        doc.jsdq();
        const std::string label = QString::fromUtf16(c.projectType).toStdString() + " "
                                  + (c.distance ? QString::fromUtf16(c.distance).toStdString()
                                                : "-");
        EXPECT_DOUBLE_EQ(doc.hjz.get(Slot::PeopleDispatched), c.people) << label;
        EXPECT_DOUBLE_EQ(doc.hjz.get(Slot::UnitDispatchFee), c.unitFee) << label;
    }
}

TEST_F(FeeFormula, JsdqLeavesTheSlotsForOtherProjectTypes)
{
    // Rates exist, but jsdq does not handle this project type. The preset values 7 and 8 survive,
    // even when reading 单位调遣费定额 runs the dispatch step.
    feeRate(429, u"subindex2"_s, 1, 3);
    feeRate(427, u"subindex"_s, 1, 500);
    variable(u"C"_s, 5, u"其他工程"_s);
    variable(u"T"_s, 4, u"100"_s);
    doc.hjz.set(Slot::PeopleDispatched, 7);
    doc.hjz.set(Slot::UnitDispatchFee, 8);
    EXPECT_DOUBLE_EQ(doc.jsbl(u"单位调遣费定额"_s), 8);
    EXPECT_DOUBLE_EQ(doc.hjz.get(Slot::PeopleDispatched), 7);
}

// 单位调遣费定额 refreshes both slots, so 调遣人数 named after it reads the new value.
TEST_F(FeeFormula, DispatchWordsReadTheRefreshedSlots)
{
    feeRate(429, u"subindex2"_s, 1, 3);
    feeRate(427, u"subindex"_s, 1, 500);
    feeRate(425, u"subindex2"_s, 99, 0, u"2*3"_s); // bracket 99 without "n": slot 16 stays 0
    variable(u"C"_s, 5, u"通信线路工程"_s);
    variable(u"T"_s, 4, u"100"_s);
    labourDays(100);
    // When 调遣人数 comes first, it reads slot 16 before any refresh, so the product is 0. In the
    // reverse order, the refresh writes 3 people (100 days, bracket 1 of parent 429) and 500 per
    // person (distance 100, bracket 1 of parent 427). That gives 500×3×2 = 3000.
    EXPECT_DOUBLE_EQ(doc.jsgs(u"调遣人数×单位调遣费定额×2"_s), 0);
    EXPECT_DOUBLE_EQ(doc.jsgs(u"单位调遣费定额×调遣人数×2"_s), 3000);

    // As 设备安装工程 with 6000 days, past the last installation bracket, jsdq reads the bracket 99 row
    // of parent 425. That row's formula has no n, so people is 0, while the fee stays 500.
    ASSERT_TRUE(project().exec(u"UPDATE xtbl SET 值=? WHERE 变量='C'"_s, {u"设备安装工程"_s}));
    ASSERT_TRUE(project().exec(u"UPDATE b3j SET 结算技工=6000"_s));
    doc.jsdq();
    EXPECT_DOUBLE_EQ(doc.hjz.get(Slot::PeopleDispatched), 0);
    EXPECT_DOUBLE_EQ(doc.hjz.get(Slot::UnitDispatchFee), 500);
}

} // namespace
