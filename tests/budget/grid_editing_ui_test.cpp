#include "document/project_file.h"
#include "app/ui/main_window.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/table_model.h"
#include "budget/totals.h"
#include "budget/ui/frmbczc.h"
#include "budget/ui/frmsort.h"
#include "budget/ui/frmtycl.h"
#include "budget/ui/frmys.h"
#include "budget/ui/material_browser.h"
#include "budget/ui/quota_browser.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/schema.h"
#include "tests/app/sample_project.h"
#include "tests/app/sample_window.h"
#include "tests/support/widget_input.h"
#include "tests/support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::Slot;

// The main window on the sample project with one quota item (TXL2-006, which has materials and
// machines), edited through its grids as a user would: typing, drop-downs, Enter.
class GridEditingUi : public test::SampleWindowTest
{
protected:
    void SetUp() override
    {
        test::SampleWindowTest::SetUp();
        show(u"but31"_s);
        dialog.quantity = u"2"_s;
        frmys->enterItem(u"TXL2-006"_s);
        quotaRow = number(u"SELECT id FROM b3j WHERE 定额编号='TXL2-006'"_s);
        ASSERT_GT(quotaRow, 0);
    }

    budget::TableModel &grid() { return *frmys->model(); }
    double number(const QString &sql, const QVariantList &params = {})
    {
        return doc().projconn().scalar(sql, params, 0.0).toDouble();
    }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return doc().projconn().scalar(sql, params).toString();
    }
    // Opens the view of a button key ("but31") as a click on its group and button does.
    void show(const QString &key)
    {
        const budget::View view = budget::viewFromKey(key).value();
        frmys->openGroup(budget::groupOf(view));
        frmys->clickView(view);
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // The editor the grid opened on `cell`.
    static QWidget *openEditor(QTableView *view, const QModelIndex &cell)
    {
        view->setCurrentIndex(cell);
        view->edit(cell);
        for (QWidget *w : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
                return w;
        }
        return nullptr;
    }
    // The line editor open in the table grid.
    QLineEdit *openLineEditor() const
    {
        for (auto *w :
             frmys->grid()->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    // Types `value` into the cell (or chooses it from its drop-down) and leaves it with `key`.
    static void type(QTableView *view, const QModelIndex &cell, const QString &value,
                     Qt::Key key = Qt::Key_Tab)
    {
        QWidget *editor = openEditor(view, cell);
        ASSERT_TRUE(editor) << cell.row() << "," << cell.column();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable()) {
                combo->lineEdit()->selectAll();
                test::keys(combo->lineEdit(), value);
            } else {
                ASSERT_GE(combo->findText(value), 0) << value.toStdString();
                combo->setCurrentIndex(combo->findText(value));
            }
        } else {
            auto *line = qobject_cast<QLineEdit *>(editor);
            ASSERT_TRUE(line);
            line->selectAll();
            test::keys(line, value);
        }
        QTest::keyClick(editor, key);
        settle();
    }
    void typeInRow(qint64 id, int column, const QString &value, Qt::Key key = Qt::Key_Tab)
    {
        const int row = grid().rowOfId(id);
        ASSERT_GE(row, 0) << id;
        type(frmys->grid(), grid().index(row, column), value, key);
    }
    // Every row of the single project's tables and of the quantity lines, as text, sorted; the
    // ids of the rows the computations make anew are left out: the per-source copies of table
    // four and the machine and instrument lines.
    QStringList everything()
    {
        QStringList all;
        QStringList tables = store::projectRowTables();
        tables << u"gcl"_s;
        for (const QString &table : tables) {
            const QString where = table == u"gcl"_s ? u"1=1"_s : u"项目编号='010101'"_s;
            QSqlQuery q = doc().projconn().query(u"SELECT * FROM "_s + store::quoted(table)
                                                 + u" WHERE "_s + where);
            const bool copies = table.startsWith(u"B4"_s, Qt::CaseInsensitive)
                                || table.compare(u"b3y"_s, Qt::CaseInsensitive) == 0
                                || table.compare(u"b3b"_s, Qt::CaseInsensitive) == 0;
            while (q.next()) {
                QStringList cells{table};
                for (int c = 0; c < q.record().count(); ++c) {
                    if (!(copies && q.record().fieldName(c) == u"id"_s))
                        cells << q.value(c).toString();
                }
                all << cells.join(u'|');
            }
        }
        all.sort();
        return all;
    }
    // Undoes through 撤消 back to step `mark` of the undo stack.
    void undoTo(int mark)
    {
        QAction *undo = window->action(u"miEundo"_s);
        for (int guard = 0; frmys->undoStack()->index() > mark && guard < 50; ++guard) {
            ASSERT_TRUE(undo->isEnabled());
            undo->trigger();
            settle();
        }
        EXPECT_EQ(frmys->undoStack()->index(), mark);
    }
    void shoot(QWidget *widget, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            EXPECT_TRUE(widget->grab().save(dir + u"/"_s + name + u".png"_s));
        }
    }

    qint64 quotaRow = 0;
};

// A cell of every editable kind in every view: what was typed or chosen is stored, and the figures
// its computation gives follow. Undo puts every table back as it was; the undo entry names the step.
TEST_F(GridEditingUi, EditsOfEveryViewStoreRecomputeAndUndo)
{
    struct Case
    {
        QString view;
        QString row; // the row: a condition on the view's table
        int column;
        QString value;
        QString stored; // the statement reading the stored value of the row (?)
        QString expected;
        std::function<void()> figures;
    };
    const double perDay = number(u"SELECT 单位技工 FROM b3j WHERE id=?"_s, {quotaRow});
    const auto near = [this](const QString &sql, double expected) {
        EXPECT_NEAR(number(sql), expected, 0.005) << sql.toStdString();
    };
    const QList<Case> cases{
        {u"but31"_s, u"定额编号='TXL2-006'"_s, 4, u"2*(3+4)"_s,
         u"SELECT 数量 FROM b3j WHERE id=?"_s, u"14"_s,
         [&] {
             near(u"SELECT 结算技工 FROM b3j WHERE 定额编号='TXL2-006'"_s, 14 * perDay);
             EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), 14 * perDay);
         }},
        {u"but31"_s,
         u"定额编号='TXL2-006'"_s,
         3,
         u"千米"_s,
         u"SELECT 单位 FROM b3j WHERE id=?"_s,
         u"千米"_s,
         {}},
        {u"but31"_s, u"定额编号='TXL2-006'"_s, 9, u"1.5"_s, u"SELECT rate FROM b3j WHERE id=?"_s,
         u"1.5"_s, [&] { EXPECT_DOUBLE_EQ(doc().hjz.get(Slot::SkilledDays), 14 * perDay * 1.5); }},
        {u"but32"_s, u"coalesce(机械编号,'')<>'' ORDER BY id LIMIT 1"_s, 7, u"500"_s,
         u"SELECT 单位单价 FROM b3y WHERE id=?"_s, u"500"_s,
         [&] {
             near(u"SELECT sum(结算合价) - sum(结算数量)*500 FROM b3y WHERE 项目编号='010101' AND "
                  "机械编号=(SELECT 机械编号 FROM b3y WHERE coalesce(机械编号,'')<>'' ORDER BY id LIMIT 1)"_s,
                  0);
             near(u"SELECT 结算合价 FROM b3y WHERE 项目名称='总计'"_s,
                  doc().hjz.get(Slot::MachineFee));
         }},
        {u"but41"_s, u"coalesce(材料编号,'')<>'' ORDER BY id LIMIT 1"_s, 9, u"局领主材"_s,
         u"SELECT SOURCE FROM b4 WHERE id=?"_s, u"局领主材"_s,
         [&] {
             EXPECT_EQ(number(
                           u"SELECT count(*) FROM B4J_JL WHERE 材料编号=(SELECT 材料编号 FROM b4 WHERE "
                           "SOURCE='局领主材')"_s),
                       1);
             EXPECT_EQ(number(
                           u"SELECT count(*) FROM B4J WHERE 材料编号=(SELECT 材料编号 FROM b4 WHERE "
                           "SOURCE='局领主材')"_s),
                       0);
         }},
        {u"but41"_s, u"SOURCE='局领主材'"_s, 6, u"12.5"_s, u"SELECT 单价 FROM b4 WHERE id=?"_s,
         u"12.5"_s,
         [&] {
             near(u"SELECT 合计 - 12.5*数量 FROM B4J_JL WHERE SOURCE='局领主材' AND 名称<>''"_s, 0);
         }},
        {u"but43"_s, u"coalesce(材料编号,'')<>''"_s, 6, u"13"_s,
         u"SELECT 单价 FROM B4J_JL WHERE id=?"_s, u"13"_s,
         [&] {
             near(u"SELECT 合计 - 13*数量 FROM B4J_JL WHERE coalesce(材料编号,'')<>''"_s, 0);
             near(u"SELECT 单价 FROM b4 WHERE SOURCE='局领主材'"_s, 13);
         }},
        {u"but21"_s, u"费用名称='技工费'"_s, 2, u"技工总工日×50"_s,
         u"SELECT 依据和算法 FROM B2 WHERE id=?"_s, u"技工总工日×50"_s,
         [&] { near(u"SELECT 合计 FROM B2 WHERE 费用名称='技工费'"_s, 50 * 14 * perDay * 1.5); }},
        {u"but51"_s, u"费用名称='设计费'"_s, 2, u"建筑安装工程费×5%"_s,
         u"SELECT 备注 FROM B5J WHERE id=?"_s, u"建筑安装工程费×5%"_s,
         [&] {
             near(u"SELECT 合计 FROM B5J WHERE 费用名称='设计费'"_s,
                  0.05 * number(u"SELECT 合计 FROM B2 WHERE sort=1"_s));
         }},
        {u"but11"_s, u"表编号='B2'"_s, 2, u"建筑安装工程费用"_s,
         u"SELECT 工程或费用名称 FROM B1 WHERE id=?"_s, u"建筑安装工程费用"_s,
         [&] {
             near(u"SELECT 安装工程 FROM B1 WHERE 表编号='B2'"_s,
                  number(u"SELECT 合计 FROM B2 WHERE sort=1"_s));
         }},
    };
    // Figures compared after 造价计算: opening a view runs the pending work of the tables it
    // needs, which is no step of its own.
    window->action(u"miEzjs"_s)->trigger();
    const QStringList before = everything();
    const int mark = frmys->undoStack()->index();
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QString(c.view + u" "_s + QString::number(c.column) + u" "_s + c.value).toStdString());
        show(c.view);
        const QString table = grid().view().table;
        const qint64 id = number(u"SELECT id FROM "_s + table + u" WHERE 项目编号='010101' AND "_s
                                 + c.row);
        ASSERT_GT(id, 0);
        typeInRow(id, c.column, c.value);
        EXPECT_EQ(text(c.stored, {id}), c.expected);
        // The grid shows the stored figure.
        EXPECT_EQ(grid().value(grid().rowOfId(id), c.column).toString(), c.expected);
        if (c.figures)
            c.figures();
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u' ').toStdString();
    EXPECT_EQ(window->action(u"miEundo"_s)->toolTip(), u"撤消修改工程或费用名称"_s);

    // A bad quantity is refused with the message; the row keeps its figure.
    show(u"but31"_s);
    const QStringList edited = everything();
    typeInRow(quotaRow, 4, u"2*(3+"_s);
    EXPECT_TRUE(prompt.saw(u"当前数据无法保存！请检查输入是否有误！"_s));
    EXPECT_EQ(everything(), edited);

    undoTo(mark);
    window->action(u"miEzjs"_s)->trigger();
    EXPECT_EQ(everything(), before);
    window->action(u"miEredo"_s)->trigger();
    settle();
    EXPECT_EQ(number(u"SELECT 数量 FROM b3j WHERE id=?"_s, {quotaRow}), 14);
}

// Enter after a quantity opens a new row at its 定额编号; a number typed there and Enter enters
// the quota; a number the library does not know leaves the row for a name of the user's own.
TEST_F(GridEditingUi, EnterTakesQuotasTypedIntoTheGrid)
{
    show(u"but31"_s);
    typeInRow(quotaRow, 4, u"3"_s, Qt::Key_Return);
    settle();
    QModelIndex at = frmys->grid()->currentIndex();
    EXPECT_EQ(at.column(), 1);
    const qint64 added = grid().id(at.row());
    EXPECT_NE(added, quotaRow);
    EXPECT_EQ(text(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {added}),
              u"TXL2-"_s); // the chapter prefix
    auto *editor = openLineEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, u"1"_s);
    EXPECT_EQ(editor->text(), u"TXL2-1"_s); // typed after the prefix
    shoot(window.get(), u"edit_in_progress"_s);

    // The number typed over the prefix, then Enter: the quota, its quantity asked.
    dialog.quantity = u"4"_s;
    editor->selectAll();
    QTest::keyClicks(editor, u"TXL1-005"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(text(u"SELECT 项目名称 FROM b3j WHERE id=?"_s, {added}),
              state->libconn.scalar(u"SELECT 名称 FROM dek WHERE 编号='TXL1-005'"_s).toString());
    EXPECT_EQ(number(u"SELECT 数量 FROM b3j WHERE id=?"_s, {added}), 4);
    EXPECT_EQ(frmys->grid()->currentIndex().column(), 4);

    // A number not in the library: the row stays unnamed and the name column is next.
    typeInRow(added, 4, u"5"_s, Qt::Key_Return);
    settle();
    const qint64 third = grid().id(frmys->grid()->currentIndex().row());
    EXPECT_NE(third, added);
    editor = openLineEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, u"ZZ9-999"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(text(u"SELECT 项目名称 FROM b3j WHERE id=?"_s, {third}), QString());
    EXPECT_EQ(text(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {third}), u"ZZ9-999"_s);
    EXPECT_EQ(frmys->grid()->currentIndex().column(), 2);
    // The status bar says why.
    EXPECT_EQ(window->statusBar()->currentMessage(), u"定额库中没有编号 ZZ9-999"_s);
}

// An item entered from a list that adds no row says why in the status bar, a refusal in its
// message; neither changes the table.
TEST_F(GridEditingUi, AnItemThatAddsNoRowSaysWhy)
{
    show(u"but31"_s);
    const int rows = grid().rowCount();
    frmys->enterItem(u"TXL9-999"_s);
    settle();
    EXPECT_EQ(window->statusBar()->currentMessage(), u"定额库中没有编号 TXL9-999"_s);
    EXPECT_EQ(grid().rowCount(), rows);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'\n').toStdString();

    show(u"but41"_s);
    const QString code = text(
        u"SELECT 材料编号 FROM b4 WHERE 项目编号=? AND 材料编号<>'' ORDER BY id LIMIT 1"_s,
        {doc().curprojno});
    ASSERT_FALSE(code.isEmpty());
    const int materials = grid().rowCount();
    frmys->enterItem(code);
    settle();
    EXPECT_EQ(prompt.texts(), QStringList{u"对不起!当前工程材料已存在!"_s});
    EXPECT_EQ(grid().rowCount(), materials);
}

// The detail grid: a material's price gives it a code of its own; a quantity line's formula
// gives the row its quantity; undo takes both back.
TEST_F(GridEditingUi, DetailRowsAndQuantityLinesAreEdited)
{
    show(u"but31"_s);
    frmys->grid()->setCurrentIndex(grid().index(grid().rowOfId(quotaRow), 2));
    budget::QuotaBrowser *browser = frmys->quotaBrowser();
    const QStringList before = everything();

    const int mark = frmys->undoStack()->index();
    browser->detailTabs()->setCurrentIndex(1);
    settle();
    QTableView *materials = browser->detailGrid(1);
    ASSERT_GT(materials->model()->rowCount(), 0);
    const qint64 detail = materials->model()->index(0, 0).data().toLongLong();
    const QString code = text(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {detail});
    type(materials, materials->model()->index(0, 5), u"99.5"_s);
    EXPECT_EQ(number(u"SELECT 单价 FROM hlb WHERE id=?"_s, {detail}), 99.5);
    EXPECT_EQ(text(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {detail}),
              code.section(u'-', 0, 0) + u"-001"_s);
    EXPECT_TRUE(doc().clstale);
    type(materials, materials->model()->index(0, 8), u"电缆"_s);
    EXPECT_EQ(text(u"SELECT 类别 FROM hlb WHERE id=?"_s, {detail}), u"电缆"_s);

    browser->detailTabs()->setCurrentIndex(3);
    settle();
    window->action(u"popadd"_s)->trigger();
    settle();
    QTableView *lines = browser->detailGrid(3);
    ASSERT_EQ(lines->model()->rowCount(), 1);
    type(lines, lines->model()->index(0, 2), u"120+80"_s);
    EXPECT_EQ(number(u"SELECT 工程量 FROM gcl WHERE 记录号=?"_s, {quotaRow}), 200);
    EXPECT_EQ(number(u"SELECT 数量 FROM b3j WHERE id=?"_s, {quotaRow}), 200);
    EXPECT_EQ(grid().value(grid().rowOfId(quotaRow), 4).toDouble(), 200);
    EXPECT_EQ(window->action(u"miEundo"_s)->toolTip(), u"撤消修改工程量"_s);

    undoTo(mark);
    EXPECT_EQ(everything(), before);
}

// The material tools, as the user fills their windows; each one's picture.
TEST_F(GridEditingUi, MaterialTools)
{
    show(u"but41"_s);
    const int rows = grid().rowCount();
    ASSERT_GT(rows, 1);
    // 增加: a material by hand, 保存到库 into the user list.
    QTimer::singleShot(0, window.get(), [&] {
        auto *d = qobject_cast<budget::Frmbczc *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->codeBox()->text(), u"BCZC001"_s);
        d->nameBox()->setEditText(u"机柜"_s);
        d->findChild<QLineEdit *>(u"Text3"_s)->setText(u"1200"_s);
        shoot(d, u"frmbczc"_s);
        d->findChild<QPushButton *>(u"Command2"_s)->click();
        d->findChild<QPushButton *>(u"Command0"_s)->click();
    });
    window->action(u"miEinsert"_s)->trigger();
    settle();
    EXPECT_EQ(grid().rowCount(), rows + 1);
    EXPECT_EQ(number(u"SELECT 合计 FROM b4 WHERE 材料编号='BCZC001'"_s), 1200);
    EXPECT_EQ(number(u"SELECT count(*) FROM B4J WHERE 材料编号='BCZC001'"_s), 1);
    EXPECT_EQ(state->libconn.scalar(u"SELECT 材料名称 FROM clk_yh WHERE 材料编号='BCZC001'"_s)
                  .toString(),
              u"机柜"_s);

    // 统一更改材料来源 over the whole grid.
    frmys->grid()->selectAll();
    frmys->grid()->setCurrentIndex(grid().index(0, 1));
    frmys->grid()->selectAll();
    prompt.yesNoAnswers.enqueue(true);
    QTimer::singleShot(0, window.get(), [&] {
        auto *d = qobject_cast<budget::Frmtycl *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->setSource(u"利旧主材"_s);
        shoot(d, u"frmtycl"_s);
        d->accept();
    });
    window->action(u"miEtycl"_s)->trigger();
    settle();
    EXPECT_EQ(
        number(
            u"SELECT count(*) FROM b4 WHERE 项目编号='010101' AND SOURCE<>'利旧主材' AND 材料编号<>''"_s),
        0);
    // Reused materials are listed in B4J after the others.
    EXPECT_EQ(text(u"SELECT SOURCE FROM B4J WHERE 材料编号='BCZC001'"_s), u"利旧主材"_s);
    EXPECT_EQ(number(u"SELECT sort1 FROM B4J WHERE 材料编号='BCZC001'"_s), 2);

    // 排序 by name.
    prompt.yesNoAnswers.enqueue(true);
    QTimer::singleShot(0, window.get(), [&] {
        auto *d = qobject_cast<budget::Frmsort *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->keys(), (QStringList{u"SOURCE"_s, u"TYPE"_s, u"名称"_s}));
        d->choose(0, u"名称"_s);
        shoot(d, u"frmsort"_s);
        d->accept();
    });
    window->action(u"miEsort"_s)->trigger();
    settle();
    QStringList names;
    for (int r = 0; r < grid().rowCount(); ++r)
        names << grid().value(r, 2).toString();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(window->action(u"miEundo"_s)->toolTip(), u"撤消排序"_s);
}

// 查询 in the quota browser: by number, else by name; what found rows joins the box's list.
TEST_F(GridEditingUi, QuotaBrowserSearches)
{
    budget::QuotaBrowser *browser = frmys->quotaBrowser();
    QComboBox *box = browser->searchBox();
    const auto search = [&](const QString &text) {
        box->setEditText(text);
        browser->findChild<QPushButton *>(u"searchButton"_s)->click();
        return browser->quotaList()->model()->rowCount();
    };
    const int byNumber = search(u"TXL2-00"_s);
    EXPECT_EQ(byNumber,
              state->libconn.scalar(u"SELECT count(*) FROM dek WHERE 编号 LIKE '%TXL2-00%'"_s)
                  .toInt());
    EXPECT_GT(byNumber, 0);
    const int byName = search(u"接头坑"_s);
    EXPECT_EQ(byName,
              state->libconn.scalar(u"SELECT count(*) FROM dek WHERE 名称 LIKE '%接头坑%'"_s)
                  .toInt());
    EXPECT_GT(byName, 0);
    EXPECT_EQ(search(u"100%"_s), 0); // a percent sign is a character, not a pattern
    EXPECT_GE(box->findText(u"接头坑"_s), 0);
    EXPECT_LT(box->findText(u"100%"_s), 0);
}

// The right mouse button: popEdit over the table grid, popgcl over the quantity lines.
TEST_F(GridEditingUi, PopUpMenus)
{
    const QList<std::pair<QTableView *, QString>> cases{{frmys->grid(), u"popEdit"_s},
                                                        {frmys->quotaBrowser()->detailGrid(3),
                                                         u"popgcl"_s}};
    for (const auto &[view, menu] : cases) {
        Q_EMIT view->customContextMenuRequested(QPoint(10, 10));
        auto *shown = window->findChild<QMenu *>(menu);
        ASSERT_TRUE(shown) << menu.toStdString();
        EXPECT_TRUE(shown->isVisible()) << menu.toStdString();
        shown->hide();
    }
}

// 查询 in the material browser: materials by code, else by name; machines in the machine view.
TEST_F(GridEditingUi, MaterialBrowserSearches)
{
    budget::MaterialBrowser *browser = frmys->materialBrowser();
    auto *box = browser->findChild<QComboBox *>(u"searchBox"_s);
    ASSERT_TRUE(box);
    const auto search = [&](const QString &text) {
        box->setEditText(text);
        browser->findChild<QPushButton *>(u"searchButton"_s)->click();
        QAbstractItemModel *list = browser->findChild<QTableView *>(u"materialList"_s)->model();
        return std::pair{list->rowCount(), list->index(0, 1).data().toString()};
    };
    show(u"but41"_s);
    const QString name = state->libconn.scalar(u"SELECT 材料名称 FROM clk ORDER BY id LIMIT 1"_s)
                             .toString();
    const auto [byName, first] = search(name);
    EXPECT_EQ(byName, state->libconn
                          .scalar(u"SELECT count(*) FROM clk WHERE 材料名称 LIKE ?"_s,
                                  {QString(u"%"_s + name + u"%"_s)})
                          .toInt());
    EXPECT_GT(byName, 0);
    show(u"but32"_s);
    EXPECT_TRUE(box->isVisible());
    const QString machine = state->libconn
                                .scalar(u"SELECT 机械编号 FROM jxk WHERE 备注='仪表费' LIMIT 1"_s)
                                .toString();
    const auto [machines, code] = search(machine);
    EXPECT_GE(machines, 1);
    EXPECT_EQ(code, machine); // an instrument found in the machine view: any kind
}

// Frmbczc from the keyboard: Enter in the code box takes a detail row of that code and goes on
// to the next box; a name chosen from the list does the same.
TEST_F(GridEditingUi, SupplementaryMaterialFromTheKeyboard)
{
    show(u"but41"_s);
    budget::Frmbczc dialog(doc(), [](const budget::SupplementaryMaterial &) { return false; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString code = text(u"SELECT 材料编号 FROM hlb WHERE 输出=0 ORDER BY id LIMIT 1"_s);
    dialog.activateWindow();
    dialog.codeBox()->setFocus();
    dialog.codeBox()->setText(code);
    QTest::keyClick(dialog.codeBox(), Qt::Key_Return);
    const budget::SupplementaryMaterial m = dialog.material();
    EXPECT_EQ(m.name, text(u"SELECT 材料名称 FROM hlb WHERE 材料编号=?"_s, {code}));
    EXPECT_EQ(m.unit, text(u"SELECT 单位 FROM hlb WHERE 材料编号=?"_s, {code}));
    EXPECT_FALSE(dialog.codeBox()->hasFocus());
    EXPECT_GE(dialog.nameBox()->findText(m.name), 0); // the detail rows' names are offered
}
