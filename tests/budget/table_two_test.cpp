#include "budget/table_two.h"
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::Slot;

class TableTwo : public test::BudgetFixture
{
protected:
    // A line of table two: sort, 序号, 费用名称, 依据和算法, OPTION and subsort (its parent's sort).
    qint64 line(int sort, const QString &number, const QString &name, const QString &formula,
                int option, int parentSort)
    {
        const std::optional<qint64> id = proj().insert(
            u"INSERT INTO B2 (项目编号, sort, 序号, 费用名称, 依据和算法, OPTION, subsort) "
            "VALUES ('010101', ?, ?, ?, ?, ?, ?)"_s,
            {sort, number, name, formula, option, parentSort});
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    double amount(qint64 id, const char *column = "合计")
    {
        return value(u"SELECT "_s + QString::fromUtf8(column) + u" FROM B2 WHERE id=?"_s, {id});
    }
};

// A heading before its children gets their new sum in the second pass, a heading without
// children is computed from its own formula, and the formulas that use the section totals see
// them as the second pass makes them.
TEST_F(TableTwo, TwoPassesOverNestedHeadings)
{
    const qint64 total = line(1, {}, u"建筑安装工程费"_s, u"一+二"_s, 0, 1);
    const qint64 direct = line(2, u"一"_s, u"直接费"_s, {}, 1, 1);
    const qint64 material = line(3, u"(一)"_s, u"材料"_s, u"100"_s, 2, 2);
    const qint64 machine = line(4, u"(二)"_s, u"机械"_s, u"50"_s, 2, 2);
    const qint64 indirect = line(5, u"二"_s, u"间接费"_s, u"一×10%"_s, 1, 1);
    const qint64 empty = line(6, u"三"_s, u"税金"_s, {}, 0, 1);
    ASSERT_TRUE(budget::sjfyb(doc(), budget::ParentLinks::TableTwo));
    EXPECT_EQ(value(u"SELECT base FROM B2 WHERE id=?"_s, {material}), direct);
    EXPECT_EQ(value(u"SELECT base FROM B2 WHERE id=?"_s, {direct}), total);

    doc().b2stale = true;
    ASSERT_TRUE(budget::jsb2(doc()));
    EXPECT_DOUBLE_EQ(amount(material), 100);
    EXPECT_DOUBLE_EQ(amount(machine), 50);
    EXPECT_DOUBLE_EQ(amount(direct), 150);
    EXPECT_DOUBLE_EQ(amount(indirect), 15);
    EXPECT_DOUBLE_EQ(amount(total), 165);
    EXPECT_DOUBLE_EQ(amount(empty), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ConstructionCost), 165);
    EXPECT_FALSE(doc().b2stale);
    EXPECT_TRUE(doc().b5stale);
}

// Labour lines: 人工费×5% on 1000 with share 0.35 gives 50, 17.50 and 32.50; a formula of
// skilled labour only goes into 技工费; one of both kinds is split by the share, not counted
// twice. The slots of table two: the first 主要材料费, 技工费, 人工费, and the 普工费 lines up
// to the first 非成建制普工费.
TEST_F(TableTwo, LabourSplitsAndSlots)
{
    doc().hjz.set(Slot::AntennaSkilled, 10);
    doc().hjz.set(Slot::AntennaUnskilled, 20);
    line(1, {}, u"技工费"_s, u"350"_s, 0, 1);
    line(2, {}, u"成建制普工费"_s, u"400"_s, 0, 1);
    line(3, {}, u"非成建制普工费"_s, u"250"_s, 0, 1);
    line(4, {}, u"普工费"_s, u"9999"_s, 0, 1);
    line(5, {}, u"人工费"_s, u"1000"_s, 0, 1);
    line(6, {}, u"主要材料费"_s, u"300"_s, 0, 1);
    line(7, {}, u"主要材料费"_s, u"700"_s, 0, 1);
    const qint64 labour = line(8, {}, u"工地器材搬运费"_s, u"人工费×5%"_s, 0, 1);
    const qint64 antennaSkilled = line(9, {}, u"技工增加费"_s, u"天馈线技工日×48"_s, 0, 1);
    const qint64 both = line(10, {}, u"冬雨季施工增加费"_s,
                             u"(天馈线技工日×48+天馈线普工日×19)×10%"_s, 0, 1);
    ASSERT_TRUE(budget::jsb2(doc()));

    EXPECT_DOUBLE_EQ(amount(labour), 50);
    EXPECT_DOUBLE_EQ(amount(labour, "技工费"), 17.5);
    EXPECT_DOUBLE_EQ(amount(labour, "普工费"), 32.5);
    EXPECT_DOUBLE_EQ(amount(antennaSkilled), 480);
    EXPECT_DOUBLE_EQ(amount(antennaSkilled, "技工费"), 480);
    EXPECT_DOUBLE_EQ(amount(antennaSkilled, "普工费"), 0);
    EXPECT_DOUBLE_EQ(amount(both), 86);
    EXPECT_DOUBLE_EQ(amount(both, "技工费"), 30.1); // 86 × 0.35
    EXPECT_DOUBLE_EQ(amount(both, "技工费") + amount(both, "普工费"), 86);

    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledFee), 350);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::UnskilledFee), 650);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::LabourFee), 1000);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::MainMaterialFee), 300);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ConstructionCost), 350);
}

// Table five's links: top-level lines under the 总计 line, the others under the line whose
// sort is their subsort; every single project's lines in the upgrade's pass.
TEST_F(TableTwo, TableFiveLinks)
{
    const auto b5 = [&](const QString &project, int sort, QVariant option, int parentSort) {
        const std::optional<qint64> id = proj().insert(
            u"INSERT INTO B5J (项目编号, sort, option, subsort, base) VALUES (?, ?, ?, ?, 77)"_s,
            {project, sort, option, parentSort});
        EXPECT_TRUE(id);
        return id.value_or(0);
    };
    const qint64 heading = b5(u"010101"_s, 2, QVariant(), 1);
    const qint64 child = b5(u"010101"_s, 3, 2, 2);
    const qint64 grandchild = b5(u"010101"_s, 4, 3, 3);
    const qint64 total = b5(u"010101"_s, 9, 0, 0);
    const qint64 other = b5(u"010102"_s, 1, QVariant(), 1);
    const qint64 otherTotal = b5(u"010102"_s, 5, 0, 0);
    const auto base = [&](qint64 id) {
        return qint64(value(u"SELECT base FROM B5J WHERE id=?"_s, {id}));
    };

    ASSERT_TRUE(budget::sjfyb(doc(), budget::ParentLinks::TableFive));
    EXPECT_EQ(base(heading), total);
    EXPECT_EQ(base(child), heading);
    EXPECT_EQ(base(grandchild), child);
    EXPECT_EQ(base(total), 0);
    EXPECT_EQ(base(other), 77); // another single project is left alone

    ASSERT_TRUE(budget::sjfyb(doc(), budget::ParentLinks::AllProjects));
    EXPECT_EQ(base(other), otherTotal);
}
