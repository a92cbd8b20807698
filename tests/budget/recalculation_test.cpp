// The pending and the whole recalculation, 造价计算 as one unit, and the worked example of
// docs/worked_example.md computed through the whole chain.

#include "base/prompt.h"
#include "budget/recalculation.h"
#include "budget/table_one.h"
#include "budget/table_two.h"
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::Slot;

namespace {

// Cancels 造价计算 before the step numbered `at` (from 0).
class CancelAt : public Progress
{
public:
    explicit CancelAt(int at)
        : m_at(at)
    {
    }
    void setValue(int value) override { m_value = value; }
    bool isCanceled() const override { return m_value + 1 >= m_at; }

private:
    int m_at;
    int m_value = -1;
};

} // namespace

class Recalculation : public test::BudgetFixture
{
protected:
    void run(const QString &statement, const QVariantList &params = {})
    {
        ASSERT_TRUE(proj().exec(statement, params)) << statement.toStdString();
    }
    // The rows a recalculation of table three needs besides the quota rows: 小计, 合计, 总计.
    void tableThreeTotals()
    {
        addRow(1, 2, 0, 0);
        addRow(2, 3, 0, 0);
        addRow(3, 4, 0, 0);
    }
    // Table two: sort, 序号, 费用名称, 依据和算法, OPTION, parent's sort.
    void b2(int sort, const QString &number, const QString &name, const QString &formula,
            int option, int parent)
    {
        run(u"INSERT INTO B2 (项目编号, sort, 序号, 费用名称, 依据和算法, OPTION, subsort) "
            "VALUES ('010101', ?, ?, ?, ?, ?, ?)"_s,
            {sort, number, name, formula, option, parent});
    }
    // Table five: sort, 费用名称, option, parent's sort, NEEDED, 备注, 数量, 单价, 合计.
    void b5(int sort, const QString &name, const QVariant &option, int parent, bool needed,
            const QString &formula = {}, const QVariant &quantity = {}, const QVariant &price = {},
            const QVariant &total = {})
    {
        run(u"INSERT INTO B5J (项目编号, sort, 费用名称, option, subsort, NEEDED, 备注, 数量, 单价, 合计) "
            "VALUES ('010101', ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {sort, name, option, parent, needed ? 1 : 0, formula, quantity, price, total});
    }
    // Table one: sort, 表编号, 工程或费用名称, RecType, subsort.
    void b1(int sort, const QString &code, const QString &name, int recType, int subsort)
    {
        run(u"INSERT INTO B1 (项目编号, sort, 表编号, 工程或费用名称, RecType, subsort, auto) "
            "VALUES ('010101', ?, ?, ?, ?, ?, 1)"_s,
            {sort, code, name, recType, subsort});
    }
    // A material fee line of yfset.
    void fee(const QString &name, double rate, const QString &cls, const QString &source,
             int subsort)
    {
        run(u"INSERT INTO yfset (项目编号, 费用名称, 费率, 材料类别, 来源, subsort, 是否) "
            "VALUES ('010101', ?, ?, ?, ?, ?, 1)"_s,
            {name, rate, cls, source, subsort});
    }
    double b2Total(const QString &name)
    {
        return value(u"SELECT 合计 FROM B2 WHERE 费用名称=?"_s, {name});
    }
    // A small state of tables two and one that the pending recalculation works on.
    void smallTables()
    {
        b2(1, {}, u"建筑安装工程费"_s, u"100"_s, 0, 1);
        b1(1, u"B2"_s, u"建筑安装工程费"_s, 0, 4);
        b1(2, {}, u"总计"_s, 4, 0);
    }
};

// With only b5stale nothing is recomputed; with b2stale tables two, five and one are, and every
// flag is clear afterwards.
TEST_F(Recalculation, PendingWorkFollowsTheFlags)
{
    smallTables();
    doc().b5stale = true;
    ASSERT_TRUE(budget::zjs(doc()));
    EXPECT_DOUBLE_EQ(b2Total(u"建筑安装工程费"_s), 0);
    EXPECT_TRUE(doc().b5stale);

    doc().b2stale = true;
    ASSERT_TRUE(budget::zjs(doc()));
    EXPECT_DOUBLE_EQ(b2Total(u"建筑安装工程费"_s), 100);
    EXPECT_DOUBLE_EQ(value(u"SELECT 造价 FROM gcxx WHERE 项目编号='010101'"_s), 100);
    EXPECT_FALSE(doc().jxstale || doc().clstale || doc().b2stale || doc().b5stale);
}

// Materials changed without anything else pending (a detail row's price): gathering them
// recomputes table four, which makes tables two, five and one due in the same run.
TEST_F(Recalculation, PendingMaterialsCarryOnIntoTablesTwoFiveAndOne)
{
    smallTables();
    doc().clstale = true;
    ASSERT_TRUE(budget::zjs(doc()));
    EXPECT_DOUBLE_EQ(b2Total(u"建筑安装工程费"_s), 100);
    EXPECT_DOUBLE_EQ(value(u"SELECT 造价 FROM gcxx WHERE 项目编号='010101'"_s), 100);
    EXPECT_FALSE(doc().jxstale || doc().clstale || doc().b2stale || doc().b5stale);
}

// 造价计算 is one unit: cancelled between steps, failing in a late step, or failing to read the
// library (the dispatch figures of a fee line), it leaves the file, the totals and the flags as
// they were, and says why.
TEST_F(Recalculation, CancelledOrFailedLeavesEverythingAsItWas)
{
    smallTables();
    b2(2, {}, u"施工队伍调遣费"_s, u"单位调遣费定额×2"_s, 0, 1);
    run(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'C', 5, '通信线路工程')"_s);
    doc().b2stale = true;
    doc().hjz.set(Slot::ConstructionCost, 7);
    struct Case
    {
        const char *what;
        int cancelAt;   // 0: not cancelled
        QString broken; // a statement that breaks the project file or the library
        ErrorKind kind;
    };
    const Case cases[] = {
        {"cancelled before table one", 7, {}, ErrorKind::Cancelled},
        {"the library cannot be read", 0, u"lib:ALTER TABLE feilv RENAME TO feilv_gone"_s,
         ErrorKind::Library},
        {"table five fails", 0, u"ALTER TABLE B5J RENAME TO B5J_gone"_s, ErrorKind::Storage},
    };
    for (const Case &c : cases) {
        if (c.broken.startsWith(u"lib:"_s)) {
            ASSERT_TRUE(lib().exec(c.broken.mid(4)));
        } else if (!c.broken.isEmpty()) {
            run(c.broken);
        }
        CancelAt progress(c.cancelAt ? c.cancelAt : 1000);
        const Result<void> done = budget::recalculate(doc(), progress);
        ASSERT_FALSE(done) << c.what;
        EXPECT_EQ(done.errorKind(), c.kind) << c.what << ": " << done.error().toStdString();
        EXPECT_FALSE(done.error().isEmpty()) << c.what;
        EXPECT_EQ(proj().scalar(u"SELECT count(*) FROM B2 WHERE 合计 IS NOT NULL"_s).toInt(), 0)
            << c.what;
        EXPECT_EQ(proj().scalar(u"SELECT 造价 FROM gcxx WHERE 项目编号='010101'"_s).isNull(), true)
            << c.what;
        EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ConstructionCost), 7) << c.what;
        EXPECT_TRUE(doc().b2stale) << c.what;
        EXPECT_FALSE(proj().inTransaction()) << c.what;
        if (c.broken.startsWith(u"lib:"_s)) {
            ASSERT_TRUE(lib().exec(u"ALTER TABLE feilv_gone RENAME TO feilv"_s));
        }
    }
}

// The whole recalculation settles every machine line, hand-entered ones included: 2 × 1.5
// shifts at 100; a line without a price keeps its amount.
TEST_F(Recalculation, MachineLinesAreSettled)
{
    run(u"INSERT INTO b3y (项目编号, 机械名称, 数量, 单位数量, 单位单价, 结算合价, subsort, auto) VALUES "
        "('010101', '手工机械', 2, 1.5, 100, 0, 1, 0), ('010101', '无单价', 2, 1, NULL, 55, 1, 0), "
        "('010101', '总计', NULL, NULL, NULL, NULL, 6, 1)"_s);
    ASSERT_TRUE(budget::jsall(doc()));
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算数量 FROM b3y WHERE 机械名称='手工机械'"_s), 3);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE 机械名称='手工机械'"_s), 300);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE 机械名称='无单价'"_s), 55);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::MachineFee), 355);
}

// The worked example of docs/worked_example.md: one single project through 表三 → 表四 → 表二
// → 表五 → 表一 by 造价计算, each figure as the example computes it by hand.
TEST_F(Recalculation, WorkedExample)
{
    ASSERT_NE(enter(u"TXL2-001"_s, u"10"_s).id, 0);
    ASSERT_NE(enter(u"TXL1-005"_s, u"4"_s).id, 0);
    tableThreeTotals();

    const QString optical = u"光缆"_s, cement = u"水泥及水泥制品"_s, own = u"自购主材"_s;
    fee(u"光缆(小计)"_s, 1, optical, u"0"_s, 2);
    fee(u"光缆运杂费"_s, 1, optical, own, 3);
    fee(u"水泥及水泥制品(小计)"_s, 1, cement, u"0"_s, 2);
    fee(u"水泥及水泥制品运杂费"_s, 10, cement, own, 3);
    fee(u"分类小计"_s, 1, u"小计"_s, own, 4);
    fee(u"运输保险费"_s, 0.1, u"小计"_s, own, 5);
    fee(u"采购及保管费"_s, 1.1, u"小计"_s, own, 5);
    fee(u"合计"_s, 1, u"小计"_s, own, 6);
    fee(u"总计"_s, 1, u"小计"_s, own, 7);

    b2(1, {}, u"建筑安装工程费"_s, u"一+二+三+四"_s, 0, 1);
    b2(2, u"一"_s, u"直接费"_s, {}, 1, 1);
    b2(3, u"(一)"_s, u"直接工程费"_s, {}, 2, 2);
    b2(4, u"1"_s, u"人工费"_s, {}, 3, 3);
    b2(5, u"(1)"_s, u"技工费"_s, u"技工总工日×48"_s, 4, 4);
    b2(6, u"(2)"_s, u"普工费"_s, u"普工总工日×19"_s, 4, 4);
    b2(7, u"2"_s, u"材料费"_s, {}, 3, 3);
    b2(8, u"(1)"_s, u"主要材料费"_s, u"国内主材"_s, 4, 7);
    b2(9, u"(2)"_s, u"辅助材料费"_s, u"主要材料费×3%"_s, 4, 7);
    b2(10, u"3"_s, u"机械使用费"_s, u"机械费"_s, 3, 3);
    b2(11, u"4"_s, u"仪表使用费"_s, u"仪表费合计"_s, 3, 3);
    b2(12, u"(二)"_s, u"措施费"_s, {}, 2, 2);
    b2(13, u"1"_s, u"环境保护费"_s, u"人工费×1.5%"_s, 3, 12);
    b2(14, u"2"_s, u"工地器材搬运费"_s, u"人工费×5%"_s, 3, 12);
    b2(15, u"二"_s, u"间接费"_s, {}, 1, 1);
    b2(16, u"(一)"_s, u"规费"_s, {}, 2, 15);
    b2(17, u"1"_s, u"社会保障费"_s, u"人工费×26.81%"_s, 3, 16);
    b2(18, u"(二)"_s, u"企业管理费"_s, u"人工费×30%"_s, 2, 15);
    b2(19, u"三"_s, u"利润"_s, u"人工费×30%"_s, 1, 1);
    b2(20, u"四"_s, u"税金"_s, u"(一+二+三)×3.41%"_s, 1, 1);
    ASSERT_TRUE(budget::sjfyb(doc(), budget::ParentLinks::TableTwo));

    b5(1, u"建设用地及综合赔补费"_s, {}, 1, false, {}, {}, {}, 500);
    b5(2, u"建设单位管理费"_s, {}, 1, true, u"工程费×1.5%"_s);
    b5(3, u"勘察设计费"_s, 1, 1, true);
    b5(4, u"勘察费"_s, 2, 3, true, {}, 1, 2000);
    b5(5, u"设计费"_s, 2, 3, true, u"建筑安装工程费×4.5%"_s);
    b5(6, u"安全生产费"_s, {}, 1, true, u"建筑安装工程费×1.5%"_s);
    b5(9, u"总计"_s, 0, 0, true);
    ASSERT_TRUE(budget::sjfyb(doc(), budget::ParentLinks::TableFive));

    b1(1, u"B2"_s, u"建筑安装工程费"_s, 0, 2);
    b1(2, u"B4J_XY"_s, u"需要安装的设备"_s, 0, 2);
    b1(3, {}, u"工程费"_s, 2, 3);
    b1(4, u"B5J"_s, u"工程建设其他费"_s, 0, 3);
    b1(5, {}, u"合计"_s, 3, 4);
    b1(6, {}, u"预备费[(工程费+其他费)×3%]"_s, 0, 4);
    b1(7, {}, u"总计"_s, 4, 0);

    Progress quiet;
    ASSERT_TRUE(budget::recalculate(doc(), quiet));

    // 表三
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), 29);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::UnskilledDays), 12);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::MachineFee), 3000);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::InstrumentFee), 300);
    // 表四
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b4 WHERE 材料编号='M001'"_s), 10.15);
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计 FROM B4J WHERE 名称='合计'"_s), 45.25);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 465.55);
    // 表二
    EXPECT_DOUBLE_EQ(b2Total(u"人工费"_s), 1620);
    EXPECT_DOUBLE_EQ(b2Total(u"材料费"_s), 479.52);
    EXPECT_DOUBLE_EQ(b2Total(u"直接费"_s), 5504.82);
    EXPECT_DOUBLE_EQ(value(u"SELECT 技工费 FROM B2 WHERE 费用名称='环境保护费'"_s), 20.9);
    EXPECT_DOUBLE_EQ(b2Total(u"间接费"_s), 920.32);
    EXPECT_DOUBLE_EQ(b2Total(u"税金"_s), 235.67);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ConstructionCost), 7146.81);
    // 表五
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计 FROM B5J WHERE 费用名称='勘察设计费'"_s), 2321.61);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::OtherCosts), 3036.01);
    // 表一
    EXPECT_DOUBLE_EQ(value(u"SELECT 总价值_人民币 FROM B1 WHERE 工程或费用名称 LIKE '预备费%'"_s),
                     305.48);
    EXPECT_DOUBLE_EQ(*budget::tableOneTotal(proj(), u"010101"_s), 10488.30);
    EXPECT_DOUBLE_EQ(value(u"SELECT 造价 FROM gcxx WHERE 项目编号='010101'"_s), 10488.30);
    EXPECT_FALSE(doc().jxstale || doc().clstale || doc().b2stale || doc().b5stale);

    // A second 造价计算 finds everything in place: the same figures.
    ASSERT_TRUE(budget::recalculate(doc(), quiet));
    EXPECT_DOUBLE_EQ(*budget::tableOneTotal(proj(), u"010101"_s), 10488.30);
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J"_s), 11);
}
