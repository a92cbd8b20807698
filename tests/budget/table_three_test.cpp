/*
 * Checks the calculations of the labour table b3j and the machine tables b3y and b3b. Each test
 * fills rows through the fixture's addRow or raw SQL, runs one recompute on the document (jsb3,
 * jsb32, rejxb or sortChapters), then reads the stored columns and the hjz slot totals. The first
 * addRow argument is the row's mainsort, which the helpers below query by. sortChapters reads its
 * yes/no answers from the fixture's prompt queue.
 */
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::Slot;

class TableThree : public test::BudgetFixture
{
protected:
    // The generated rows of a labour table: 小计, a small-workday row, 合计, 总计.
    void addTotals(bool smallWorkday = true)
    {
        // Adds the generated rows in the order jsb3 expects: 小计, then the optional small-workday
        // row (mainsort 8), then 合计 and 总计.
        addRow(1, 2, 0, 0);
        if (smallWorkday)
            addRow(8, 2, 0, 0);
        addRow(2, 3, 0, 0);
        addRow(3, 4, 0, 0);
    }
    // Reads one column of the single b3j row with this mainsort in project 010101. The column name
    // is pasted into the SQL text, so it must be a real column.
    double labour(int mainsort, const char *column = "结算技工")
    {
        return value(u"SELECT "_s + QString::fromUtf8(column)
                         + u" FROM b3j WHERE 项目编号='010101' AND mainsort=?"_s,
                     {mainsort});
    }
    // Reads the name of the mainsort 8 row, or an invalid value once jsb3 has deleted that row.
    QString smallWorkdayName()
    {
        return proj().scalar(u"SELECT 项目名称 FROM b3j WHERE mainsort=8"_s).toString();
    }
};

// The small-workday row by total labour days: 15 % below 100, 10 % below 250, deleted above.
TEST_F(TableThree, SmallWorkdayBands)
{
    struct Case
    {
        double skilled, unskilled;
        const char16_t *name;
        double rate;
    };
    // The bands use skilled plus unskilled days: 60+20=80 is below 100 (15 %), 120+60=180 is below
    // 250 (10 %), and 200+60=260 deletes the row.
    const Case cases[] = {
        {60, 20, u"线路工程小工日调整(小计×15%)", 0.15},
        {120, 60, u"线路工程小工日调整(小计×10%)", 0.1},
        {200, 60, nullptr, 0},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty b3j so the previous case's generated rows cannot leak in.
        EXPECT_TRUE(proj().exec(u"DELETE FROM b3j"_s));
        addRow(0, 1, c.skilled, c.unskilled);
        addTotals();
        EXPECT_TRUE(doc().jsb3());
        if (!c.name) {
            EXPECT_EQ(value(u"SELECT count(*) FROM b3j WHERE mainsort=8"_s), 0);
            // With no adjustment row, the skilled slot is just the plain subtotal, 200.
            EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), c.skilled);
            // Once deleted the row does not come back by itself.
            EXPECT_TRUE(proj().exec(u"UPDATE b3j SET 结算技工=10, 结算普工=10 WHERE mainsort=0"_s));
            // A second run with days back in the lowest band still must not recreate the deleted
            // row.
            EXPECT_TRUE(doc().jsb3());
            EXPECT_EQ(value(u"SELECT count(*) FROM b3j WHERE mainsort=8"_s), 0);
            continue;
        }
        EXPECT_EQ(smallWorkdayName(), QString::fromUtf16(c.name));
        EXPECT_DOUBLE_EQ(value(u"SELECT rate FROM b3j WHERE mainsort=8"_s), c.rate);
        // The rate applies to each kind separately: 60×0.15=9 skilled and 20×0.15=3 unskilled.
        EXPECT_DOUBLE_EQ(labour(8), c.skilled * c.rate);
        EXPECT_DOUBLE_EQ(labour(8, "结算普工"), c.unskilled * c.rate);
        EXPECT_DOUBLE_EQ(labour(1), c.skilled);
        // 合计 and 总计 add the adjustment to the subtotal: 60×1.15=69 for the first case.
        EXPECT_DOUBLE_EQ(labour(2), c.skilled * (1 + c.rate));
        EXPECT_DOUBLE_EQ(labour(3), c.skilled * (1 + c.rate));
        EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), c.skilled * (1 + c.rate));
        EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::UnskilledDays), c.unskilled * (1 + c.rate));
        // A table three recompute marks table two as needing a recompute.
        EXPECT_TRUE(doc().b2stale);
    }
}

// The small-workday line names the single project's work type; the rate stays the band's.
TEST_F(TableThree, SmallWorkdayLineNamesTheWorkType)
{
    const std::pair<QString, QString> types[] = {{u"通信线路工程"_s,
                                                  u"线路工程小工日调整(小计×15%)"_s},
                                                 {u"设备安装工程"_s,
                                                  u"设备安装工程小工日调整(小计×15%)"_s},
                                                 {u"通信管道工程"_s,
                                                  u"管道工程小工日调整(小计×15%)"_s}};
    for (const auto &[type, name] : types) {
        EXPECT_TRUE(proj().exec(u"DELETE FROM b3j"_s));
        EXPECT_TRUE(proj().exec(u"DELETE FROM xtbl"_s));
        // The work type is read from xtbl variable 'C', number 5, of the current project. Only the
        // name prefix changes, and 80 days keeps the 15 % band, so 60×0.15=9.
        EXPECT_TRUE(
            proj().exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, 'C', 5, ?)"_s,
                        {doc().curprojno, type}));
        addRow(0, 1, 60, 20);
        addTotals();
        EXPECT_TRUE(doc().jsb3());
        EXPECT_EQ(smallWorkdayName(), name) << type.toStdString();
        EXPECT_DOUBLE_EQ(value(u"SELECT rate FROM b3j WHERE mainsort=8"_s), 0.15);
        EXPECT_DOUBLE_EQ(labour(8), 9);
    }
}

// The broadcast edition decides the band and the adjustment on the "5YD" rows only.
TEST_F(TableThree, BroadcastEditionUsesPoleLineRowsOnly)
{
    m_state->libedition = store::Edition::Broadcast;
    // Only the 5YD row decides: 40+20=60 gives 15 %, so 6 skilled and 3 unskilled. The subtotal
    // still sums both rows (340), and 合计 is 340+6=346.
    addRow(0, 1, 40, 20, u"5YD1"_s);
    addRow(0, 1, 300, 100, u"TXL2"_s);
    addTotals();
    EXPECT_TRUE(doc().jsb3());
    EXPECT_EQ(smallWorkdayName(), u"杆路工程小工日调整(小计×15%)"_s);
    EXPECT_DOUBLE_EQ(labour(8), 6);
    EXPECT_DOUBLE_EQ(labour(8, "结算普工"), 3);
    EXPECT_DOUBLE_EQ(labour(1), 340);
    EXPECT_DOUBLE_EQ(labour(2), 346);
}

TEST_F(TableThree, DiscountReducesOrIncreases)
{
    // A rate below 1 reduces by rate×subtotal: 100×0.05 gives −5. A rate above 1 increases by
    // (rate−1)×subtotal: 100×0.1 gives +10. The unskilled 50 gives half of each, and jgfbl keeps
    // the rate itself.
    for (const auto &[rate, expected] : {std::pair{0.05, -5.0}, {1.1, 10.0}}) {
        EXPECT_TRUE(proj().exec(u"DELETE FROM b3j"_s));
        addRow(0, 1, 100, 50);
        addRow(1, 2, 0, 0);
        addRow(2, 3, 0, 0);
        addRow(6, 3, 0, 0, QString(), rate, rate);
        addRow(3, 4, 0, 0);
        EXPECT_TRUE(doc().jsb3());
        // An increase is stored unrounded, a reduction rounded to two decimals.
        EXPECT_NEAR(labour(6), expected, 1e-9) << rate;
        EXPECT_NEAR(labour(6, "结算普工"), expected / 2, 1e-9) << rate;
        EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), 100 + expected);
        EXPECT_DOUBLE_EQ(doc().jgfbl, rate);
    }
}

// Regional and extension adjustments use the subtotal; heading rows sum their chapter;
// antenna and feeder days go to slots 19 and 20.
TEST_F(TableThree, AdjustmentRowsHeadingsAndFeederSlots)
{
    addRow(0, 1, 10.005, 4, u"TXL1"_s);
    // The TXL2 row is the one feeding the antenna slots: 0.9×20 skilled and 0.9×6 unskilled.
    addRow(0, 1, 20, 6, u"TXL2"_s, 0, 0, 1);
    const qint64 heading = addRow(-1, 1, 0, 0);
    // A heading row with 定额编号1 'TXL2' sums the skilled days of the TXL2 quota rows, 20.
    EXPECT_TRUE(proj().exec(u"UPDATE b3j SET 定额编号1='TXL2' WHERE id=?"_s, {heading}));
    addRow(1, 2, 0, 0);
    addRow(7, 2, 0, 0, QString(), 0.1, 0.2);
    addRow(2, 3, 0, 0);
    addRow(6, 3, 0, 0, QString(), 0.1, 0.1);
    addRow(3, 4, 0, 0);
    EXPECT_TRUE(doc().jsb3());
    // The regional row (mainsort 7) takes 0.1 of 30.01 skilled, 3.001, stored as 3.0, and 0.2 of
    // 10 unskilled, 2.0. 合计 is then 33.01, the discount 0.1 of it is −3.301, stored as −3.3, and
    // the slot is 33.01−3.3=29.71.
    EXPECT_DOUBLE_EQ(labour(1), 30.01); // 30.005 rounds half away from zero
    EXPECT_DOUBLE_EQ(labour(7), 3.0);
    EXPECT_DOUBLE_EQ(labour(7, "结算普工"), 2.0);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算技工 FROM b3j WHERE id=?"_s, {heading}), 20);
    EXPECT_DOUBLE_EQ(labour(2), 33.01);
    EXPECT_DOUBLE_EQ(labour(6), -3.3);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), 29.71);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::AntennaSkilled), 0.9 * 20);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::AntennaUnskilled), 0.9 * 6);
}

TEST_F(TableThree, MachineRowsFromDetailRows)
{
    // The quota row has quantity 10, and the hlb rows below link to it through bh.
    const qint64 quota
        = proj()
              .insert(
                  u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 数量, sort) VALUES ('010101', 'TXL2-001', '安装', 10, 1)"_s)
              .value_or(0);
    ASSERT_NE(quota, 0);
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 单位, 单价, 数量, 系数, 类别, 输出) VALUES "
        "(?, '010101', 'J001', '汽车起重机', '台班', 600, 0.5, 1.2, '机械费', 1),"
        "(?, '010101', 'Y001', '光时域反射仪', '台班', 150, 0.2, 1, '仪表费', 1),"
        "(?, '010101', 'M001', '光缆', '米', 2, 1, 1, '光缆', 0)"_s,
        {quota, quota, quota}));
    // A hand-entered machine row and the generated rows of b3y.
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3y (项目编号, 机械名称, 结算合价, subsort, auto, sort) VALUES ('010101', '手工机械', 400, 1, 0, 9)"_s));
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3y (项目编号, 项目名称, subsort) VALUES ('010101', '小计', 2), ('010101', '合计', 4), ('010101', '总计', 6)"_s));
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3y (项目编号, 项目名称, 数量, subsort) VALUES ('010101', '折扣(5%)', 0.05, 5)"_s));
    doc().jxstale = true;
    EXPECT_TRUE(doc().rejxb());
    EXPECT_FALSE(doc().jxstale);

    QSqlQuery q = proj().query(
        u"SELECT 单位数量, 结算数量, 结算合价, 机械编号, 序号 FROM b3y WHERE auto=1"_s);
    ASSERT_TRUE(q.next());
    // J001: 0.5×1.2=0.6 per unit, 0.6×10=6 shifts, 6×600=3600. The instrument Y001,
    // 0.2×10×150=300, goes to b3b, and the cable row with 输出 0 produces no row.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 6);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 3600);
    EXPECT_EQ(q.value(3).toString(), u"J001"_s);
    EXPECT_EQ(q.value(4).toString(), u"1"_s);
    EXPECT_FALSE(q.next());
    // The hand-entered row (auto 0) survives the rebuild.
    EXPECT_EQ(value(u"SELECT count(*) FROM b3y WHERE 机械名称='手工机械'"_s), 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM b3b WHERE auto=1"_s), 1);

    // 小计 4000, discount −200, 总计 3800 in slot 2; instruments 300 in slot 18 (no total row).
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=2"_s), 4000);
    // The subtotal 3600+400=4000 and the 5 % discount give −200.
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=5"_s), -200);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=6"_s), 3800);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::MachineFee), 3800);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::InstrumentFee), 300);

    // Rebuilding again gives the same rows: generated rows are replaced, not added.
    EXPECT_TRUE(doc().rejxb());
    // subsort 1 holds exactly the one generated row and the one hand row after a second rebuild.
    EXPECT_EQ(value(u"SELECT count(*) FROM b3y WHERE subsort=1"_s), 2);
}

TEST_F(TableThree, MachineDiscountAndAdjustment)
{
    EXPECT_TRUE(
        proj().exec(u"INSERT INTO b3y (项目编号, 结算合价, subsort) VALUES ('010101', 1000, 1)"_s));
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3y (项目编号, subsort, 数量) VALUES ('010101', 2, 0), ('010101', 4, 0), "
        "('010101', 5, 0.05), ('010101', 6, 0)"_s));
    // Subtotal 1000 with a 0.05 discount gives −50 and a 总计 of 950.
    EXPECT_TRUE(doc().jsb32());
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=5"_s), -50.00);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=6"_s), 950);

    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3y (项目编号, 项目名称, subsort, 数量) VALUES ('010101', '机械调整[系数×0.2]', 3, 0.2)"_s));
    // The adjustment row adds 0.2×1000=200, so 合计 is 1200, and the slot gets 1200 less 5 %, which
    // is 1140.
    EXPECT_TRUE(doc().jsb32());
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=3"_s), 200);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算合价 FROM b3y WHERE subsort=4"_s), 1200);
    EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::MachineFee), 1140);
}

TEST_F(TableThree, ChapterSortingAddsHeadings)
{
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3j (项目编号, 定额编号, 结算技工, sort) VALUES "
        "('010101', 'TXL2-001', 5, 1), ('010101', 'TXL1-001', 3, 2), ('010101', 'PLAIN', 1, 3)"_s));
    // Answering no leaves b3j untouched, adds no headings and makes sortChapters return false.
    prompt.yesNoAnswers.enqueue(false);
    EXPECT_FALSE(doc().sortChapters());
    EXPECT_EQ(value(u"SELECT count(*) FROM b3j WHERE mainsort=-1"_s), 0);

    prompt.yesNoAnswers.enqueue(true);
    ASSERT_TRUE(doc().sortChapters());
    EXPECT_TRUE(prompt.saw(u"是否对子目按章节进行排序？"_s));
    EXPECT_EQ(proj().scalar(u"SELECT 章号 FROM b3j WHERE 定额编号='TXL1-001'"_s).toString(),
              u"TXL1"_s);
    // A quota code without a chapter prefix is still given 章号 TX1.
    EXPECT_EQ(proj().scalar(u"SELECT 章号 FROM b3j WHERE 定额编号='PLAIN'"_s).toString(), u"TX1"_s);

    QStringList order;
    QSqlQuery q = proj().query(
        u"SELECT coalesce(nullif(定额编号, ''), 项目名称) FROM b3j ORDER BY subsort, sort, id"_s);
    while (q.next())
        order << q.value(0).toString();
    // Rows come first with no heading, then the volume heading, then each chapter heading followed
    // by its rows.
    EXPECT_EQ(order, (QStringList{u"PLAIN"_s, u"通信线路工程"_s, u"第一章 施工测量"_s,
                                  u"TXL1-001"_s, u"第二章 敷设埋式光(电)缆"_s, u"TXL2-001"_s}));
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算技工 FROM b3j WHERE 定额编号1='TXL2' AND mainsort=-1"_s), 5);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算技工 FROM b3j WHERE 定额编号1='TXL1' AND mainsort=-1"_s), 3);
    // The volume heading carries no 章号 of its own rows: its sums stay empty.
    EXPECT_DOUBLE_EQ(
        value(u"SELECT coalesce(结算技工, 0) FROM b3j WHERE 定额编号1='TXL' AND mainsort=-1"_s), 0);

    // Sorting again replaces the headings instead of adding more.
    prompt.yesNoAnswers.enqueue(true);
    EXPECT_TRUE(doc().sortChapters());
    // One volume heading and two chapter headings; a second sort replaces them.
    EXPECT_EQ(value(u"SELECT count(*) FROM b3j WHERE mainsort=-1"_s), 3);
}
