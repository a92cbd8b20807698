/*
 * Tests the table five and table one recalculations on fixture project '010101'. Each fixture
 * inserts raw lines through proj(). Each test seeds hjz slots and, for table five, runs sjfyb to
 * link children to parents before jsb5. It then reads columns back by row id and checks the slots
 * and the project cost in gcxx. Table five's figures feed Slot::OtherCosts, and table one reads
 * that slot together with the construction and equipment slots.
 */
#include "budget/table_five.h"
#include "budget/table_one.h"
#include "budget/table_two.h"
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::Slot;

// Lines are addressed by the id that insert returns, because several lines share a name or have
// none.
class TableFive : public test::BudgetFixture
{
protected:
    // A B5J line: sort, option (null for the top-level lines as generated), subsort (the parent's
    // sort; 1 top level, 0 the 总计 line), NEEDED, 备注, 数量, 单价, 合计.
    qint64 line(int sort, const QVariant &option, int parentSort, bool needed,
                const QString &formula = {}, const QVariant &quantity = {},
                const QVariant &price = {}, const QVariant &total = {})
    {
        const std::optional<qint64> id = proj().insert(
            u"INSERT INTO B5J (项目编号, sort, option, subsort, NEEDED, 备注, 数量, 单价, 合计) "
            "VALUES ('010101', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {sort, option, parentSort, needed ? 1 : 0, formula, quantity, price, total});
        // A failed insert is reported here but still returns 0, so the test goes on and its later
        // checks fail instead of crashing.
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    double total(qint64 id) { return value(u"SELECT 合计 FROM B5J WHERE id=?"_s, {id}); }
};

// Formula lines, quantity × price, hand-entered amounts, a heading's children, and the 总计
// line computed last although its top-level lines carry no option.
TEST_F(TableFive, LinesHeadingsAndTotal)
{
    doc().hjz.set(Slot::ConstructionCost, 1000);
    doc().hjz.set(Slot::DomesticInstall, 200);
    // The expected 18 is (1000 + 200) × 1.5 %, not 9 × 9, so a formula in 备注 takes precedence over
    // quantity × price.
    const qint64 formula = line(2, {}, 1, true, u"工程费×1.5%"_s, 9, 9);
    const qint64 priced = line(3, {}, 1, true, {}, 2, 150);
    const qint64 noPrice = line(4, {}, 1, true, {}, 2, {}, 77);
    const qint64 byHand = line(5, {}, 1, false, {}, {}, {}, 40);
    // Option 1 marks a heading; its children below carry option 2 and the heading's sort, 6, as
    // subsort.
    const qint64 heading = line(6, 1, 1, true);
    const qint64 child = line(7, 2, 6, true, {}, 1, 10);
    const qint64 handChild = line(8, 2, 6, false, {}, {}, {}, 5);
    // The 999 already stored is overwritten, so the 总计 line is always recomputed rather than kept.
    const qint64 grandTotal = line(9, 0, 0, true, {}, {}, {}, 999);
    ASSERT_TRUE(budget::sjfyb(doc(), budget::ParentLinks::TableFive));
    ASSERT_TRUE(budget::jsb5(doc()));

    EXPECT_DOUBLE_EQ(total(formula), 18);
    EXPECT_DOUBLE_EQ(total(priced), 300);
    EXPECT_DOUBLE_EQ(total(noPrice), 77);
    EXPECT_DOUBLE_EQ(total(byHand), 40);
    EXPECT_DOUBLE_EQ(total(child), 10);
    EXPECT_DOUBLE_EQ(total(handChild), 5);
    // The heading sums its children: 10 from 1 × 10 plus the hand-entered 5.
    EXPECT_DOUBLE_EQ(total(heading), 15);
    EXPECT_DOUBLE_EQ(total(grandTotal), 18 + 300 + 77 + 40 + 15);
    // 18 + 300 + 77 + 40 + 15 = 450: the top-level lines, with the heading counted once rather
    // than its children again.
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::OtherCosts), 450);
    // jsb5 leaves b5stale set; clearing it is not part of this step.
    EXPECT_TRUE(doc().b5stale);
}

// B5Y's 总计 line sums the cost lines in both currencies into slots 22 and 14; without cost
// lines it and the slots stay.
TEST_F(TableFive, ImportedTotals)
{
    ASSERT_TRUE(proj().exec(
        u"INSERT INTO B5Y (项目编号, 费用名称, SUBSORT, 合计_外币, 合计_折合人民币) VALUES "
        "('010101', '总计', 2, 1, 2)"_s));
    doc().hjz.set(Slot::ImportedOtherForeign, 3);
    doc().hjz.set(Slot::ImportedOtherYuan, 4);
    // With only the 总计 line present, its 1 and 2 and the slots' 3 and 4 are all left untouched.
    ASSERT_TRUE(budget::jsb52(doc()));
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计_外币 FROM B5Y WHERE SUBSORT=2"_s), 1);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedOtherForeign), 3);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedOtherYuan), 4);

    ASSERT_TRUE(proj().exec(
        u"INSERT INTO B5Y (项目编号, 费用名称, SUBSORT, 合计_外币, 合计_折合人民币) VALUES "
        "('010101', '培训费', 1, 100, 650), ('010101', '专利费', 1, 20, 130)"_s));
    ASSERT_TRUE(budget::jsb52(doc()));
    // 100 + 20 = 120 foreign and 650 + 130 = 780 yuan, taken from the SUBSORT 1 lines.
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计_外币 FROM B5Y WHERE SUBSORT=2"_s), 120);
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计_折合人民币 FROM B5Y WHERE SUBSORT=2"_s), 780);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedOtherForeign), 120);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedOtherYuan), 780);
}

class TableOne : public test::BudgetFixture
{
protected:
    // A b1 line: code, name, automatic, RecType, subsort (the subtotal it is added into).
    qint64 line(int sort, const QString &code, const QString &name, bool automatic = true,
                int recType = 0, int subsort = 0)
    {
        const std::optional<qint64> id = proj().insert(
            u"INSERT INTO B1 (项目编号, sort, 表编号, 工程或费用名称, auto, RecType, subsort) "
            "VALUES ('010101', ?, ?, ?, ?, ?, ?)"_s,
            {sort, code, name, automatic ? 1 : 0, recType, subsort});
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    double amount(qint64 id, const QString &column)
    {
        return value(u"SELECT "_s + column + u" FROM B1 WHERE id=?"_s, {id});
    }
    double yuan(qint64 id) { return amount(id, u"总价值_人民币"_s); }
};

// Codes with factors, bracketed formulas, the discount, hand-entered lines, the currency and
// the chain of subtotals into 总计 and the project tree.
TEST_F(TableOne, LinesSubtotalsAndProjectCost)
{
    doc().hjz.set(Slot::ConstructionCost, 1000);
    doc().hjz.set(Slot::DomesticInstall, 200);
    doc().hjz.set(Slot::ImportedInstall, 70);
    doc().hjz.set(Slot::DomesticNoInstall, 40);
    doc().hjz.set(Slot::OtherCosts, 300);
    doc().exrate = 6.5;
    // 1000 × 0.5 = 500; subsort 2 makes this line count toward the 工程费 line, which has RecType 2.
    const qint64 half = line(1, u"B2*0.5"_s, u"建筑安装工程费"_s, true, 0, 2);
    // The factor x is not a number, so the whole 1000 is taken. Subsort 0 keeps this line out of
    // every subtotal.
    const qint64 notANumber = line(2, u"B2*x"_s, u"建筑安装工程费"_s);
    // The lower-case code still matches B4J_XY and gives 200.
    const qint64 lower = line(3, u"b4j_xy"_s, u"需要安装的设备"_s, true, 0, 2);
    const qint64 imported = line(4, u"B4Y_XY"_s, u"引进需要安装的设备"_s, true, 0, 2);
    // 500 + 200 + 70 = 770, the subsort 2 lines only.
    const qint64 works = line(5, {}, u"工程费"_s, true, 2, 3);
    const qint64 other = line(6, u"B5J"_s, u"其他费用"_s, true, 0, 3);
    // 770 + 300 = 1070, the subsort 3 lines: 工程费 and the other costs.
    const qint64 both = line(7, {}, u"工程费+其他费"_s, true, 3, 4);
    const qint64 contingency = line(8, {}, u"预备费[(工程费+其他费)×3%]"_s, true, 0, 4);
    const qint64 interest = line(9, {}, u"建设期利息[(工程费+其他费)×0%]"_s, true, 0, 4);
    // 1200 × 1 % = 12, taking 工程费 as 1000 + 200 from the slots, not as the 770 above.
    const qint64 contract = line(10, {}, u"施工项目承包费[工程费×1%]"_s, true, 0, 4);
    // -0.05 is applied per column to the slots: 1000 gives -50, 200 gives -10 and 300 gives -15,
    // for -75 in all.
    const qint64 discount = line(11, u"折扣*-0.05"_s, u"折扣"_s, true, 0, 4);
    const qint64 byHand = line(12, {}, u"手工费用"_s, false, 0, 4);
    // A hand-entered line keeps its columns, and its yuan total is their sum, 10 + 20 = 30.
    ASSERT_TRUE(proj().exec(u"UPDATE B1 SET 建筑工程=10, 其他费用=20 WHERE id=?"_s, {byHand}));
    const qint64 grand = line(13, {}, u"总计"_s, true, 4, 0);
    // Subsort 5 sends this line to the RecType 5 line, 不需安装设备合计, and not into 总计.
    const qint64 noInstall = line(14, u"B4J_BX"_s, u"不需安装的设备"_s, true, 0, 5);
    const qint64 apart = line(15, {}, u"不需安装设备合计"_s, true, 5, 0);
    ASSERT_TRUE(budget::jsb1(doc()));

    EXPECT_DOUBLE_EQ(amount(half, u"安装工程"_s), 500);
    EXPECT_DOUBLE_EQ(amount(notANumber, u"安装工程"_s), 1000);
    EXPECT_DOUBLE_EQ(amount(lower, u"需要安装的设备"_s), 200);
    EXPECT_DOUBLE_EQ(amount(imported, u"需要安装的设备"_s), 70);
    EXPECT_DOUBLE_EQ(yuan(works), 770);
    EXPECT_DOUBLE_EQ(amount(other, u"其他费用"_s), 300);
    EXPECT_DOUBLE_EQ(yuan(both), 1070);
    EXPECT_DOUBLE_EQ(amount(contingency, u"预备费"_s), 45); // (1000 + 200 + 300) × 3 %
    EXPECT_DOUBLE_EQ(amount(interest, u"预备费"_s), 0);
    EXPECT_DOUBLE_EQ(amount(contract, u"其他费用"_s), 12);
    EXPECT_DOUBLE_EQ(amount(discount, u"安装工程"_s), -50);
    EXPECT_DOUBLE_EQ(amount(discount, u"需要安装的设备"_s), -10);
    EXPECT_DOUBLE_EQ(amount(discount, u"其他费用"_s), -15);
    EXPECT_DOUBLE_EQ(yuan(discount), -75);
    EXPECT_DOUBLE_EQ(yuan(byHand), 30);
    // 1070 + 45 + 0 + 12 - 75 + 30 = 1082, which also becomes the project's 造价 in gcxx.
    EXPECT_DOUBLE_EQ(yuan(grand), 1070 + 45 + 0 + 12 - 75 + 30);
    EXPECT_DOUBLE_EQ(amount(grand, u"预备费"_s), 45);
    EXPECT_DOUBLE_EQ(yuan(apart), 40);
    // The foreign amount is the yuan amount divided by exrate.
    EXPECT_DOUBLE_EQ(amount(noInstall, u"总价值_外币"_s), 40 / 6.5);
    EXPECT_NEAR(amount(grand, u"总价值_外币"_s), 1082 / 6.5, 1e-9);
    EXPECT_DOUBLE_EQ(value(u"SELECT 造价 FROM gcxx WHERE 项目编号='010101'"_s), 1082);
    EXPECT_DOUBLE_EQ(*budget::tableOneTotal(proj(), u"010101"_s), 1082);
    EXPECT_FALSE(doc().b5stale);
}

// Currency: 650 yuan at 6.5 is 100; without a rate nothing. A single project without lines
// changes nothing, not even its cost in the tree.
TEST_F(TableOne, CurrencyAndEmptyTable)
{
    // Seeds a cost so the next check can show that an empty table leaves it unchanged.
    ASSERT_TRUE(proj().exec(u"UPDATE gcxx SET 造价=123"_s));
    ASSERT_TRUE(budget::jsb1(doc()));
    EXPECT_DOUBLE_EQ(value(u"SELECT 造价 FROM gcxx WHERE 项目编号='010101'"_s), 123);
    // With no lines, tableOneTotal yields an empty result rather than 0.
    EXPECT_FALSE(budget::tableOneTotal(proj(), u"010101"_s));

    const qint64 id = line(1, u"B2"_s, u"建筑安装工程费"_s);
    doc().hjz.set(Slot::ConstructionCost, 650);
    // A rate of 0 gives a foreign amount of 0 instead of dividing by zero.
    for (const auto &[rate, foreign] : {std::pair{6.5, 100.0}, {0.0, 0.0}}) {
        doc().exrate = rate;
        ASSERT_TRUE(budget::jsb1(doc()));
        EXPECT_DOUBLE_EQ(amount(id, u"总价值_外币"_s), foreign) << rate;
    }
}
