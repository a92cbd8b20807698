#include "budget/table_four.h"
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::Slot;

namespace {

const QString kSteel = u"钢材及其它"_s;
const QString kOptical = u"光缆"_s;
const QString kOwn = u"自购主材"_s;

} // namespace

class TableFour : public test::BudgetFixture
{
protected:
    // A quota row of table three with its quantity.
    qint64 quota(double quantity)
    {
        const std::optional<qint64> id = proj().insert(
            u"INSERT INTO b3j (项目编号, 定额编号, 数量) VALUES ('010101', 'TXL2-001', ?)"_s,
            {quantity});
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    // A material detail row of quota row `bh`.
    void detail(qint64 bh, const QString &code, double quantity, double factor = 1,
                const QString &cls = kSteel, const QString &source = kOwn, double price = 10)
    {
        EXPECT_TRUE(proj().exec(
            u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 规格程式, 单位, 单价, 数量, "
            "系数, 类别, 来源, 输出) VALUES (?, '010101', ?, ?, 'S', '个', ?, ?, ?, ?, ?, 0)"_s,
            {bh, code, QString(u"材料"_s + code), price, quantity, factor, cls, source}));
    }
    // A fee line of yfset.
    void fee(const QString &name, double rate, const QString &cls, const QString &source,
             int subsort, bool charged = true)
    {
        EXPECT_TRUE(
            proj().exec(u"INSERT INTO yfset (项目编号, 费用名称, 费率, 材料类别, 来源, subsort, 是否) "
                        "VALUES ('010101', ?, ?, ?, ?, ?, ?)"_s,
                        {name, rate, cls, source, subsort, charged ? 1 : 0}));
    }
    // The closing lines of own purchase: 合计 and 总计.
    void closingLines(const QString &source = kOwn)
    {
        fee(u"合计"_s, 1, u"小计"_s, source, 6);
        fee(u"总计"_s, 1, u"小计"_s, source, 7);
    }
    void variable(int number, const QString &value)
    {
        EXPECT_TRUE(
            proj().exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'K', ?, ?)"_s,
                        {number, value}));
    }
    double column(const QString &table, const QString &column, const QString &where,
                  const QVariantList &params = {})
    {
        return value(u"SELECT "_s + column + u" FROM "_s + table
                         + u" WHERE 项目编号='010101' AND "_s + where,
                     params);
    }
    int count(const QString &table, const QString &where = u"1=1"_s, const QVariantList &params = {})
    {
        return int(column(table, u"count(*)"_s, where, params));
    }
    QString sourceOf(const QString &code)
    {
        return proj().scalar(u"SELECT SOURCE FROM b4 WHERE 材料编号=?"_s, {code}).toString();
    }
};

// Two quota items share a material: 2 × 1 × 10 + 0.5 × 1.2 × 5 = 23 in b4 and in its table.
TEST_F(TableFour, SharedMaterialIsSummedOverTheDetailRows)
{
    detail(quota(10), u"M1"_s, 2);
    detail(quota(5), u"M1"_s, 0.5, 1.2);
    doc().clstale = true;
    ASSERT_TRUE(budget::rcj(doc()));

    EXPECT_DOUBLE_EQ(column(u"b4"_s, u"数量"_s, u"材料编号='M1'"_s), 23);
    EXPECT_DOUBLE_EQ(column(u"b4"_s, u"合计"_s, u"材料编号='M1'"_s), 230);
    EXPECT_EQ(proj()
                  .scalar(u"SELECT 序号 || '/' || sort || '/' || auto || '/' || TYPE FROM b4"_s)
                  .toString(),
              u"1/1.0/1/钢材及其它"_s);
    EXPECT_DOUBLE_EQ(column(u"B4J"_s, u"数量"_s, u"材料编号='M1'"_s), 23);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 230);
    EXPECT_FALSE(doc().clstale);
    EXPECT_TRUE(doc().b2stale);

    // Run again: updated in place, nothing doubled.
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_EQ(count(u"b4"_s), 1);
    EXPECT_EQ(count(u"B4J"_s), 1);
}

// A material entered by hand in b4 keeps its quantity; its copy in the table follows b4.
TEST_F(TableFour, HandEnteredRowKeepsItsQuantity)
{
    detail(quota(10), u"M1"_s, 2);
    ASSERT_TRUE(proj().exec(
        u"INSERT INTO b4 (项目编号, 材料编号, 名称, 单价, 数量, 合计, TYPE, SOURCE, auto, sort) "
        "VALUES ('010101', 'M1', '手工材料', 10, 7, 70, ?, ?, 0, 1)"_s,
        {kSteel, kOwn}));
    ASSERT_TRUE(
        proj().exec(u"INSERT INTO B4J (项目编号, 材料编号, 名称, 单价, 数量, 合计, TYPE, SOURCE, auto) "
                    "VALUES ('010101', 'M1', '手工材料', 10, 99, 990, ?, ?, 0)"_s,
                    {kSteel, kOwn}));
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_DOUBLE_EQ(column(u"b4"_s, u"数量"_s, u"材料编号='M1'"_s), 7);
    EXPECT_EQ(count(u"b4"_s), 1);
    EXPECT_DOUBLE_EQ(column(u"B4J"_s, u"数量"_s, u"材料编号='M1'"_s), 7);
    EXPECT_EQ(count(u"B4J"_s), 1);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 70);
}

// K34: no automatic rows at all; K38: automatic rows made again from the detail rows.
TEST_F(TableFour, HandEnteredAndRebuiltMaterials)
{
    struct Case
    {
        int variable;
        int autoRows;         // automatic rows of b4 afterwards
        const char16_t *name; // the automatic row's name afterwards
    };
    const Case cases[] = {
        {0, 1, u"改过的名称"}, // updated in place: the edited name stays
        {34, 0, nullptr},
        {38, 1, u"材料M1"}, // made again from the detail row
    };
    for (const Case &c : cases) {
        for (const QString &table : {u"b4"_s, u"B4J"_s, u"hlb"_s, u"b3j"_s, u"xtbl"_s})
            ASSERT_TRUE(proj().exec(u"DELETE FROM "_s + table));
        detail(quota(10), u"M1"_s, 2);
        if (c.variable)
            variable(c.variable, u"1"_s);
        ASSERT_TRUE(
            proj().exec(u"INSERT INTO b4 (项目编号, 材料编号, 名称, 单价, 数量, TYPE, SOURCE, auto) "
                        "VALUES ('010101', 'M1', '改过的名称', 10, 1, ?, ?, 1), "
                        "('010101', 'H1', '手工', 5, 3, ?, ?, 0)"_s,
                        {kSteel, kOwn, kSteel, kOwn}));
        ASSERT_TRUE(budget::rcj(doc()));
        EXPECT_EQ(count(u"b4"_s, u"auto=1"_s), c.autoRows) << c.variable;
        EXPECT_EQ(count(u"b4"_s, u"auto=0"_s), 1) << c.variable;
        EXPECT_EQ(count(u"B4J"_s, u"auto=1 AND subsort=1"_s), c.autoRows) << c.variable;
        if (c.name) {
            EXPECT_EQ(proj().scalar(u"SELECT 名称 FROM b4 WHERE auto=1"_s).toString(),
                      QString::fromUtf16(c.name));
            EXPECT_DOUBLE_EQ(column(u"b4"_s, u"数量"_s, u"auto=1"_s), 20);
        }
    }
}

// The cable source follows K29 and K40 for cables bought in; reused and imported cables keep
// theirs, and a cable gathered for the first time arrives in its table at once.
TEST_F(TableFour, CableSourceFollowsTheCableSettings)
{
    const qint64 row = quota(10);
    detail(row, u"C1"_s, 1, 1, kOptical, kOwn);
    detail(row, u"C2"_s, 1, 1, u"电缆"_s, u"局领主材"_s);
    detail(row, u"C3"_s, 1, 1, kOptical, u"利旧主材"_s);
    detail(row, u"C4"_s, 1, 1, kOptical, u"引进主材"_s);
    detail(row, u"S1"_s, 1, 1, kSteel, kOwn);
    doc().cableequip = true; // K29
    ASSERT_TRUE(budget::rcj(doc()));

    EXPECT_EQ(sourceOf(u"C1"_s), u"需要安装设备"_s);
    EXPECT_EQ(sourceOf(u"C2"_s), u"需要安装设备"_s);
    EXPECT_EQ(sourceOf(u"C3"_s), u"利旧主材"_s);
    EXPECT_EQ(sourceOf(u"C4"_s), u"引进主材"_s);
    EXPECT_EQ(sourceOf(u"S1"_s), kOwn);
    EXPECT_EQ(count(u"B4J_XY"_s, u"材料编号 IN ('C1', 'C2')"_s), 2);
    EXPECT_EQ(count(u"B4J_JL"_s), 0);
    EXPECT_EQ(count(u"B4Y_ZC"_s, u"材料编号='C4'"_s), 1);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticInstall), 200);

    // Switching to owner supply (K40) moves the bought-in cables on.
    doc().cableequip = false;
    doc().cablesupplied = true;
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_EQ(count(u"B4J_JL"_s, u"材料编号 IN ('C1', 'C2')"_s), 2);
    EXPECT_EQ(count(u"B4J_XY"_s), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::OwnerMaterials), 200);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticInstall), 0);
}

// Fee and total lines from yfset: a class of 1000 with fees of 1.5 % and 0.1 % gives 15 and 1,
// 合计 16 and 总计 1016; reused materials come last and count in no sum; a fee not charged
// (是否 unset) is not copied, for equipment as for every class.
TEST_F(TableFour, FeeAndTotalLines)
{
    const qint64 row = quota(1);
    detail(row, u"M1"_s, 60, 1, kSteel, kOwn, 10);
    detail(row, u"M2"_s, 40, 1, kSteel, kOwn, 10);
    detail(row, u"R1"_s, 50, 1, kSteel, u"利旧主材"_s, 10);
    detail(row, u"E1"_s, 1, 1, u"设备"_s, u"需要安装设备"_s, 2000);
    fee(kSteel, 1, kSteel, u"0"_s, 0);
    fee(u"钢材及其它(小计)"_s, 1, kSteel, u"0"_s, 2);
    fee(u"运杂费"_s, 1.5, kSteel, kOwn, 3);
    fee(u"运输保险费"_s, 0.1, kSteel, kOwn, 3);
    fee(u"采购代理服务费"_s, 9, kSteel, kOwn, 3, false);
    fee(u"设备运杂费"_s, 2, u"设备"_s, u"需要安装设备"_s, 3, false);
    fee(u"设备保险费"_s, 1, u"设备"_s, u"需要安装设备"_s, 3);
    closingLines();
    ASSERT_TRUE(budget::rcj(doc()));

    const auto b4j = [&](const QString &name) {
        return column(u"B4J"_s, u"合计"_s, u"名称=?"_s, {name});
    };
    EXPECT_DOUBLE_EQ(b4j(u"钢材及其它(小计)"_s), 1000);
    EXPECT_DOUBLE_EQ(b4j(u"运杂费"_s), 15);
    EXPECT_DOUBLE_EQ(b4j(u"运输保险费"_s), 1);
    EXPECT_EQ(count(u"B4J"_s, u"名称='采购代理服务费'"_s), 0);
    EXPECT_DOUBLE_EQ(b4j(u"合计"_s), 16);
    EXPECT_DOUBLE_EQ(b4j(u"总计"_s), 1016);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 1016);
    EXPECT_DOUBLE_EQ(column(u"B4J"_s, u"sort1"_s, u"材料编号='R1'"_s), 2);
    EXPECT_EQ(count(u"B4J"_s, u"sort1>1"_s), 1);

    EXPECT_EQ(count(u"B4J_XY"_s, u"名称='设备运杂费'"_s), 0);
    EXPECT_DOUBLE_EQ(column(u"B4J_XY"_s, u"合计"_s, u"名称='设备保险费'"_s), 20);
    EXPECT_DOUBLE_EQ(column(u"B4J_XY"_s, u"合计"_s, u"名称='总计'"_s), 2020);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticInstall), 2020);
}

// Removing the last material of a source recomputes its table: totals drop to 0. A table that
// only holds hand-entered lines (B4Y_BX) still has its total counted.
TEST_F(TableFour, EmptiedTablesAndHandKeptTables)
{
    detail(quota(1), u"J1"_s, 10, 1, kSteel, u"局领主材"_s, 10);
    closingLines(u"局领主材"_s);
    ASSERT_TRUE(proj().exec(
        u"INSERT INTO B4Y_BX (项目编号, 材料编号, 名称, 数量, 单价, 合计, subsort, auto) "
        "VALUES ('010101', 'X1', '进口仪表', 1, 300, 300, 1, 0)"_s));
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::OwnerMaterials), 100);
    EXPECT_DOUBLE_EQ(column(u"B4J_JL"_s, u"合计"_s, u"名称='总计'"_s), 100);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedNoInstall), 300);

    // The material goes over to own purchase: its old table is left with totals of 0.
    ASSERT_TRUE(proj().exec(u"UPDATE b4 SET SOURCE=? WHERE 材料编号='J1'"_s, {kOwn}));
    ASSERT_TRUE(budget::rercj(doc(), u"J1"_s, u"局领主材"_s, kOwn));
    EXPECT_EQ(count(u"B4J_JL"_s, u"subsort=1"_s), 0);
    EXPECT_DOUBLE_EQ(column(u"B4J_JL"_s, u"合计"_s, u"名称='总计'"_s), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::OwnerMaterials), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 100);

    // The quota row goes: the material leaves b4 and its table, whose total drops to 0.
    ASSERT_TRUE(proj().exec(u"DELETE FROM hlb"_s));
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_EQ(count(u"b4"_s), 0);
    EXPECT_EQ(count(u"B4J"_s), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedNoInstall), 300);
}

// An imported material no longer used leaves 表四乙 as it leaves b4.
TEST_F(TableFour, ImportedMaterialNoLongerUsedLeavesItsTable)
{
    detail(quota(1), u"I1"_s, 2, 1, kSteel, u"引进主材"_s, 50);
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_DOUBLE_EQ(column(u"B4Y_ZC"_s, u"合计"_s, u"材料编号='I1'"_s), 100);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedMaterials), 100);
    ASSERT_TRUE(proj().exec(u"DELETE FROM hlb"_s));
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_EQ(count(u"B4Y_ZC"_s), 0);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::ImportedMaterials), 0);
}

// A material added by hand in the supplementary material dialog.
TEST_F(TableFour, SupplementaryMaterial)
{
    budget::SupplementaryMaterial m;
    m.code = u"BCZC001"_s;
    m.type = kSteel;
    m.name = u"支架"_s;
    m.quantity = u"4"_s;
    m.price = u"25"_s;
    struct Refusal
    {
        QString budget::SupplementaryMaterial::*field;
        const char16_t *message;
    };
    const Refusal refusals[] = {
        {&budget::SupplementaryMaterial::name, u"请录入名称！"},
        {&budget::SupplementaryMaterial::code, u"请录入材料编号！"},
        {&budget::SupplementaryMaterial::price, u"请录入市场单价！"},
    };
    for (const Refusal &r : refusals) {
        budget::SupplementaryMaterial empty = m;
        (empty.*r.field).clear();
        EXPECT_EQ(budget::addh(doc(), empty, {}).id, 0);
        EXPECT_EQ(prompt.messages.last().text, QString::fromUtf16(r.message));
    }
    EXPECT_EQ(count(u"b4"_s), 0);

    const budget::AddResult added = budget::addh(doc(), m, {});
    ASSERT_NE(added.id, 0);
    EXPECT_DOUBLE_EQ(column(u"b4"_s, u"合计"_s, u"id=?"_s, {added.id}), 100);
    EXPECT_DOUBLE_EQ(column(u"b4"_s, u"auto"_s, u"id=?"_s, {added.id}), 0);
    EXPECT_DOUBLE_EQ(column(u"B4J"_s, u"合计"_s, u"材料编号='BCZC001'"_s), 100);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::DomesticMaterials), 100);

    EXPECT_EQ(budget::addh(doc(), m, {}).id, 0);
    EXPECT_EQ(prompt.messages.last().text, u"对不起!当前材料已存在,不能添加!"_s);
    EXPECT_EQ(count(u"b4"_s), 1);
}
