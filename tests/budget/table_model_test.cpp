#include "budget/bookmarks.h"
#include "budget/table_model.h"
#include "budget/view_layout.h"
#include "store/transaction.h"
#include "tests/budget/budget_fixture.h"

#include <QColor>

using namespace Qt::StringLiterals;
using namespace telvanta;

class TableModelTest : public test::BudgetFixture
{
protected:
    void load(budget::TableModel &model, const QString &key)
    {
        const budget::TableView view = budget::viewFor(key, store::Edition::Current);
        model.setBookmarks(&bookmarks);
        EXPECT_TRUE(model.load(proj(), view, budget::viewLayout(view, store::Edition::Current),
                               u"010101"_s));
    }
    budget::Bookmarks bookmarks;
};

// Running numbers on every row, also beyond row 500; the generated rows after the last quota
// row are tinted; bookmarks beyond the last row are cleared.
TEST_F(TableModelTest, RunningNumbersOnEveryRow)
{
    {
        store::Transaction rows(proj()); // one write of the file, not 600
        for (int i = 0; i < 600; ++i)
            addRow(0, 1, 1, 1);
        ASSERT_TRUE(rows.commit());
    }
    const budget::TableView view = budget::viewFor(u"but31"_s, store::Edition::Current);
    ASSERT_TRUE(proj().exec(u"UPDATE b3j SET 定额编号1='TXL1-005' WHERE id<=598"_s));
    bookmarks.add(3);
    bookmarks.add(700);
    budget::TableModel model;
    model.setBookmarks(&bookmarks);
    ASSERT_TRUE(
        model.load(proj(), view, budget::viewLayout(view, store::Edition::Current), u"010101"_s));
    ASSERT_EQ(model.rowCount(), 600);
    EXPECT_EQ(model.index(549, 0).data().toString(), u"550"_s);
    EXPECT_EQ(model.index(599, 0).data().toString(), u"600"_s);
    EXPECT_FALSE(model.index(597, 3).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(598, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(225, 255, 255));
    EXPECT_TRUE(model.index(2, 0).data(budget::TableModel::BookmarkRole).toBool());
    EXPECT_FALSE(bookmarks.contains(700));
    EXPECT_EQ(model.previousPicture(10), 2);
    EXPECT_EQ(model.nextPicture(2), -1);
}

// Display patterns work on the decimal digits; text stays text; empty stays empty.
TEST(TableModelFormat, Patterns)
{
    struct Case
    {
        QVariant value;
        QString format;
        QString shown;
    };
    const QList<Case> cases{{2.675, u"0.00"_s, u"2.68"_s},
                            {-0.125, u"0.00"_s, u"-0.13"_s},
                            {1.0005, u"0.000"_s, u"1.001"_s},
                            {12, u"0.00"_s, u"12.00"_s},
                            {u"abc"_s, u"0.00"_s, u"abc"_s},
                            {QVariant(), u"0.00"_s, QString()},
                            {0.1 + 0.2, QString(), u"0.3"_s},
                            {u"TXL1-005"_s, QString(), u"TXL1-005"_s}};
    for (const Case &c : cases)
        EXPECT_EQ(budget::TableModel::formatted(c.value, c.format), c.shown)
            << c.value.toString().toStdString();
}

// A table-four row entered by hand is tinted light cyan from column 1 to the column before id;
// the highlighted columns are light yellow.
TEST_F(TableModelTest, HandEnteredMaterialsAreTinted)
{
    ASSERT_TRUE(proj().exec(u"INSERT INTO b4 (项目编号, 材料编号, 名称, auto, sort) VALUES "
                            "('010101', 'M001', '光缆', 1, 1), ('010101', 'bc2', '手工', 0, 2)"_s));
    budget::TableModel model;
    load(model, u"but41"_s);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 200));
    EXPECT_FALSE(model.index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(225, 255, 255));
    EXPECT_EQ(model.index(1, 11).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

// One row read again after an edit changes that row only.
TEST_F(TableModelTest, OneRowIsReadAgain)
{
    addRow(0, 1, 1, 1);
    addRow(0, 1, 2, 2);
    budget::TableModel model;
    load(model, u"but31"_s);
    ASSERT_TRUE(proj().exec(u"UPDATE b3j SET 项目名称='改过' WHERE id=?"_s, {model.id(1)}));
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    ASSERT_TRUE(model.reloadRow(proj(), 1));
    EXPECT_EQ(model.index(1, 2).data().toString(), u"改过"_s);
    EXPECT_EQ(resets, 0);
}
