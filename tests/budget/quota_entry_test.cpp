/*
 * Tests how quota items and other rows are added to a project's tables through the document's addh
 * and the scripted quantity dialog, and what each adds to b3j and the detail table hlb. The
 * QuotaEntry fixture reads single values back from the project, and its tests drive the dialog's
 * choices through the shared dialog object before calling enter. QuantityDialogModel is also
 * tested on its own, computing the factor boxes and the new name from the adjustments checked. A
 * set of SQLite triggers checks that a failing statement leaves b3j and hlb unchanged. A
 * parameterised table of AddhCase entries covers each table and mode addh handles, with the grid
 * column it returns or the error it gives.
 */
#include "budget/quantity_dialog.h"
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using namespace telvanta;

// Adds two readers of single project values, plus idOf, to the budget fixture; its tests use that
// fixture's enter, dialog, prompt and value.
class QuotaEntry : public test::BudgetFixture
{
protected:
    // Takes the first column of the query's result from the open project as text, for checking one
    // cell of a row found by id.
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return proj().scalar(sql, params).toString();
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return proj().scalar(sql, params, 0).toInt();
    }
    // The id addh gave, 0 when it added nothing.
    static qint64 idOf(const Result<budget::AddResult> &r) { return r ? r->id : 0; }
};

// The number shown in a blank quota row is the chapter prefix of the row above it, up to and
// including the dash. With no row above, it falls back to Tx-.
TEST_F(QuotaEntry, BlankRowIsPrefilledWithTheChapterAbove)
{
    budget::GridPoint top;
    Result<budget::AddResult> r = doc().addh(u"b3j"_s, QString(), 0, top);
    ASSERT_TRUE(r) << r.error().toStdString();
    ASSERT_GT(r->id, 0);
    EXPECT_EQ(r->column, 1);
    EXPECT_EQ(text(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {r->id}), u"Tx-"_s);

    // Empties b3j so that the row entered next is the only row, and so the row above the new one.
    EXPECT_TRUE(proj().exec(u"DELETE FROM b3j"_s));
    const qint64 quota = enter(u"TXL1-005"_s, u"1"_s).id;
    // Sets the stored number to the plain TXL1-005, so the prefix taken from it is known whatever
    // the entry stored: TXL1-005 gives TXL1-.
    EXPECT_TRUE(proj().exec(u"UPDATE b3j SET 定额编号='TXL1-005' WHERE id=?"_s, {quota}));
    // Row 1 with this id makes the quota row the grid's current row, which the blank row is placed
    // under.
    budget::GridPoint under;
    under.row = 1;
    under.id = quota;
    r = doc().addh(u"b3j"_s, QString(), 0, under);
    // If addh failed, idOf gives 0. The query then finds no row and the expectation fails instead
    // of r->id being read from an error.
    EXPECT_EQ(text(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {idOf(r)}), u"TXL1-"_s);
}

// Labour days are multiplied by the checked adjustment's factor. TXL2-001 has 2.5 skilled days a
// unit, as the demolition test shows, so 10 units with 系数一 give 10 × 2.5 × 1.2 = 30, and the 12
// unskilled days work out to 1 a unit.
TEST_F(QuotaEntry, AdjustmentMultipliesLabourDays)
{
    QString labourBox;
    // Wraps the fixture's scripted dialog. Once the script has checked the adjustments, it copies
    // the labour box the model then holds, so the test sees what the dialog showed.
    struct Capture : budget::QuantityDialog
    {
        budget::ScriptedQuantityDialog *inner;
        QString *box;
        void exec(budget::QuantityDialogModel &m) override
        {
            inner->exec(m);
            *box = m.labourBox;
        }
    } capture;
    capture.inner = &dialog;
    capture.box = &labourBox;
    // The document calls this dialog for the entry below. capture stays in scope until the end of
    // the test.
    doc().quantityDialog = &capture;

    const qint64 id = enter(u"TXL2-001"_s, u"10"_s, {u"系数一"_s}).id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(labourBox, u"*1.2"_s);
    QSqlQuery q = proj().query(
        u"SELECT 结算技工, 结算普工, rate, rate1, 数量, 章号, option1, 定额编号1, 项目名称 FROM b3j WHERE id=?"_s,
        {id});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 30);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 12);
    // rate and rate1 both hold the labour factor, 章号 holds the number before its dash, and the
    // name gets the adjustment's text in braces.
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 10);
    EXPECT_EQ(q.value(5).toString(), u"TXL2"_s);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toString(), u"TXL2-001"_s);
    EXPECT_EQ(q.value(8).toString(), u"安装光缆接头盒 {系数一[工日*1.2]}"_s);
}

// The dialog's list and boxes: duplicates by name skipped, products of several entries, the
// last of several pieces ignored, keywords dropped, bare factors.
TEST_F(QuotaEntry, DialogModelRecomputesOnEveryCheck)
{
    // Builds the dialog model straight from the library for TXL2-001, with no document, so each
    // check can be followed on its own.
    budget::QuantityDialogModel m(lib(), u"TXL2-001"_s, u"TXL2-001"_s, u"安装光缆接头盒"_s, u"个"_s,
                                  QString());
    QStringList names;
    for (const auto &a : m.adjustments())
        names << a.name;
    // The list keeps the library's order, and the indexes used below depend on it: 2 is 系数一, 3 is
    // 系数二, 4 is 高原地区.
    EXPECT_EQ(names, (QStringList{u"扩建"_s, u"拆除"_s, u"系数一"_s, u"系数二"_s, u"高原地区"_s}));
    EXPECT_EQ(m.adjustments().at(2).text, u"系数一[工日*1.2]"_s);

    // Factors of several checked entries multiply: 1.2 × 1.1 = 1.32. The new name carries only the
    // adjustment checked last, here 系数二.
    m.checkAdjustment(u"系数一"_s);
    m.checkAdjustment(u"系数二"_s);
    EXPECT_EQ(m.labourBox, u"*1.32"_s);
    EXPECT_DOUBLE_EQ(m.labourFactor(), 1.32);
    EXPECT_EQ(m.newName, u"安装光缆接头盒 {系数二[工日*1.1]}"_s);

    // Unchecking 系数二 leaves 1.2, and 高原地区 then multiplies labour by 1.13 (1.2 × 1.13 = 1.356) and
    // machines by 1.29. It has no instrument factor, so that box stays empty and the factor is
    // 1.0.
    m.setAdjustmentChecked(3, false);
    m.checkAdjustment(u"高原地区"_s);
    EXPECT_EQ(m.labourBox, u"*1.356"_s);
    EXPECT_EQ(m.machineBox, u"*1.29"_s);
    EXPECT_EQ(m.instrumentBox, u""_s);
    EXPECT_DOUBLE_EQ(m.instrumentFactor(), 1.0);

    // Leaves only 扩建 checked. Its text has no keyword, so its bare factor goes to labour, and the
    // leading 安装 of the name is replaced by the adjustment's name.
    m.setAdjustmentChecked(2, false);
    m.setAdjustmentChecked(4, false);
    m.checkAdjustment(u"扩建"_s);
    EXPECT_EQ(m.labourBox, u"*1.1"_s);
    EXPECT_EQ(m.newName, u"扩建光缆接头盒 {扩建[*1.1]}"_s);
    EXPECT_FALSE(m.demolition);

    // With nothing checked, both the box and the new name are empty.
    m.setAdjustmentChecked(0, false);
    EXPECT_TRUE(m.labourBox.isEmpty());
    EXPECT_TRUE(m.newName.isEmpty());

    // Each material entry is "code|name". replacementsFor lists the alternatives of one material,
    // and M002 has none.
    ASSERT_EQ(m.materials().size(), 2);
    EXPECT_EQ(m.materials().at(0).text, u"M001|光缆"_s);
    EXPECT_EQ(m.replacementsFor(0),
              (QStringList{u"M001B1|光缆(替换一)"_s, u"M001B2|光缆(替换二)"_s}));
    EXPECT_TRUE(m.replacementsFor(1).isEmpty());
    // Choosing a replacement puts its code in the material caption.
    m.chooseReplacement(0, u"M001B2"_s);
    EXPECT_EQ(m.materialCaption, u"选择主材[M001B2]"_s);
}

// A demolition adds 拆 to both stored numbers, renames the item, and applies its 0.4 labour factor:
// 2 units × 0.4 × 2.5 days = 2. It stores no rows with 输出=0, which are the material rows, but
// keeps the two rows with 输出=1.
TEST_F(QuotaEntry, DemolitionRenamesAndDerivesNoMaterials)
{
    const qint64 id = enter(u"TXL2-001"_s, u"2"_s, {u"拆除"_s}).id;
    QSqlQuery q = proj()
                      .query(u"SELECT 定额编号, 定额编号1, 项目名称, 结算技工 FROM b3j WHERE id=?"_s,
                             {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"TXL2-001拆"_s);
    EXPECT_EQ(q.value(1).toString(), u"TXL2-001拆"_s);
    EXPECT_EQ(q.value(2).toString(), u"拆除光缆接头盒 {拆除[工日*0.4]}"_s);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2 * 0.4 * 2.5);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 输出=0"_s, {id}), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 输出=1"_s, {id}), 2);
    // Adding machine detail rows marks jxstale, so whatever depends on it is known to be out of
    // date.
    EXPECT_TRUE(doc().jxstale);

    // With the box unchecked the demolition keeps its number and its materials.
    dialog.keepDemolitionMaterials = true;
    // With the dialog's box left unchecked, the same demolition keeps the plain number and both
    // material rows.
    const qint64 kept = enter(u"TXL2-001"_s, u"2"_s, {u"拆除"_s}).id;
    EXPECT_EQ(text(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {kept}), u"TXL2-001"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 输出=0"_s, {kept}), 2);
}

// A cancelled dialog still stores the row, but with quantity 0, so its labour totals are 0 too.
TEST_F(QuotaEntry, CancelStoresTheItemWithQuantityZero)
{
    dialog.cancel = true;
    const qint64 id = enter(u"TXL2-001"_s, u"10"_s).id;
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b3j WHERE id=?"_s, {id}), 0);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算技工 + 结算普工 FROM b3j WHERE id=?"_s, {id}), 0);
    // A text that is not a number counts as 0 too; an unknown quota adds nothing.
    dialog.cancel = false;
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b3j WHERE id=?"_s,
                           {enter(u"TXL2-001"_s, u"abc"_s).id}),
                     0);
    // An unknown number makes enter return id 0, and the row count checks that nothing was
    // inserted.
    const int rows = count(u"SELECT count(*) FROM b3j"_s);
    EXPECT_EQ(enter(u"XXX-999"_s, u"1"_s).id, 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM b3j"_s), rows);
}

// Detail rows come from the library, after the dialog's replacements and factors, except where the
// project already prices an item. Project prices win: M002 is 380 with its class and source from
// b4, J001 is 650 from b3y, and only Y001 keeps the library's 150.
TEST_F(QuotaEntry, DetailRowsFollowTheDialogAndTheProjectPrices)
{
    // A material already in table four keeps the project's price, class and source.
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b4 (项目编号, 材料编号, 单价, TYPE, SOURCE) VALUES ('010101', 'M002', 380, '水泥及水泥制品', '局领主材')"_s));
    // A machine already in table three keeps the project's price.
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO b3y (项目编号, 机械编号, 单位单价) VALUES ('010101', 'J001', 650)"_s));
    dialog.replace.insert(u"M001"_s, u"M001B1"_s);
    const qint64 id = enter(u"TXL2-001"_s, u"1"_s, {u"高原地区"_s}).id;

    QSqlQuery q = proj().query(
        u"SELECT 材料编号, 材料名称, 规格程式, 单价, 数量, 系数, 类别, 来源, 输出 FROM hlb WHERE bh=? ORDER BY id"_s,
        {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"M001B1"_s);
    EXPECT_EQ(q.value(2).toString(), u"GYTS-12"_s);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2.5);
    // The replacement M001B1 takes the replaced material's place in hlb, with its own
    // specification, price and class.
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 1.015);
    EXPECT_EQ(q.value(6).toString(), u"光缆"_s);
    EXPECT_EQ(q.value(7).toString(), u"自购主材"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"M002"_s);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 380);
    EXPECT_EQ(q.value(7).toString(), u"局领主材"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"J001"_s);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 650);
    // The machine row carries 高原地区's machine factor 1.29. The instrument row carries 1.0 because
    // the adjustment gives instruments no factor.
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1.29);
    EXPECT_EQ(q.value(6).toString(), u"机械费"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"Y001"_s);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 150);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1.0);
    EXPECT_FALSE(q.next());
    // New material detail rows mark clstale.
    EXPECT_TRUE(doc().clstale);

    // An unchecked material has no detail row.
    dialog.replace.clear();
    // Leaving M001 unchecked drops it and all its replacements, which leaves M002, J001 and Y001.
    dialog.without = {u"M001"_s};
    const qint64 other = enter(u"TXL2-001"_s, u"1"_s).id;
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 材料编号 LIKE 'M001%'"_s, {other}), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=?"_s, {other}), 3);

    // Re-deriving in mode 0 changes nothing; mode 1 rebuilds from the library.
    EXPECT_TRUE(proj().exec(u"UPDATE hlb SET 单价=1 WHERE bh=?"_s, {other}));
    EXPECT_TRUE(doc().addrcj(0, u"010101"_s, other, u"TXL2-001"_s, 1, 1));
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 单价=1"_s, {other}), 3);
    // Mode 1 rebuilds from the library, without the dialog's choices: the count goes from 3 to 4
    // rows, and none keeps the price 1.
    EXPECT_TRUE(doc().addrcj(1, u"010101"_s, other, u"TXL2-001"_s, 1, 1));
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=?"_s, {other}), 4);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 单价=1"_s, {other}), 0);
}

// As the test name has it, TXL2-002 shows its number with 换 while 定额编号1 keeps the library number.
// 序号 counts rows in the order entered.
TEST_F(QuotaEntry, NoteReplacesTheShownNumberAndRowsAreNumbered)
{
    const qint64 a = enter(u"TXL1-005"_s, u"1"_s).id;
    const qint64 b = enter(u"TXL2-002"_s, u"1"_s).id;
    EXPECT_EQ(text(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {b}), u"TXL2-002换"_s);
    EXPECT_EQ(text(u"SELECT 定额编号1 FROM b3j WHERE id=?"_s, {b}), u"TXL2-002"_s);
    EXPECT_EQ(text(u"SELECT 序号 FROM b3j WHERE id=?"_s, {a}), u"1"_s);
    EXPECT_EQ(text(u"SELECT 序号 FROM b3j WHERE id=?"_s, {b}), u"2"_s);
    // NODASH has no dash to split at, so its chapter is empty.
    const qint64 c = enter(u"NODASH"_s, u"1"_s).id;
    EXPECT_EQ(text(u"SELECT 章号 FROM b3j WHERE id=?"_s, {c}), u""_s);
}

// Rows added to tables other than b3j: the total of the imported table five, machines and
// instruments, table four's materials and their lists, and the tables that refuse rows or need a
// current row.
TEST_F(QuotaEntry, OtherTablesAddTheirRows)
{
    budget::GridPoint at;
    // Table five (imported) gets its 总计 row first.
    ASSERT_GT(idOf(doc().addh(u"B5Y"_s, QString(), 0, at)), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM B5Y WHERE 费用名称='总计' AND SUBSORT=2 AND NEEDED=1"_s),
              1);
    // The second addh adds only a row, because the 总计 row exists: 3 rows in all.
    ASSERT_TRUE(doc().addh(u"B5Y"_s, QString(), 0, at));
    EXPECT_EQ(count(u"SELECT count(*) FROM B5Y"_s), 3);

    // Machines: a code fills the machine; an unknown one leaves the row as it is.
    const Result<budget::AddResult> m = doc().addh(u"b3y"_s, u"J001"_s, 0, at);
    ASSERT_TRUE(m);
    // Column 5 is where the grid goes after a machine is filled in from its code.
    EXPECT_EQ(m->column, 5);
    EXPECT_EQ(text(u"SELECT 机械名称 FROM b3y WHERE id=?"_s, {m->id}), u"汽车起重机"_s);
    EXPECT_DOUBLE_EQ(value(u"SELECT 单位单价 FROM b3y WHERE id=?"_s, {m->id}), 600);
    EXPECT_GT(idOf(doc().addh(u"b3b"_s, u"NONE"_s, 0, at)), 0);

    // Table four: a material once; the second time it is refused.
    const qint64 mat = idOf(doc().addh(u"b4"_s, u"M002"_s, 2, at));
    ASSERT_GT(mat, 0);
    EXPECT_EQ(text(u"SELECT TYPE FROM b4 WHERE id=?"_s, {mat}), u"水泥及水泥制品"_s);
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计 FROM b4 WHERE id=?"_s, {mat}), 400);
    // The refusal is both returned as cancelled and told to the person at once.
    EXPECT_TRUE(doc().addh(u"b4"_s, u"M002"_s, 2, at).cancelled());
    EXPECT_TRUE(prompt.saw(u"对不起!当前工程材料已存在!"_s));
    // The material reaches the table of its source; giving the row another material moves it.
    EXPECT_EQ(count(u"SELECT count(*) FROM B4J WHERE 材料编号='M002'"_s), 1);
    // The same id with mode 1 changes the row's material instead of adding one. The row in B4J
    // then moves from M002 to M001.
    budget::GridPoint current = at;
    current.id = mat;
    ASSERT_EQ(idOf(doc().addh(u"b4"_s, u"M001"_s, 1, current)), mat);
    EXPECT_EQ(count(u"SELECT count(*) FROM B4J WHERE 材料编号='M002'"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM B4J WHERE 材料编号='M001'"_s), 1);

    // A material of the user's list, picked where the browser shows that list, comes with its
    // name, unit, price and class; a code no list holds adds no row.
    ASSERT_TRUE(
        lib().exec(u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type) "
                   "VALUES ('0501', 'YH01', '自备钢绞线', '7/2.2', 'kg', 8.5, '6')"_s));
    // Marks the grid as showing the user's list, so addh looks the code up there. The list's type
    // 6 is stored as the class name 钢材及其它.
    budget::GridPoint userList = at;
    userList.materialList = budget::MaterialList::User;
    const qint64 own = idOf(doc().addh(u"b4"_s, u"YH01"_s, 2, userList));
    ASSERT_GT(own, 0);
    EXPECT_EQ(text(u"SELECT 材料编号 || '|' || 名称 || '|' || 规格程式 || '|' || 单位 || '|' || 单价 || '|' || TYPE "
                   "FROM b4 WHERE id=?"_s,
                   {own}),
              u"YH01|自备钢绞线|7/2.2|kg|8.5|钢材及其它"_s);
    const int rows = count(u"SELECT count(*) FROM b4"_s);
    // A material of the user's list only, picked where the browser shows the library's list.
    ASSERT_TRUE(
        lib().exec(u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type) "
                   "VALUES ('0501', 'YH02', '自备拉线', '7/2.6', 'kg', 9, '6')"_s));
    // From the library's list, a code that only the user's list holds is an input error.
    EXPECT_EQ(doc().addh(u"b4"_s, u"YH02"_s, 2, at).error(), u"材料库中没有编号 YH02"_s);
    // The project already has YH01, so it is refused whichever list it was picked from.
    EXPECT_TRUE(doc().addh(u"b4"_s, u"YH01"_s, 2, at).cancelled()); // the project has it already
    EXPECT_EQ(count(u"SELECT count(*) FROM b4"_s), rows);

    // Tables that take no rows, and rows that need an insertion point.
    EXPECT_TRUE(doc().addh(u"B4J"_s, QString(), 0, at).cancelled());
    EXPECT_TRUE(prompt.saw(u"对不起！当前表格不可以增加行!"_s));
    // Table two inserts after a current row, so a grid with no row gives an input error.
    EXPECT_EQ(doc().addh(u"b2"_s, QString(), 0, at).errorKind(), ErrorKind::Input);
    at.row = 1;
    at.id = proj()
                .insert(
                    u"INSERT INTO B2 (项目编号, sort, subsort, OPTION, base) VALUES ('010101', 1, 1, 2, 7)"_s)
                .value_or(0);
    ASSERT_NE(at.id, 0);
    const qint64 b2 = idOf(doc().addh(u"b2"_s, QString(), 0, at));
    // The new row copies OPTION 2 and base 7 from the row it follows and takes the next sort: 2 +
    // 7 + 2 = 11.
    EXPECT_DOUBLE_EQ(value(u"SELECT OPTION + base + sort FROM B2 WHERE id=?"_s, {b2}), 2 + 7 + 2);
}

// A quota item is one unit of work: when any of its statements fails, nothing of it is stored and
// no other row is changed.
TEST_F(QuotaEntry, AFailingStatementLeavesTheTableAsItWas)
{
    // One quota item already stored, so the check below also covers rows that were there before
    // the failed entry.
    const qint64 first = enter(u"TXL2-001"_s, u"12"_s).id;
    ASSERT_GT(first, 0);
    // Joins every column of every row of b3j and hlb in id order, so any added, removed or changed
    // cell makes the two lists differ.
    const auto snapshot = [&] {
        QStringList rows;
        for (const QString &table : {u"b3j"_s, u"hlb"_s}) {
            QSqlQuery q = proj().query(u"SELECT * FROM "_s + table + u" ORDER BY id"_s);
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(u'|');
            }
        }
        return rows;
    };
    const QStringList before = snapshot();
    // A quota with materials and machines (an unknown number would store nothing anyway), each
    // statement refused in turn; changing the current row inserts no quota row.
    struct Refusal
    {
        QString trigger;
        bool changingFails;
    };
    // Each trigger refuses a different step of the entry: the quota row's insert, the detail rows'
    // insert, and the update of labour days on rows with mainsort 0. Changing the current row
    // inserts no quota row, so the first trigger is not tried with mode 1.
    const Refusal refusals[] = {
        {u"CREATE TRIGGER refuse BEFORE INSERT ON b3j BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s,
         false},
        {u"CREATE TRIGGER refuse BEFORE INSERT ON hlb BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s,
         true},
        {u"CREATE TRIGGER refuse BEFORE UPDATE OF 结算技工 ON b3j WHEN NEW.mainsort=0 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s,
         true},
    };
    for (const Refusal &refusal : refusals) {
        const std::string trigger = refusal.trigger.toStdString();
        // Each trigger is named refuse, so the one before has to be dropped before the next can be
        // created.
        ASSERT_TRUE(proj().exec(refusal.trigger));
        budget::GridPoint at;
        at.row = 1;
        at.id = first;
        const Result<budget::AddResult> added = doc().addh(u"b3j"_s, u"TXL2-001"_s, 0, at);
        EXPECT_FALSE(added) << trigger;
        EXPECT_EQ(added.errorKind(), ErrorKind::Storage) << trigger;
        // The storage error passes on SQLite's message from RAISE, so the reason can be seen.
        EXPECT_TRUE(added.error().contains(u"disk full"_s)) << added.error().toStdString();
        if (refusal.changingFails) {
            // Changing the current row fails the same way.
            const Result<budget::AddResult> changed = doc().addh(u"b3j"_s, u"TXL2-001"_s, 1, at);
            EXPECT_FALSE(changed) << trigger;
            EXPECT_EQ(changed.errorKind(), ErrorKind::Storage) << trigger;
        }
        // Nothing may be left behind, neither by the failed add nor by the failed change.
        EXPECT_EQ(snapshot(), before) << trigger;
        ASSERT_TRUE(proj().exec(u"DROP TRIGGER refuse"_s));
    }
}

// One case per table addh adds rows to (and per mode where the table has several), with the
// reasons nothing is added: the grid column the row is shown in, or the error.
struct AddhCase
{
    const char *name;
    const char16_t *table;
    const char16_t *code;
    // The addh mode: 0 and 2 add a row and 1 changes the current one, as the row count at the end
    // of the test expects.
    int lb;
    // The row the case starts from, the grid's current row 1 (an INSERT into the project), or
    // nothing.
    const char16_t *start;
    int column;              // the grid column to go to; -1 when nothing is added
    const char16_t *holds;   // a query on the added row (its id bound) that gives 1
    ErrorKind kind;          // when nothing is added
    const char16_t *message; // when nothing is added
    // The case as the test list shows it.
    friend void PrintTo(const AddhCase &c, std::ostream *os) { *os << c.name; }
};

// Runs once for each entry of kAddhCases, on a fresh QuotaEntry fixture each time.
class AddhTables : public QuotaEntry, public ::testing::WithParamInterface<AddhCase>
{
};

// A quota row of table three that the current-row cases start from.
const char16_t *const kQuotaRow
    = u"INSERT INTO b3j (项目编号, sort, 定额编号) VALUES ('010101', 1, 'TXL1-005')";

// Each name becomes the test's name through the instantiation below, so names have to be unique
// and valid as test names.
const AddhCase kAddhCases[] = {
    {"BlankQuotaRow",
     u"b3j",
     u"",
     0,
     nullptr,
     1,
     u"SELECT 定额编号='Tx-' FROM b3j WHERE id=?",
     {},
     nullptr},
    {"QuotaIntoANewRow",
     u"b3j",
     u"TXL1-005",
     0,
     nullptr,
     4,
     u"SELECT 定额编号1='TXL1-005' AND 项目名称='光缆工程施工测量' FROM b3j WHERE id=?",
     {},
     nullptr},
    {"QuotaIntoTheCurrentRow",
     u"b3j",
     u"TXL2-002",
     1,
     kQuotaRow,
     4,
     u"SELECT 定额编号1='TXL2-002' AND 定额编号='TXL2-002换' FROM b3j WHERE id=?",
     {},
     nullptr},
    {"UnknownQuota", u"b3j", u"TXL9-999", 0, nullptr, -1, nullptr, ErrorKind::Input,
     u"定额库中没有编号 TXL9-999"},
    {"UnknownQuotaForTheCurrentRow", u"b3j", u"TXL9-999", 1, kQuotaRow, -1, nullptr,
     ErrorKind::Input, u"定额库中没有编号 TXL9-999"},
    {"QuotaWithoutACurrentRow", u"b3j", u"TXL1-005", 1, nullptr, -1, nullptr, ErrorKind::Input,
     u"这一行已不在表中"},
    {"TableOneAfterTheInsertionPoint",
     u"b1",
     u"",
     0,
     u"INSERT INTO B1 (项目编号, sort, RecType, subsort, auto) VALUES ('010101', 1, 3, 4, 1)",
     0,
     u"SELECT RecType=3 AND subsort=4 AND auto=0 AND sort=2 FROM B1 WHERE id=?",
     {},
     nullptr},
    {"TableOneWithoutAnInsertionPoint", u"b1", u"", 0, nullptr, -1, nullptr, ErrorKind::Input,
     u"这一行已不在表中"},
    {"TableTwoAfterTheInsertionPoint",
     u"b2",
     u"",
     0,
     u"INSERT INTO B2 (项目编号, sort, subsort, OPTION, base) VALUES ('010101', 1, 1, 2, 7)",
     0,
     u"SELECT subsort=1 AND OPTION=2 AND base=7 AND sort=2 FROM B2 WHERE id=?",
     {},
     nullptr},
    {"TableFiveAfterTheInsertionPoint",
     u"b5j",
     u"",
     0,
     u"INSERT INTO B5J (项目编号, sort, option, subsort, base) VALUES ('010101', 1, 2, 5, 9)",
     0,
     u"SELECT option=2 AND subsort=5 AND base=9 AND sort=2 FROM B5J WHERE id=?",
     {},
     nullptr},
    // Table five copies a row of the single project shown only.
    {"TableFiveNotFromAnotherProject", u"b5j", u"", 0,
     u"INSERT INTO B5J (项目编号, sort, option, subsort, base) VALUES ('010102', 1, 2, 5, 9)", -1,
     nullptr, ErrorKind::Input, u"这一行已不在表中"},
    {"ImportedTableFiveWithItsTotal",
     u"b5y",
     u"",
     0,
     nullptr,
     0,
     u"SELECT NEEDED=0 AND (SELECT count(*) FROM B5Y WHERE 费用名称='总计' AND SUBSORT=2)=1 FROM B5Y WHERE id=?",
     {},
     nullptr},
    {"MachineOfTheCode",
     u"b3y",
     u"J001",
     0,
     nullptr,
     5,
     u"SELECT 机械名称='汽车起重机' AND 单位单价=600 AND 数量=0 AND 单位数量=1 FROM b3y WHERE id=?",
     {},
     nullptr},
    {"InstrumentRowWithoutCode",
     u"b3b",
     u"",
     0,
     nullptr,
     1,
     u"SELECT auto=0 AND 单位数量=1 FROM b3b WHERE id=?",
     {},
     nullptr},
    {"InstrumentRowOfAnUnknownCode",
     u"b3b",
     u"NONE",
     0,
     nullptr,
     5,
     u"SELECT 机械名称 IS NULL FROM b3b WHERE id=?",
     {},
     nullptr},
    {"MachineIntoTheCurrentRow",
     u"b3y",
     u"J001",
     1,
     u"INSERT INTO b3y (项目编号, sort) VALUES ('010101', 1)",
     5,
     u"SELECT 机械编号='J001' FROM b3y WHERE id=?",
     {},
     nullptr},
    {"MaterialPickedInTheList",
     u"b4",
     u"M002",
     2,
     nullptr,
     5,
     u"SELECT TYPE='水泥及水泥制品' AND 单价=400 AND 数量=1 FROM b4 WHERE id=?",
     {},
     nullptr},
    {"MaterialIntoTheCurrentRow",
     u"b4",
     u"M001",
     1,
     u"INSERT INTO b4 (项目编号, sort, 材料编号) VALUES ('010101', 1, 'M001')",
     5,
     u"SELECT 名称='光缆' AND TYPE='光缆' FROM b4 WHERE id=?",
     {},
     nullptr},
    {"UnknownMaterial", u"b4", u"NOPE", 2, nullptr, -1, nullptr, ErrorKind::Input,
     u"材料库中没有编号 NOPE"},
    {"UnknownMaterialForTheCurrentRow", u"b4", u"NOPE", 1,
     u"INSERT INTO b4 (项目编号, sort) VALUES ('010101', 1)", -1, nullptr, ErrorKind::Input,
     u"材料库中没有编号 NOPE"},
    {"MaterialTheProjectHas", u"b4", u"M002", 2,
     u"INSERT INTO b4 (项目编号, sort, 材料编号) VALUES ('010101', 1, 'M002')", -1, nullptr,
     ErrorKind::Cancelled, u"对不起!当前工程材料已存在!"},
    {"HandEnteredMaterialHasItsOwnWindow", u"b4", u"", 0, nullptr, -1, nullptr, ErrorKind::Input,
     u"主材汇总表的新材料在“增加”窗口中录入"},
    {"TableThatTakesNoRows", u"B4J", u"", 0, nullptr, -1, nullptr, ErrorKind::Cancelled,
     u"对不起！当前表格不可以增加行!"},
};

TEST_P(AddhTables, AddTheRowOrSayWhyNot)
{
    const AddhCase &c = GetParam();
    budget::GridPoint at;
    // A case with a start row inserts it and makes it current at row 1. An insert that fails stops
    // the case before addh runs.
    if (c.start) {
        at.row = 1;
        at.id = proj().insert(QString::fromUtf16(c.start)).value_or(0);
        ASSERT_NE(at.id, 0);
    }
    const QString table = QString::fromUtf16(c.table);
    // Counts the table under the name the case gives. SQLite table names ignore case, so b5y and
    // B5Y are the same table.
    const auto rows = [&] { return count(u"SELECT count(*) FROM "_s + table); };
    const int before = rows();
    const Result<budget::AddResult> added = doc().addh(table, QString::fromUtf16(c.code), c.lb, at);
    // A refused case must change nothing, and must give exactly the expected kind and text.
    if (c.column < 0) {
        ASSERT_FALSE(added);
        EXPECT_EQ(added.errorKind(), c.kind);
        EXPECT_EQ(added.error(), QString::fromUtf16(c.message));
        // A refusal is told to the person at once; an input error is the window's to show.
        EXPECT_EQ(prompt.saw(added.error()), c.kind == ErrorKind::Cancelled);
        EXPECT_EQ(rows(), before);
        return;
    }
    ASSERT_TRUE(added) << added.error().toStdString();
    EXPECT_EQ(added->column, c.column);
    // The case's query is given the added row's id and must give 1, which checks all its
    // conditions at once.
    EXPECT_EQ(count(QString::fromUtf16(c.holds), {added->id}), 1);
    // Mode 1 changes a row instead of adding one, and the imported table five also adds its 总计
    // row. A first add to an empty b5y therefore goes from 0 to 2 rows.
    EXPECT_EQ(rows(), before + (c.lb == 1 ? 0 : 1) + (table == u"b5y"_s ? 1 : 0));
}

// The lambda names each instance after the case, so a failure points to its entry in kAddhCases.
INSTANTIATE_TEST_SUITE_P(Budget, AddhTables, ::testing::ValuesIn(kAddhCases),
                         [](const ::testing::TestParamInfo<AddhCase> &info) {
                             return info.param.name;
                         });
