#include "budget/cell_edits.h"
#include "budget/detail_edits.h"
#include "budget/edit_undo.h"
#include "budget/material_tools.h"
#include "budget/table_four.h"
#include "budget/table_views.h"
#include "tests/budget/budget_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::EditResult;

namespace {

const QString cannotStore = u"当前数据无法保存！请检查输入是否有误！"_s;

} // namespace

class GridEditing : public test::BudgetFixture
{
protected:
    void SetUp() override
    {
        test::BudgetFixture::SetUp();
        // The total rows of tables three and three-B, as the fee schedule makes them.
        ASSERT_TRUE(
            proj().exec(u"INSERT INTO b3j (项目编号, 项目名称, mainsort, subsort, sort) VALUES "
                        "('010101', '小计', 1, 2, 1), ('010101', '合计', 2, 3, 1), "
                        "('010101', '总计', 3, 4, 1)"_s));
        ASSERT_TRUE(proj().exec(u"INSERT INTO b3y (项目编号, 项目名称, subsort, sort, 数量) VALUES "
                                "('010101', '小计', 2, 1, 1), ('010101', '合计', 4, 1, 1), "
                                "('010101', '总计', 6, 1, 1)"_s));
    }
    budget::TableView view(const QString &key)
    {
        return budget::viewFor(key, store::Edition::Current);
    }
    EditResult edit(const QString &key, qint64 id, int column, const QString &text)
    {
        return budget::editCell(doc(), view(key), id, column, text);
    }
    // Every row of a table of the single project as text, sorted (what undo must restore). The
    // ids of the per-source copies are left out: a material gathered again is a new copy.
    QStringList contents(const QString &table)
    {
        QStringList rows;
        const QString where = table == u"gcl"_s ? u"1=1"_s : u"项目编号='010101'"_s;
        QSqlQuery q = proj().query(u"SELECT * FROM "_s + table + u" WHERE "_s + where);
        const bool copies = table.startsWith(u"B4"_s);
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c) {
                if (!(copies && q.record().fieldName(c) == u"id"_s))
                    cells << q.value(c).toString();
            }
            rows << cells.join(u'|');
        }
        rows.sort();
        return rows;
    }
    QStringList everything()
    {
        QStringList all;
        for (const QString &t :
             {u"b3j"_s, u"hlb"_s, u"gcl"_s, u"b3y"_s, u"b4"_s, u"B4J"_s, u"B4J_JL"_s, u"B5Y"_s})
            all += contents(t);
        return all;
    }
    // A material in b4 and its per-source table, gathered from a quota row.
    void gatherMaterials()
    {
        ASSERT_NE(enter(u"TXL2-001"_s, u"2"_s).id, 0);
        ASSERT_TRUE(budget::rcj(doc()));
    }
    qint64 idOf(const QString &table, const QString &where)
    {
        return proj()
            .scalar(u"SELECT id FROM "_s + table + u" WHERE 项目编号='010101' AND "_s + where)
            .toLongLong();
    }
};

// The cells of a quota row: the stored value and the labour days that follow; a bad expression
// or text in a number column is refused with the message and changes nothing; the same value
// again recomputes nothing.
TEST_F(GridEditing, QuotaRowCellsStoreAndRecompute)
{
    struct Case
    {
        int column;
        QString text;
        EditResult result;
        double quantity;
        double skilled; // 结算技工 afterwards
    };
    const QList<Case> cases{
        {4, u"2*(3+4)"_s, EditResult::Stored, 14, 35},
        {4, u"14"_s, EditResult::Unchanged, 14, 35},
        {4, u"2*(3+"_s, EditResult::Refused, 14, 35},
        {4, u"abc"_s, EditResult::Refused, 14, 35},
        {4, u"10"_s, EditResult::Stored, 10, 25},
        {5, u"0.5"_s, EditResult::Stored, 10, 5}, // an empty 系数1 counts as 1
        {9, u"1.5"_s, EditResult::Stored, 10, 7.5},
        {9, u""_s, EditResult::Stored, 10, 5},
        {7, u"99"_s, EditResult::Refused, 10, 5}, // 结算技工 itself is computed
        {5, u"x"_s, EditResult::Refused, 10, 5},
    };
    const qint64 id = enter(u"TXL2-001"_s, u"2"_s).id;
    ASSERT_NE(id, 0);
    ASSERT_TRUE(proj().exec(u"UPDATE b3j SET rate=NULL, rate1=NULL WHERE id=?"_s, {id}));
    for (const Case &c : cases) {
        const int messages = int(prompt.messages.size());
        doc().clstale = false;
        EXPECT_EQ(edit(u"but31"_s, id, c.column, c.text), c.result) << c.text.toStdString();
        EXPECT_EQ(value(u"SELECT 数量 FROM b3j WHERE id=?"_s, {id}), c.quantity)
            << c.text.toStdString();
        EXPECT_DOUBLE_EQ(value(u"SELECT 结算技工 FROM b3j WHERE id=?"_s, {id}), c.skilled)
            << c.text.toStdString();
        const bool told = c.result == EditResult::Refused && c.column != 7;
        EXPECT_EQ(prompt.messages.size() > messages, told) << c.text.toStdString();
        if (told) {
            EXPECT_EQ(prompt.texts().constLast(), cannotStore);
        }
        // Table three's total follows every stored edit; a quantity marks the materials.
        EXPECT_DOUBLE_EQ(doc().hjz.get(budget::Slot::SkilledDays), c.skilled);
        EXPECT_EQ(doc().clstale, c.result == EditResult::Stored && c.column == 4);
    }
}

// A number typed into 定额编号 gives a row without a chapter its 章号.
TEST_F(GridEditing, QuotaNumberGivesTheChapter)
{
    const qint64 id = enter(u"TXL2-001"_s, u"2"_s).id;
    ASSERT_TRUE(proj().exec(u"UPDATE b3j SET 章号='' WHERE id=?"_s, {id}));
    EXPECT_EQ(edit(u"but31"_s, id, 1, u"TXL9-001"_s), EditResult::Stored);
    EXPECT_EQ(proj().scalar(u"SELECT 章号 FROM b3j WHERE id=?"_s, {id}).toString(), u"TXL9"_s);
    ASSERT_TRUE(proj().exec(u"UPDATE b3j SET 章号='' WHERE id=?"_s, {id}));
    EXPECT_EQ(edit(u"but31"_s, id, 1, u"自编"_s), EditResult::Stored);
    EXPECT_EQ(proj().scalar(u"SELECT 章号 FROM b3j WHERE id=?"_s, {id}).toString(), u"TX1"_s);
}

// A machine price goes to every line and detail row of that machine; 结算合价 follows.
TEST_F(GridEditing, MachinePriceGoesToEveryLineOfTheMachine)
{
    ASSERT_NE(enter(u"TXL2-001"_s, u"2"_s).id, 0);
    ASSERT_NE(enter(u"TXL2-001"_s, u"4"_s).id, 0);
    ASSERT_TRUE(doc().rejxb());
    const qint64 first = idOf(u"b3y"_s, u"机械编号='J001' ORDER BY id LIMIT 1"_s);
    ASSERT_NE(first, 0);
    EXPECT_EQ(edit(u"but32"_s, first, 7, u"700"_s), EditResult::Stored);
    EXPECT_EQ(value(u"SELECT count(*) FROM b3y WHERE 机械编号='J001' AND 单位单价<>700"_s), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM hlb WHERE 材料编号='J001' AND 单价<>700"_s), 0);
    EXPECT_GT(value(u"SELECT count(*) FROM b3y WHERE 机械编号='J001'"_s), 0);
    EXPECT_DOUBLE_EQ(value(u"SELECT sum(结算合价) FROM b3y WHERE 机械编号='J001'"_s),
                     value(u"SELECT sum(结算数量)*700 FROM b3y WHERE 机械编号='J001'"_s));
    EXPECT_DOUBLE_EQ(doc().hjz.get(budget::Slot::MachineFee),
                     value(
                         u"SELECT 结算合价 FROM b3y WHERE 项目编号='010101' AND 项目名称='总计'"_s));
}

// Table four: a new source moves the material to the table of that source; a price gives the
// twin table's 合计 and the detail rows' price; a class outside the list is refused.
TEST_F(GridEditing, MaterialEditsFollowTheirTables)
{
    gatherMaterials();
    const qint64 row = idOf(u"b4"_s, u"材料编号='M002'"_s);
    ASSERT_NE(row, 0);
    ASSERT_EQ(value(u"SELECT count(*) FROM B4J WHERE 材料编号='M002'"_s), 1);
    EXPECT_EQ(edit(u"but41"_s, row, 6, u"500"_s), EditResult::Stored);
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计 FROM B4J WHERE 材料编号='M002'"_s),
                     500 * value(u"SELECT 数量 FROM B4J WHERE 材料编号='M002'"_s));
    EXPECT_EQ(value(u"SELECT count(*) FROM hlb WHERE 材料编号='M002' AND 单价<>500"_s), 0);

    EXPECT_EQ(edit(u"but41"_s, row, 9, u"局领主材"_s), EditResult::Stored);
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J WHERE 材料编号='M002'"_s), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J_JL WHERE 材料编号='M002'"_s), 1);
    EXPECT_EQ(edit(u"but41"_s, row, 8, u"石材"_s), EditResult::Refused);
}

// B5Y: the foreign and converted amounts by the exchange rate.
TEST_F(GridEditing, ImportedLineUsesTheExchangeRate)
{
    const std::optional<qint64> id = proj().insert(
        u"INSERT INTO B5Y (项目编号, 费用名称, sort) VALUES ('010101', '培训费', 1)"_s);
    ASSERT_TRUE(
        proj().exec(u"INSERT INTO B5Y (项目编号, 费用名称, sort) VALUES ('010101', '总计', 2)"_s));
    ASSERT_TRUE(id);
    doc().exrate = 6.5;
    EXPECT_EQ(edit(u"but52"_s, *id, 3, u"2"_s), EditResult::Stored);
    EXPECT_EQ(edit(u"but52"_s, *id, 4, u"10"_s), EditResult::Stored);
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计_外币 FROM B5Y WHERE id=?"_s, {*id}), 20);
    EXPECT_DOUBLE_EQ(value(u"SELECT 单价_折合人民币 FROM B5Y WHERE id=?"_s, {*id}), 65);
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计_折合人民币 FROM B5Y WHERE id=?"_s, {*id}), 130);
}

TEST_F(GridEditing, UnitFactor)
{
    const QList<std::pair<QString, double>> cases{{u"100m"_s, 100},    {u"百米"_s, 100},
                                                  {u"m"_s, 1},         {u"10km"_s, 1000},
                                                  {u"千米条"_s, 1000}, {u"百条"_s, 100},
                                                  {u""_s, 1}};
    for (const auto &[unit, factor] : cases)
        EXPECT_EQ(budget::unitfactor(unit), factor) << unit.toStdString();
}

// Which cells open, with which editor: the rules of the views.
TEST_F(GridEditing, CellRulesOfTheViews)
{
    using budget::EditorKind;
    struct Case
    {
        QString key;
        int column;
        QVariantList row;
        bool last;
        EditorKind editor;
    };
    const QVariantList quota{1, u"TXL2-001"_s, u"名"_s,       u"个"_s, 2, 1, 1, 2, 2, 1,
                             1, u""_s,         u"TXL2-001"_s, 9};
    const QVariantList total{1, u""_s, u"总计"_s, u""_s, 0, 0, 0, 2, 2, 1, 1, u""_s, u""_s, 9};
    const QVariantList automatic{1, u"C1"_s,   u"运杂费"_s,   u""_s, u"个"_s, 1, 2,
                                 2, u"小计"_s, u"自购主材"_s, u""_s, 1,       9};
    const QVariantList feeLine{1, u""_s,     u""_s,         u""_s, u""_s, 1, 2,
                               2, u"小计"_s, u"自购主材"_s, u""_s, 1,     9};
    const QVariantList machine{1, u"a"_s, u"b"_s, u"c"_s, u"台班"_s, 1, 1, 1, 1, 1, u""_s, 1, 9};
    const QList<Case> cases{
        {u"but31"_s, 4, quota, false, EditorKind::Number},
        {u"but31"_s, 3, quota, false, EditorKind::UnitList},
        {u"but31"_s, 7, quota, false, EditorKind::ReadOnly},
        {u"but31"_s, 2, total, false, EditorKind::ReadOnly},
        {u"but31"_s, 13, quota, false, EditorKind::ReadOnly}, // the id
        {u"but41"_s, 5, automatic, false, EditorKind::ReadOnly},
        {u"but41"_s, 6, automatic, false, EditorKind::Number}, // a price is always editable
        {u"but41"_s, 9, automatic, false, EditorKind::SourceList},
        {u"but41"_s, 8, automatic, false, EditorKind::ClassList},
        {u"but41"_s, 6, feeLine, false, EditorKind::ReadOnly},
        {u"but41"_s, 11, automatic, false, EditorKind::Check},
        {u"but32"_s, 5, machine, false, EditorKind::ReadOnly},
        {u"but32"_s, 7, machine, false, EditorKind::Number}, // 单位单价
        {u"but21"_s, 3, {1, u"a"_s, u"b"_s, 1, u""_s, 1, 9}, false, EditorKind::ReadOnly},
        {u"but21"_s, 2, {1, u"a"_s, u"b"_s, 1, u""_s, 1, 9}, false, EditorKind::Text},
        {u"but51"_s, 3, {1, u"a"_s, u"b"_s, 1, u""_s, 0, 1, 9}, true, EditorKind::ReadOnly},
        {u"but51"_s, 3, {1, u"a"_s, u"b"_s, 1, u""_s, 0, 1, 9}, false, EditorKind::Number},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(budget::cellRule(view(c.key), c.column, c.row, c.last).editor, c.editor)
            << c.key.toStdString() << " " << c.column;
    }
}

// newcjid: the base code when a row has it with the same name and price, else the next number.
TEST_F(GridEditing, ChangedDetailRowsGetNewCodes)
{
    const qint64 quotaRow = enter(u"TXL2-001"_s, u"2"_s).id;
    ASSERT_NE(quotaRow, 0);
    QList<qint64> rows;
    for (int i = 0; i < 10; ++i) {
        rows << *proj().insert(u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 单价, 数量, 输出) "
                               "VALUES (?, '010101', 'C001', '钢管', 5, 1, 0)"_s,
                               {quotaRow});
    }
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(budget::editDetail(doc(), budget::MaterialTab, rows.at(i), 2,
                                     u"钢管"_s + QString::number(i)),
                  EditResult::Stored);
    EXPECT_EQ(proj().scalar(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {rows.at(0)}).toString(),
              u"C001-001"_s);
    EXPECT_EQ(proj().scalar(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {rows.at(1)}).toString(),
              u"C001-002"_s);
    EXPECT_EQ(proj().scalar(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {rows.at(9)}).toString(),
              u"C001-010"_s);
    EXPECT_TRUE(doc().clstale);
    // Back to a name and price another row has under the base code: the base code.
    ASSERT_TRUE(proj().exec(
        u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 单价, 输出) VALUES (?, '010101', 'C001', '钢板', 5, 0)"_s,
        {quotaRow}));
    EXPECT_EQ(budget::editDetail(doc(), budget::MaterialTab, rows.at(0), 2, u"钢板"_s),
              EditResult::Stored);
    EXPECT_EQ(proj().scalar(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {rows.at(0)}).toString(),
              u"C001"_s);
    EXPECT_EQ(budget::editDetail(doc(), budget::MaterialTab, rows.at(0), 6, u"三"_s),
              EditResult::Refused);
    EXPECT_EQ(budget::editDetail(doc(), budget::MachineTab, rows.at(0), 7, u"人工费"_s),
              EditResult::Refused);
}

// Quantity lines: the row's quantity is their sum over the unit factor; deleting renumbers.
TEST_F(GridEditing, QuantityLinesGiveTheQuantity)
{
    const qint64 id = enter(u"TXL1-005"_s, u"1"_s).id; // unit 百米
    ASSERT_NE(id, 0);
    const QStringList expressions{u"120"_s, u"40*2"_s, u"100"_s};
    for (int i = 0; i < expressions.size(); ++i) {
        ASSERT_EQ(budget::insertQuantityLine(doc(), id, i), i + 1);
        ASSERT_EQ(budget::storeQuantityCell(doc(), id, i + 1, 2, expressions.at(i)),
                  EditResult::Stored);
    }
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b3j WHERE id=?"_s, {id}), 3);
    EXPECT_DOUBLE_EQ(value(u"SELECT 结算技工 FROM b3j WHERE id=?"_s, {id}), 3);
    EXPECT_EQ(budget::storeQuantityCell(doc(), id, 1, 2, u"12*("_s), EditResult::Refused);
    EXPECT_DOUBLE_EQ(value(u"SELECT 工程量 FROM gcl WHERE 记录号=? AND 行号=1"_s, {id}), 120);

    // Five lines, the second deleted: 1 to 4 in their order.
    for (int i = 3; i < 5; ++i) {
        ASSERT_EQ(budget::insertQuantityLine(doc(), id, i), i + 1);
        ASSERT_EQ(budget::storeQuantityCell(doc(), id, i + 1, 4, u"L"_s + QString::number(i + 1)),
                  EditResult::Stored);
    }
    ASSERT_TRUE(budget::deleteQuantityLines(doc(), id, 2, 2));
    QStringList order;
    for (const budget::QuantityLine &l : budget::quantityLines(doc(), id))
        order << QString::number(l.number) + u":"_s + l.expression + l.note;
    EXPECT_EQ(order, (QStringList{u"1:120"_s, u"2:100"_s, u"3:L4"_s, u"4:L5"_s}));
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b3j WHERE id=?"_s, {id}), 2.2);

    // Copy and paste: the copied lines come back below the current one.
    const QString copied = budget::copyQuantityLines(doc(), id, 1, 2);
    ASSERT_TRUE(budget::pasteQuantityLines(doc(), id, 4, copied));
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b3j WHERE id=?"_s, {id}), 4.4);
    EXPECT_FALSE(budget::pasteQuantityLines(doc(), id, 1, u"120"_s));
}

// Undo of a cell edit puts back the stored value and every figure computed from it; redo
// stores the edit again. Undo of a row operation puts back the rows with their detail rows.
TEST_F(GridEditing, UndoRestoresTheTablesExactly)
{
    gatherMaterials();
    const qint64 id = idOf(u"b3j"_s, u"定额编号='TXL2-001'"_s);
    ASSERT_TRUE(budget::insertQuantityLine(doc(), id, 0));
    const QStringList before = everything();
    const double skilled = doc().hjz.get(budget::Slot::SkilledDays);
    QUndoStack stack;
    struct Step
    {
        QString key;
        QString where;
        int column;
        QString text;
    };
    const QList<Step> steps{{u"but31"_s, u"定额编号='TXL2-001'"_s, 4, u"3*3"_s},
                            {u"but41"_s, u"材料编号='M002'"_s, 9, u"局领主材"_s},
                            {u"but41"_s, u"材料编号='M001'"_s, 6, u"7.5"_s}};
    for (const Step &s : steps) {
        stack.push(new budget::CellEditCommand(doc(), view(s.key), idOf(view(s.key).table, s.where),
                                               s.column, s.text, {}));
    }
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.undoText(), u"修改单价"_s);
    const QStringList edited = everything();
    EXPECT_NE(edited, before);
    while (stack.canUndo())
        stack.undo();
    EXPECT_EQ(everything(), before);
    EXPECT_DOUBLE_EQ(doc().hjz.get(budget::Slot::SkilledDays), skilled);
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(everything(), edited);

    // A refused edit leaves no step.
    stack.push(new budget::CellEditCommand(doc(), view(u"but31"_s), id, 4, u"(("_s, {}));
    EXPECT_EQ(stack.count(), 3);

    // Deleting the quota row (with its detail rows and quantity lines) is undone whole.
    const QStringList withRow = everything();
    stack.push(
        new budget::RowsCommand(doc(), u"删除"_s,
                                [&] {
                                    return proj().exec(u"DELETE FROM hlb WHERE bh=?"_s, {id})
                                           && proj().exec(u"DELETE FROM gcl WHERE 记录号=?"_s, {id})
                                           && proj().exec(u"DELETE FROM b3j WHERE id=?"_s, {id})
                                           && doc().jsb3();
                                },
                                {}));
    EXPECT_EQ(value(u"SELECT count(*) FROM b3j WHERE id=?"_s, {id}), 0);
    stack.undo();
    EXPECT_EQ(everything(), withRow);
    EXPECT_DOUBLE_EQ(doc().hjz.get(budget::Slot::SkilledDays), 3 * 3 * 2.5);
}

// An edit of the detail grid keeps only the rows it writes. When the materials were gathered
// with the edit in between, undo leaves them to be gathered again, which brings every table back.
TEST_F(GridEditing, UndoOfADetailEditLeavesItsPendingWorkSet)
{
    gatherMaterials();
    const qint64 row = idOf(u"b3j"_s, u"定额编号='TXL2-001'"_s);
    const qint64 detail = proj()
                              .scalar(u"SELECT id FROM hlb WHERE bh=? AND 输出=0 ORDER BY id LIMIT 1"_s,
                                      {row})
                              .toLongLong();
    const QStringList before = everything();
    QUndoStack stack;
    stack.push(new budget::RowsCommand(
        doc(), u"修改子目主材"_s,
        [&] {
            return budget::editDetail(doc(), budget::MaterialTab, detail, 6, u"9"_s)
                   == EditResult::Stored;
        },
        {}, budget::detailGridRows(doc(), budget::MaterialTab, row)));
    ASSERT_EQ(stack.count(), 1);
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_NE(everything(), before);
    stack.undo();
    EXPECT_TRUE(doc().clstale);
    ASSERT_TRUE(budget::rcj(doc()));
    EXPECT_EQ(everything(), before);
}

// Frmbczc's next code, the copied row, saving into the user list.
TEST_F(GridEditing, SupplementaryCodesAndTheUserList)
{
    EXPECT_EQ(budget::nextSupplementaryCode(doc(), u"BCZC001"_s), u"BCZC001"_s);
    const auto add = [&](const QString &code) {
        ASSERT_TRUE(
            proj().exec(u"INSERT INTO b4 (项目编号, 材料编号, 名称, 单位, 单价, TYPE, SOURCE) "
                        "VALUES ('010101', ?, '补充', '个', 3, '设备', '需要安装设备')"_s,
                        {code}));
    };
    add(u"BCZC009"_s);
    EXPECT_EQ(budget::nextSupplementaryCode(doc(), u"BCZC001"_s), u"BCZC010"_s);
    add(u"BCZC099"_s);
    EXPECT_EQ(budget::nextSupplementaryCode(doc(), u"BCZC001"_s), u"BCZC100"_s);
    add(u"BCZCX"_s);
    EXPECT_EQ(budget::nextSupplementaryCode(doc(), u"BCZC777"_s), u"BCZC777"_s);

    const qint64 row = idOf(u"b4"_s, u"材料编号='BCZC009'"_s);
    const auto copied = budget::copiedMaterial(doc(), u"b4"_s, u"but41:"_s + QString::number(row));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->source, u"需要安装设备"_s);
    EXPECT_EQ(copied->type, u"设备"_s);
    EXPECT_FALSE(budget::copiedMaterial(doc(), u"b4"_s, u"42"_s));

    budget::SupplementaryMaterial m;
    m.code = u"BCZC200"_s;
    m.name = u"机柜"_s;
    m.unit = u"台"_s;
    m.type = u"设备"_s;
    m.price = QString();
    EXPECT_FALSE(budget::saveToUserList(doc(), m));
    EXPECT_EQ(prompt.texts().constLast(), u"请录入市场单价！"_s);
    m.price = u"1200"_s;
    ASSERT_TRUE(budget::saveToUserList(doc(), m));
    ASSERT_TRUE(budget::saveToUserList(doc(), m)); // found again: changed, not added twice
    EXPECT_EQ(prompt.texts().constLast(), u"已成功补充[BCZC200] [机柜]材料到库中"_s);
    QSqlQuery q = lib().query(
        u"SELECT count(*), 序号, 材料名称, 单价, type FROM clk_yh WHERE 材料编号='BCZC200'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), u"05"_s);
    EXPECT_EQ(q.value(3).toDouble(), 1200);
    EXPECT_EQ(q.value(4).toString(), u"14"_s);
}

// 统一更改材料来源 and 排序 of the material summary.
TEST_F(GridEditing, SourcesChangeAndMaterialsSort)
{
    gatherMaterials();
    const qint64 m1 = idOf(u"b4"_s, u"材料编号='M001'"_s);
    const qint64 m2 = idOf(u"b4"_s, u"材料编号='M002'"_s);
    prompt.yesNoAnswers.enqueue(false);
    EXPECT_FALSE(budget::changeSources(doc(), {m1, m2}, u"局领主材"_s));
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J_JL"_s), 0);
    prompt.yesNoAnswers.enqueue(true);
    EXPECT_TRUE(budget::changeSources(doc(), {m1, m2}, u"局领主材"_s));
    EXPECT_TRUE(prompt.saw(u"是否把选中的主材来源更换为[局领主材]?"_s));
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J_JL WHERE 材料编号 IN ('M001','M002')"_s), 2);
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J WHERE 材料编号 IN ('M001','M002')"_s), 0);
    // The same source again still regathers: a row lost from its table comes back.
    ASSERT_TRUE(proj().exec(u"DELETE FROM B4J_JL WHERE 材料编号='M002'"_s));
    prompt.yesNoAnswers.enqueue(true);
    EXPECT_TRUE(budget::changeSources(doc(), {m2}, u"局领主材"_s));
    EXPECT_EQ(value(u"SELECT count(*) FROM B4J_JL WHERE 材料编号='M002'"_s), 1);

    EXPECT_FALSE(budget::sortMaterials(doc(), {}));
    EXPECT_EQ(prompt.texts().constLast(), u"没有选择排序项目"_s);
    prompt.yesNoAnswers.enqueue(true);
    ASSERT_TRUE(budget::sortMaterials(doc(), {u"名称"_s, u"名称"_s, u"1;DROP"_s}));
    // 水泥 after 光缆 by name (code points), numbered from 1.
    QStringList names;
    QSqlQuery q = proj().query(u"SELECT 名称, sort FROM b4 WHERE 项目编号='010101' ORDER BY sort"_s);
    int expected = 0;
    while (q.next()) {
        names << q.value(0).toString();
        EXPECT_EQ(q.value(1).toInt(), ++expected);
    }
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

// addjg: a library material or machine into the detail rows, added or in place of one.
TEST_F(GridEditing, LibraryItemsBecomeDetailRows)
{
    const qint64 id = enter(u"TXL2-001"_s, u"2"_s).id;
    const qint64 cement = idOf(u"hlb"_s, u"材料编号='M002'"_s);
    doc().clstale = false;
    EXPECT_EQ(budget::addjg(doc(), id, true, 0, u"NONE"_s), 0);
    EXPECT_FALSE(doc().clstale);
    EXPECT_EQ(budget::addjg(doc(), id, true, cement, u"M001B1"_s), cement);
    QSqlQuery q = proj().query(
        u"SELECT 材料编号, 材料名称, 单价, 类别, 来源, 输出, 数量 FROM hlb WHERE id=?"_s, {cement});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"M001B1"_s);
    EXPECT_EQ(q.value(2).toDouble(), 2.5);
    EXPECT_EQ(q.value(3).toString(), u"光缆"_s);
    EXPECT_EQ(q.value(4).toString(), u"自购主材"_s);
    EXPECT_FALSE(q.value(5).toBool());
    EXPECT_EQ(q.value(6).toDouble(), 0.1); // the replaced row keeps its quantity
    EXPECT_TRUE(doc().clstale);

    const qint64 machine = budget::addjg(doc(), id, false, 0, u"J001"_s);
    ASSERT_NE(machine, 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM hlb WHERE bh=? AND 材料编号='J001'"_s, {id}), 2);
    EXPECT_EQ(proj().scalar(u"SELECT 类别 FROM hlb WHERE id=?"_s, {machine}).toString(),
              u"机械费"_s);
    EXPECT_EQ(value(u"SELECT 系数 FROM hlb WHERE id=?"_s, {machine}), 1);
    EXPECT_TRUE(doc().jxstale);
}
