// The lists of the library bar as the engine gives them (the quota and material browsers show
// them without a statement of their own), the detail tabs of a quota row, the list model the
// grids share, and the end of a table where the command line adds rows.

#include "budget/detail_edits.h"
#include "budget/library_lists.h"
#include "budget/list_model.h"
#include "budget/table_model.h"
#include "tests/budget/budget_fixture.h"

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// Column `column` of every row.
QStringList column(const Result<budget::ListRows> &rows, int column)
{
    QStringList values;
    if (rows) {
        for (const QVariantList &row : rows->rows)
            values << row.value(column).toString();
    }
    return values;
}

} // namespace

class LibraryLists : public test::BudgetFixture
{
protected:
    void SetUp() override
    {
        test::BudgetFixture::SetUp();
        ASSERT_TRUE(
            lib().exec(u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 单位, 单价, type) VALUES "
                       "('05', 'U001', '自备光缆', '米', 1.8, '2')"_s));
        ASSERT_TRUE(lib().exec(u"INSERT INTO cjsyb (syid, mc) VALUES ('01', '光缆及电缆'), "
                               "('0101', '光缆'), ('05', '')"_s));
    }
};

// The quota list: the first quotas, a chapter's quotas, and 查询 by number, else by name, the
// typed text taken as it stands (its % and _ are characters, not patterns).
TEST_F(LibraryLists, QuotaListsAndSearch)
{
    const Result<budget::ListRows> first = budget::firstQuotas(lib());
    ASSERT_TRUE(first) << first.error().toStdString();
    EXPECT_EQ(first->captions, (QStringList{u"序号"_s, u"编号"_s, u"名称"_s, u"单位"_s,
                                            u"技工工日"_s, u"普工工日"_s}));
    EXPECT_EQ(column(first, 1), (QStringList{u"TXL1-005"_s, u"TXL2-001"_s, u"TXL2-002"_s,
                                             u"5YD1-001"_s, u"NODASH"_s}));
    EXPECT_EQ(column(budget::chapterQuotas(lib(), u"TXL2-001"_s), 1),
              (QStringList{u"TXL2-001"_s, u"TXL2-002"_s}));

    const QList<std::pair<QString, QStringList>> searches{
        {u"TXL2"_s, {u"TXL2-001"_s, u"TXL2-002"_s}}, // by number
        {u"光缆"_s, {u"TXL1-005"_s, u"TXL2-001"_s}}, // no number has it: by name
        {u"_"_s, {}},                                // a character, not "any one"
        {u"%"_s, {}},
        {u"nodash"_s, {u"NODASH"_s}}, // as SQLite compares: any case
    };
    for (const auto &[text, numbers] : searches)
        EXPECT_EQ(column(budget::quotaSearch(lib(), text), 1), numbers) << text.toStdString();
}

// The chapter tree with each chapter's level, and what a chapter shows.
TEST_F(LibraryLists, QuotaChapters)
{
    const QList<budget::QuotaChapter> chapters = budget::quotaChapters(lib());
    ASSERT_EQ(chapters.size(), 3);
    EXPECT_EQ(chapters.at(1).text, u"第一章 施工测量"_s);
    EXPECT_EQ(chapters.at(0).level, 1);
    EXPECT_EQ(chapters.at(2).level, 2);
    const std::optional<budget::ChapterContents>
        contents = budget::chapterContents(lib(), chapters.at(2).id.toInt());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->startCode.toString(), u"TXL2-001"_s);
    EXPECT_FALSE(budget::chapterContents(lib(), 999));
}

// The material class tree, a class's materials from the library's list or the user's (any other
// list name reads the library's), 查询 in each list, machines and instruments by kind.
TEST_F(LibraryLists, MaterialAndMachineLists)
{
    const QList<budget::MaterialClassRow> classes = budget::materialClasses(lib());
    ASSERT_EQ(classes.size(), 3);
    EXPECT_EQ(classes.at(1).syid, u"0101"_s);
    EXPECT_EQ(classes.at(1).name, u"光缆"_s);

    const QList<std::tuple<QString, QString, QStringList>> classLists{
        {u"clk"_s, u"0101"_s, {u"M001"_s, u"M001B1"_s, u"M001B2"_s}},
        {u"clk_yh"_s, u"05"_s, {u"U001"_s}},
        {u"dek; DROP TABLE clk"_s, u"0102"_s, {u"M002"_s}},
    };
    for (const auto &[list, syid, codes] : classLists) {
        const Result<budget::ListRows> rows = budget::classMaterials(lib(), list, syid);
        ASSERT_TRUE(rows) << list.toStdString() << rows.error().toStdString();
        EXPECT_EQ(rows->captions, (QStringList{u"序号"_s, u"材料编号"_s, u"材料名称"_s,
                                               u"规格程式"_s, u"单位"_s, u"单价"_s, u"type"_s}));
        EXPECT_EQ(column(rows, 1), codes) << list.toStdString();
    }
    EXPECT_EQ(column(budget::allMaterials(lib()), 1).size(), 4);
    EXPECT_EQ(column(budget::materialSearch(lib(), u"clk"_s, u"B1"_s), 1), QStringList{u"M001B1"_s});
    EXPECT_EQ(column(budget::materialSearch(lib(), u"clk"_s, u"水泥"_s), 1), QStringList{u"M002"_s});
    EXPECT_EQ(column(budget::materialSearch(lib(), u"clk_yh"_s, u"光缆"_s), 1),
              QStringList{u"U001"_s});

    EXPECT_EQ(column(budget::machines(lib(), u"仪表费"_s), 1), QStringList{u"Y001"_s});
    EXPECT_EQ(column(budget::machineSearch(lib(), u"起重"_s), 1), QStringList{u"J001"_s});
    EXPECT_EQ(column(budget::machineSearch(lib(), u"0"_s), 1), (QStringList{u"J001"_s, u"Y001"_s}));
}

// The detail tabs of a quota row: its materials, its machines and instruments with the tab's
// captions, its quantity lines; another tab is an input error, a closed file a failure.
TEST_F(LibraryLists, DetailTabsOfAQuotaRow)
{
    const qint64 row = enter(u"TXL2-001"_s, u"2"_s).id;
    ASSERT_GT(row, 0);
    const Result<budget::ListRows> materials = budget::detailRows(proj(), budget::MaterialTab, row);
    ASSERT_TRUE(materials) << materials.error().toStdString();
    EXPECT_EQ(column(materials, 1), (QStringList{u"M001"_s, u"M002"_s}));
    EXPECT_EQ(materials->captions.value(6), u"数量"_s);
    const Result<budget::ListRows> machines = budget::detailRows(proj(), budget::MachineTab, row);
    ASSERT_TRUE(machines) << machines.error().toStdString();
    EXPECT_EQ(column(machines, 1), (QStringList{u"J001"_s, u"Y001"_s}));
    EXPECT_EQ(machines->captions.value(1), u"机械编号"_s);
    EXPECT_EQ(machines->captions.value(5), u"台班数量"_s);
    ASSERT_GT(budget::insertQuantityLine(doc(), row, 0), 0);
    EXPECT_EQ(column(budget::detailRows(proj(), budget::LinesTab, row), 0), QStringList{u"1"_s});

    const Result<budget::ListRows> other = budget::detailRows(proj(), 7, row);
    ASSERT_FALSE(other);
    EXPECT_EQ(other.errorKind(), ErrorKind::Input);
    proj().close();
    EXPECT_FALSE(budget::detailRows(proj(), budget::MaterialTab, row));
}

// The list model shows the rows it is given; without editing it is read-only; with it, each
// column's editor and list, and an edited cell goes to whoever stores it.
TEST(ListModel, ShowsRowsAndHandsOnEdits)
{
    budget::ListModel model;
    model.setRows(
        {{u"编号"_s, u"单位"_s, u"数量"_s}, {{u"A"_s, u"米"_s, 1.5}, {u"B"_s, u"个"_s, 2}}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), u"数量"_s);
    EXPECT_EQ(model.index(1, 0).data().toString(), u"B"_s);
    EXPECT_FALSE(model.index(5, 0).data().isValid());
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 2), u"3"_s));

    QList<std::tuple<int, int, QString>> stored;
    model.setEditing(
        [](int c) {
            return c == 1 ? budget::EditorKind::UnitList
                          : (c == 2 ? budget::EditorKind::Number : budget::EditorKind::ReadOnly);
        },
        [&](int r, int c, const QString &text) {
            stored.append({r, c, text});
            return true;
        },
        {u"米"_s, u"个"_s});
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.index(0, 2).data(budget::TableModel::EditorRole).toInt(),
              int(budget::EditorKind::Number));
    EXPECT_EQ(model.index(0, 1).data(budget::TableModel::ChoicesRole).toStringList(),
              (QStringList{u"米"_s, u"个"_s}));
    EXPECT_FALSE(model.setData(model.index(0, 0), u"C"_s));
    EXPECT_TRUE(model.setData(model.index(1, 2), u"4"_s));
    EXPECT_EQ(stored, (QList<std::tuple<int, int, QString>>{{1, 2, u"4"_s}}));
}

// Where the command line adds a row: after the last quota row of b3j (the total rows stay
// below), after the view's last row of another table, at the start of an empty one.
TEST_F(LibraryLists, EndOfTable)
{
    budget::GridPoint at = doc().endOfTable(u"b3j"_s);
    EXPECT_EQ(at.row, 0);
    EXPECT_EQ(at.id, 0);
    const qint64 first = enter(u"TXL1-005"_s, u"1"_s).id;
    const qint64 second = enter(u"TXL2-002"_s, u"1"_s).id;
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(proj().exec(u"INSERT INTO b3j (项目编号, 项目名称, mainsort, subsort, sort) VALUES "
                            "('010101', '小计', 1, 2, 1), ('010101', '总计', 3, 4, 1)"_s));
    at = doc().endOfTable(u"B3J"_s);
    EXPECT_EQ(at.row, 2);
    EXPECT_EQ(at.id, second);

    ASSERT_TRUE(proj().exec(u"INSERT INTO b4 (项目编号, 材料编号, sort) VALUES ('010101', 'M2', 2), "
                            "('010101', 'M1', 1), ('010102', 'M9', 9)"_s));
    at = doc().endOfTable(u"b4"_s);
    EXPECT_EQ(at.row, 2);
    EXPECT_EQ(at.id, proj().scalar(u"SELECT id FROM b4 WHERE 材料编号='M2'"_s).toLongLong());
}
