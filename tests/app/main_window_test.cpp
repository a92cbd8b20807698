#include "document/project_file.h"
#include "app/ui/dialog_prompt.h"
#include "app/ui/main_window.h"
#include "app/ui/screenshots.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/table_model.h"
#include "budget/table_views.h"
#include "budget/ui/frmhs.h"
#include "budget/ui/frmys.h"
#include "budget/ui/grid_delegate.h"
#include "budget/ui/quota_browser.h"
#include "calc/ui/frmjsq.h"
#include "store/data_files.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/app/sample_project.h"
#include "tests/app/sample_window.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace telvanta;

class MainWindow : public test::ProgramFolderTest
{
};

TEST_F(MainWindow, StartsWithTheLibraryAndExitsCleanly)
{
    store::ProcessState state(folder());
    app::DialogPrompt prompt;
    {
        app::MDIForm1 window(state, prompt);
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle(), u"OrvaneTelvanta"_s);
        EXPECT_TRUE(state.libconn.isOpen());
        EXPECT_EQ(state.libedition, store::Edition::Current);
        EXPECT_TRUE(window.findChild<QProgressBar *>(u"PrgBar1"_s)->isVisible());
        EXPECT_NE(window.findChild<QAction *>(u"miFExit"_s), nullptr);

        window.close();
        EXPECT_EQ(window.tag(), u"close"_s);
        EXPECT_FALSE(state.libconn.isOpen());
    }

    // The branding title replaces the caption.
    state.apptitle = u"某某通信概预算"_s;
    app::MDIForm1 branded(state, prompt);
    branded.load();
    EXPECT_EQ(branded.windowTitle(), u"某某通信概预算"_s);
}

// The main window with the sample project open, a scripted prompt and quantity dialog.
class Budget : public test::SampleWindowTest
{
protected:
    budget::TableModel &grid() { return *frmys->model(); }
    int count(const QString &sql) { return doc().projconn().scalar(sql, {}, -1).toInt(); }
    double number(const QString &sql) { return doc().projconn().scalar(sql).toDouble(); }
    // Enters quotas through the quota list: the list's row of each code is double-clicked.
    void enterByDoubleClick(const QString &code, const QString &quantity)
    {
        frmys->openGroup(budget::ViewGroup::TableThree);
        frmys->clickView(budget::View::Quotas);
        budget::QuotaBrowser *browser = frmys->quotaBrowser();
        QTreeWidget *tree = browser->chapterTree();
        // The chapter whose first quota shares the code's prefix.
        const QString start = state->libconn.scalar(u"SELECT 索引 FROM dek WHERE 编号=?"_s, {code})
                                  .toString();
        const int chapter = state->libconn
                                .scalar(u"SELECT id FROM desyb WHERE 起始定额编号=? ORDER BY id"_s,
                                        {start})
                                .toInt();
        ASSERT_GT(chapter, 0) << code.toStdString();
        browser->selectChapter(chapter);
        ASSERT_TRUE(browser->findQuota(code)) << code.toStdString();
        QTableView *list = browser->quotaList();
        const QModelIndex cell = list->currentIndex();
        dialog.quantity = quantity;
        const QPoint at = list->visualRect(cell).center();
        // A double click is a press followed by a second press on the same cell.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        Q_UNUSED(tree)
    }
    void select(int top, int bottom)
    {
        frmys->grid()->setCurrentIndex(grid().index(top - 1, 1));
        frmys->grid()->selectionModel()->select(QItemSelection(grid().index(top - 1, 1),
                                                               grid().index(bottom - 1, 2)),
                                                QItemSelectionModel::ClearAndSelect);
    }
};

// Every menu of mnuMain in order; every entry is an action of its name; the entries whose
// window is not built yet are disabled and say so; the desktop shortcuts.
TEST_F(Budget, CommandBarHoldsEveryEntry)
{
    QStringList menus;
    for (QAction *a : window->menuBar()->actions())
        menus << a->menu()->objectName();
    EXPECT_EQ(menus, (QStringList{u"popFile"_s, u"popEdit"_s, u"popdegl"_s, u"popfzgl"_s,
                                  u"popWindows"_s, u"popHelp"_s}));
    const QList<std::pair<QString, QString>> shortcuts{{u"miFSave"_s, u"Ctrl+S"_s},
                                                       {u"miECut"_s, u"Ctrl+X"_s},
                                                       {u"miECopy"_s, u"Ctrl+C"_s},
                                                       {u"miEPaste"_s, u"Ctrl+V"_s},
                                                       {u"miEDelete"_s, u"Del"_s},
                                                       {u"miFopenfile"_s, u"Ctrl+O"_s},
                                                       {u"miEzjs"_s, u"F9"_s}};
    for (const auto &[name, key] : shortcuts)
        EXPECT_EQ(window->action(name)->shortcut().toString(), key) << name.toStdString();
    // The price files' commands are built: enabled, not shown as not yet there.
    for (const QString &name : {u"midjgwj"_s, u"miEjg"_s}) {
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();
        EXPECT_NE(window->action(name)->toolTip(), u"尚未提供"_s) << name.toStdString();
    }
    EXPECT_TRUE(window->action(u"miFnew"_s)->isEnabled()); // the quick wizard
    EXPECT_EQ(window->action(u"miEzjs"_s)->text(), u"造价计算"_s);
    EXPECT_EQ(window->action(u"miEinsert"_s)->iconText(), u"插入子目"_s);
    // The file is open with quota rows: the document commands are on, paste waits for a cut.
    EXPECT_TRUE(window->action(u"miFSave"_s)->isEnabled());
    EXPECT_FALSE(window->action(u"miEPaste"_s)->isEnabled());
    // The exports: the report pane's batches and the export formats' window.
    for (const QString &name : {u"miFexcel"_s, u"miFpdf"_s, u"miEex"_s}) {
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();
        EXPECT_NE(window->action(name)->toolTip(), u"尚未提供"_s) << name.toStdString();
    }
    EXPECT_FALSE(window->action(u"miEundo"_s)->isEnabled());

    // The groups switch their commands.
    frmys->openGroup(budget::ViewGroup::TableOne);
    EXPECT_FALSE(window->action(u"miEmove1"_s)->isEnabled());
    EXPECT_TRUE(window->action(u"miEopen"_s)->isVisible());
    frmys->openGroup(budget::ViewGroup::TableFour);
    EXPECT_FALSE(window->action(u"miEopen"_s)->isVisible());
    EXPECT_TRUE(window->action(u"miEbcjg"_s)->isVisible());
    frmys->openGroup(budget::ViewGroup::TableThree);
    EXPECT_TRUE(window->action(u"miEmove1"_s)->isEnabled());
    EXPECT_FALSE(window->action(u"miEbcjg"_s)->isVisible());

    // The recent file is listed.
    EXPECT_FALSE(window->action(u"file1"_s)->isVisible()); // no settings file given
    window->projectFile().close(document::CloseMode::Discard);
    window->closecd(1, false);
    EXPECT_FALSE(window->action(u"miFSave"_s)->isEnabled());
}

// Every view shows the rows of its table with its captions; formats, colours and numbers.
TEST_F(Budget, EveryViewShowsItsTable)
{
    enterByDoubleClick(u"TXL2-006"_s, u"2.5"_s);
    ASSERT_EQ(dialog.shown, 1);
    for (const budget::TableView &view : budget::tableViews(state->libedition)) {
        frmys->openGroup(budget::groupOf(view.key));
        frmys->clickView(view.key);
        EXPECT_EQ(doc().curview, view.key);
        EXPECT_EQ(grid().rowCount(),
                  count(u"SELECT count(*) FROM "_s + view.table + u" WHERE 项目编号='010101'"_s))
            << budget::viewKey(view.key).toStdString();
        EXPECT_EQ(grid().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                  view.columns.at(1).caption);
        EXPECT_TRUE(frmys->grid()->isColumnHidden(grid().columnCount() - 1))
            << budget::viewKey(view.key).toStdString();
    }
    frmys->clickView(budget::View::Quotas);
    ASSERT_GE(grid().rowCount(), 4);
    EXPECT_EQ(grid().index(0, 1).data().toString(), u"TXL2-006"_s);
    EXPECT_EQ(grid().index(0, 4).data().toString(), u"2.500"_s);
    const double skilled = number(u"SELECT 结算技工 FROM b3j WHERE 定额编号='TXL2-006'"_s);
    EXPECT_EQ(grid().index(0, 7).data().toString(), QString::number(skilled, 'f', 2));
    EXPECT_EQ(grid().index(0, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 200));
    // The rows after the last quota are generated: light cyan; column 0 numbers every row.
    EXPECT_EQ(grid().index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(225, 255, 255));
    EXPECT_EQ(grid().index(3, 0).data().toString(), u"4"_s);
    EXPECT_TRUE(frmys->grid()->isColumnHidden(12));
    // The detail tabs of the quota row.
    frmys->grid()->setCurrentIndex(grid().index(0, 1));
    frmys->quotaBrowser()->detailTabs()->setCurrentIndex(2);
    EXPECT_EQ(frmys->quotaBrowser()->detailGrid(2)->model()->rowCount(),
              count(u"SELECT count(*) FROM hlb WHERE 输出=1 AND bh="_s
                    + QString::number(grid().id(0))));
}

// Every caption and every number is shown whole in the "宋体" 9 font; typical texts fit too.
TEST_F(Budget, ColumnsFitTheirCaptionsAndNumbers)
{
    enterByDoubleClick(u"TXL2-006"_s, u"1234.5"_s);
    enterByDoubleClick(u"TXL2-013"_s, u"3"_s);
    window->dispatch(u"miEzjs"_s);
    QTableView *table = frmys->grid();
    const QFontMetrics metrics = table->fontMetrics();
    // The text and its margins on both sides.
    const auto needs = [&metrics](const QString &text) {
        return metrics.horizontalAdvance(text) + 6;
    };
    int checkedNumbers = 0;
    for (const budget::TableView &view : budget::tableViews(state->libedition)) {
        if (frmys->viewButton(view.key)->isHidden())
            continue;
        frmys->openGroup(budget::groupOf(view.key));
        frmys->clickView(view.key);
        for (int c = 0; c < grid().columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            const int width = table->columnWidth(c);
            const QString where = budget::viewKey(view.key) + u" column "_s + QString::number(c);
            EXPECT_GE(width, table->horizontalHeader()->sectionSizeHint(c)) << where.toStdString();
            for (int r = 0; r < grid().rowCount(); ++r) {
                const QString text = grid().index(r, c).data().toString();
                bool number = false;
                std::ignore = text.toDouble(&number);
                const bool outline = c == 1 && grid().layout().outlineColumn >= 0;
                const int indent = outline
                                       ? budget::GridDelegate::outlineIndent(grid().outlineLevel(r))
                                       : 0;
                if (number) {
                    ++checkedNumbers;
                    EXPECT_GE(width, needs(text) + indent)
                        << QString(where + u" row "_s + text).toStdString();
                } else if (width < 420) {
                    // A text is cut only in a column already at the text limit.
                    QFont bold = table->font();
                    bold.setBold(c == 1 && grid().layout().outlineColumn >= 0
                                 && grid().outlineLevel(r) <= 1);
                    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(text) + 6 + indent)
                        << QString(where + u" row "_s + text).toStdString();
                }
            }
        }
    }
    EXPECT_GT(checkedNumbers, 50);
}

// 造价计算 fills tables two, five and one; the views show the figures.
TEST_F(Budget, RecalculationFillsTablesTwoFiveAndOne)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    enterByDoubleClick(u"TXL2-013"_s, u"3"_s);
    window->dispatch(u"miEzjs"_s);
    const double construction = number(u"SELECT 合计 FROM B2 WHERE 费用名称='建筑安装工程费'"_s);
    EXPECT_GT(construction, 0);
    EXPECT_GT(number(u"SELECT 合计 FROM B5J WHERE 费用名称='设计费'"_s), 0);
    EXPECT_FALSE(doc().b2stale);
    frmys->openGroup(budget::ViewGroup::TableTwo);
    EXPECT_EQ(grid().index(0, 3).data().toString(), QString::number(construction, 'f', 2));
    EXPECT_EQ(grid().index(2, 1).data(budget::TableModel::OutlineLevelRole).toInt(), 2);
}

// 造价计算 that cannot read the library (the dispatch figures of a fee line) says so and changes
// nothing; once the library is whole it runs and the status bar says it is done.
TEST_F(Budget, FailedRecalculationIsShownAndChangesNothing)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    ASSERT_TRUE(
        doc()
            .projconn()
            .exec(u"INSERT INTO B2 (项目编号, sort, 序号, 费用名称, 依据和算法, OPTION, subsort) "
                  "VALUES (?, 12, '', '施工队伍调遣费', '单位调遣费定额×2', 3, 3)"_s,
                  {doc().curprojno}));
    ASSERT_TRUE(doc().projconn().exec(u"DELETE FROM xtbl WHERE 项目编号=? AND 变量='C' AND 编号=5"_s,
                                      {doc().curprojno}));
    ASSERT_TRUE(doc().projconn().exec(
        u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, 'C', 5, '通信线路工程')"_s,
        {doc().curprojno}));
    ASSERT_TRUE(state->libconn.exec(u"ALTER TABLE feilv RENAME TO feilv_gone"_s));
    const double before = number(u"SELECT coalesce(sum(合计), 0) FROM B2"_s);
    window->dispatch(u"miEzjs"_s);
    ASSERT_FALSE(prompt.messages.isEmpty());
    EXPECT_TRUE(prompt.texts().last().startsWith(u"造价计算失败，工程未改变："_s))
        << prompt.texts().last().toStdString();
    EXPECT_DOUBLE_EQ(number(u"SELECT coalesce(sum(合计), 0) FROM B2"_s), before);
    EXPECT_TRUE(doc().b2stale);

    ASSERT_TRUE(state->libconn.exec(u"ALTER TABLE feilv_gone RENAME TO feilv"_s));
    const qsizetype messages = prompt.messages.size();
    window->dispatch(u"miEzjs"_s);
    EXPECT_EQ(prompt.messages.size(), messages);
    EXPECT_GT(number(u"SELECT 合计 FROM B2 WHERE 费用名称='建筑安装工程费'"_s), 0);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(u"造价计算完成"_s))
        << window->statusBar()->currentMessage().toStdString();
}

// Opening a group runs the pending work it needs.
TEST_F(Budget, GroupsRunThePendingRecalculation)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    EXPECT_TRUE(doc().b2stale);
    frmys->openGroup(budget::ViewGroup::TableTwo);
    EXPECT_FALSE(doc().b2stale);
    EXPECT_TRUE(doc().b5stale);
    EXPECT_GT(number(u"SELECT 合计 FROM B2 WHERE 费用名称='建筑安装工程费'"_s), 0);
    frmys->openGroup(budget::ViewGroup::TableOne);
    EXPECT_FALSE(doc().b5stale);
    EXPECT_GT(number(u"SELECT 合计 FROM B5J WHERE 费用名称='设计费'"_s), 0);
}

// The outlines of tables two and five collapse and expand by a click on a node's box.
TEST_F(Budget, OutlineNodesCollapseAndExpand)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    window->dispatch(u"miEzjs"_s);
    // Table five gets a node with a line under it.
    ASSERT_TRUE(doc().projconn().exec(u"UPDATE B5J SET option=1 WHERE 费用名称='建设单位管理费'"_s));
    ASSERT_TRUE(doc().projconn().exec(u"UPDATE B5J SET option=2 WHERE 费用名称='设计费'"_s));
    QTableView *table = frmys->grid();
    for (const budget::View view : {budget::View::TableTwo, budget::View::OtherCosts}) {
        frmys->openGroup(budget::groupOf(view));
        frmys->clickView(view);
        // The first node with rows under it.
        int node = -1;
        for (int r = 0; r < grid().rowCount() && node < 0; ++r) {
            if (grid().subtreeEnd(r) > r)
                node = r;
        }
        ASSERT_GE(node, 0) << budget::viewKey(view).toStdString();
        const int end = grid().subtreeEnd(node);
        const auto clickBox = [&] {
            const QModelIndex cell = grid().index(node, 1);
            table->scrollTo(cell);
            const QRect box = budget::GridDelegate::outlineBox(table->visualRect(cell),
                                                               grid().outlineLevel(node));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box.center());
        };
        clickBox();
        EXPECT_TRUE(frmys->isCollapsed(node));
        for (int r = node + 1; r <= end; ++r)
            EXPECT_TRUE(table->isRowHidden(r))
                << budget::viewKey(view).toStdString() << " row " << r;
        EXPECT_FALSE(table->isRowHidden(node));
        if (end + 1 < grid().rowCount()) {
            EXPECT_FALSE(table->isRowHidden(end + 1));
        }
        // A reload keeps the node collapsed; a click elsewhere in the cell does not expand it.
        frmys->loadbg(view);
        EXPECT_TRUE(table->isRowHidden(node + 1));
        const QRect cell = table->visualRect(grid().index(node, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 3, cell.center().y()));
        EXPECT_TRUE(frmys->isCollapsed(node));
        clickBox();
        EXPECT_FALSE(frmys->isCollapsed(node));
        for (int r = node; r <= end; ++r)
            EXPECT_FALSE(table->isRowHidden(r))
                << budget::viewKey(view).toStdString() << " row " << r;
        clickBox(); // left collapsed
        EXPECT_TRUE(table->isRowHidden(node + 1));
    }
    // A view without an outline shows every row.
    frmys->openGroup(budget::ViewGroup::TableThree);
    for (int r = 0; r < grid().rowCount(); ++r)
        EXPECT_FALSE(table->isRowHidden(r));
}

// Without a current row a new row goes after the last one, not to the top.
TEST_F(Budget, WithoutACurrentRowANewRowGoesLast)
{
    const auto rowOf = [this](const QString &code) {
        for (int r = 0; r < grid().rowCount(); ++r) {
            if (grid().index(r, 1).data().toString() == code)
                return r;
        }
        return -1;
    };
    enterByDoubleClick(u"TXL2-006"_s, u"1"_s);
    // The view is loaded again before the double click: the grid has no current row.
    frmys->clickView(budget::View::Quotas);
    ASSERT_FALSE(frmys->grid()->currentIndex().isValid());
    enterByDoubleClick(u"TXL2-013"_s, u"1"_s);
    ASSERT_GE(rowOf(u"TXL2-006"_s), 0);
    EXPECT_GT(rowOf(u"TXL2-013"_s), rowOf(u"TXL2-006"_s));

    // A blank row of 插入 likewise goes after both quota rows.
    frmys->clickView(budget::View::Quotas);
    ASSERT_FALSE(frmys->grid()->currentIndex().isValid());
    window->dispatch(u"miEinsert"_s);
    const int blank = frmys->grid()->currentIndex().row();
    EXPECT_EQ(grid().index(blank, 1).data().toString(), u"TXL2-"_s);
    EXPECT_GT(blank, rowOf(u"TXL2-013"_s));
    EXPECT_EQ(count(u"SELECT max(sort) FROM b3j WHERE subsort=1"_s),
              count(u"SELECT sort FROM b3j WHERE id="_s + QString::number(grid().id(blank))));
}

// Tables one, two and five are saved as table files and loaded back; an empty file changes nothing.
TEST_F(Budget, TableFilesAreSavedAndLoadedBack)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    window->dispatch(u"miEzjs"_s);
    const QList<std::tuple<budget::View, QString, QString, QString, QString>>
        kinds{{budget::View::TableOne, u"B1"_s, u"qvb1"_s, u"表一"_s, u"工程或费用名称"_s},
              {budget::View::TableTwo, u"B2"_s, u"qvb2"_s, u"表二"_s, u"费用名称"_s},
              {budget::View::OtherCosts, u"B5J"_s, u"qvb5"_s, u"表五"_s, u"费用名称"_s}};
    for (const auto &[view, table, extension, name, nameColumn] : kinds) {
        SCOPED_TRACE(budget::viewKey(view).toStdString());
        frmys->openGroup(budget::groupOf(view));
        frmys->clickView(view);
        ASSERT_TRUE(window->action(u"miEbc"_s)->isEnabled());
        ASSERT_TRUE(window->action(u"miEopen"_s)->isEnabled());
        const QString rowsOf = u"SELECT count(*) FROM "_s + table + u" WHERE 项目编号='010101'"_s;
        const int rows = count(rowsOf);
        ASSERT_GT(rows, 0);
        const int others = count(u"SELECT count(*) FROM "_s + table
                                 + u" WHERE 项目编号<>'010101'"_s);
        const QString file = tempPath(name + u"."_s + extension);
        prompt.files.enqueue(file);
        window->dispatch(u"miEbc"_s);
        ASSERT_FALSE(prompt.fileRequests.isEmpty());
        EXPECT_EQ(prompt.fileRequests.last().title, u"另存为"_s + name + u"文件"_s);
        EXPECT_EQ(prompt.fileRequests.last().filter, name + u"文件|*."_s + extension + u"|"_s);
        EXPECT_EQ(prompt.fileRequests.last().mode, u"2"_s);
        {
            store::Database db(store::FileKind::TableFile);
            ASSERT_TRUE(db.open(file).ok());
            EXPECT_EQ(db.scalar(u"SELECT count(*) FROM "_s + table).toInt(), rows);
            // The file is changed: its rows name another project, one line has another name.
            ASSERT_TRUE(db.exec(u"UPDATE "_s + table + u" SET 项目编号='999999'"_s));
            ASSERT_TRUE(db.exec(u"UPDATE "_s + table + u" SET "_s + nameColumn
                                + u"='载入的费用' WHERE id=(SELECT max(id) FROM "_s + table
                                + u")"_s));
        }
        const qint64 firstId = count(u"SELECT min(id) FROM "_s + table
                                     + u" WHERE 项目编号='010101'"_s);
        prompt.files.enqueue(file);
        window->dispatch(u"miEopen"_s);
        EXPECT_EQ(prompt.fileRequests.last().title, u"打开"_s + name + u"文件"_s);
        // The project's rows are replaced, not added to; the other projects keep theirs.
        EXPECT_EQ(count(rowsOf), rows);
        EXPECT_EQ(count(u"SELECT count(*) FROM "_s + table + u" WHERE 项目编号<>'010101'"_s),
                  others);
        EXPECT_GT(count(u"SELECT min(id) FROM "_s + table + u" WHERE 项目编号='010101'"_s), firstId);
        EXPECT_EQ(count(u"SELECT count(*) FROM "_s + table + u" WHERE "_s + nameColumn
                        + u"='载入的费用' AND 项目编号='010101'"_s),
                  1);
        EXPECT_EQ(grid().rowCount(), rows);

        // An empty table file: the warning, and the project is not changed.
        const QString empty = tempPath(u"空."_s + extension);
        ASSERT_TRUE(store::createEmptyFile(store::FileKind::TableFile, empty).ok());
        const qint64 ids = count(u"SELECT sum(id) FROM "_s + table + u" WHERE 项目编号='010101'"_s);
        const int warnings = int(prompt.texts().count(u"对不起！导入数据没有内容！"_s));
        prompt.files.enqueue(empty);
        window->dispatch(u"miEopen"_s);
        EXPECT_EQ(prompt.texts().count(u"对不起！导入数据没有内容！"_s), warnings + 1);
        EXPECT_EQ(count(u"SELECT sum(id) FROM "_s + table + u" WHERE 项目编号='010101'"_s), ids);
    }
    // Other views have no table file: no dialog opens.
    frmys->openGroup(budget::ViewGroup::TableThree);
    const qsizetype requests = prompt.fileRequests.size();
    window->dispatch(u"miEopen"_s);
    window->dispatch(u"miEbc"_s);
    EXPECT_EQ(prompt.fileRequests.size(), requests);
}

// 保存价格信息到库: known materials get their price and source in the library, unknown ones are
// added to the user's materials; the answer No stores nothing.
TEST_F(Budget, PricesOfTheMaterialSummaryGoToTheLibrary)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    window->dispatch(u"miEzjs"_s);
    frmys->openGroup(budget::ViewGroup::TableFour);
    ASSERT_EQ(doc().curview, budget::View::MaterialSummary);
    ASSERT_GT(grid().rowCount(), 0);
    EXPECT_TRUE(window->action(u"miEbcjg"_s)->isVisible());
    const QString code = grid().value(0, 1).toString();
    ASSERT_FALSE(code.isEmpty());
    store::Database &lib = state->libconn;
    ASSERT_GT(lib.scalar(u"SELECT count(*) FROM dezck WHERE 材料编号=?"_s, {code}).toInt(), 0);
    ASSERT_TRUE(doc().projconn().exec(u"UPDATE b4 SET 单价=123.45, SOURCE='局领主材' WHERE id=?"_s,
                                      {grid().id(0)}));
    ASSERT_TRUE(doc().projconn().exec(
        u"INSERT INTO b4 (项目编号, 材料编号, 名称, 单位, 单价, TYPE, sort) VALUES ('010101', 'ZZ-99', '试验光缆', '米', 7.5, '光缆', 99)"_s));
    frmys->loadbg(budget::View::MaterialSummary);
    const auto price = [&lib](const QString &table, const QString &material) {
        return lib.scalar(u"SELECT max(单价) FROM "_s + table + u" WHERE 材料编号=?"_s, {material})
            .toDouble();
    };

    prompt.yesNoAnswers.enqueue(false);
    window->dispatch(u"miEbcjg"_s);
    EXPECT_TRUE(prompt.saw(u"是否把当前工程的单价及来源信息保存到库中?"_s));
    EXPECT_NE(price(u"dezck"_s, code), 123.45);
    EXPECT_EQ(lib.scalar(u"SELECT count(*) FROM clk_yh WHERE 材料编号='ZZ-99'"_s).toInt(), 0);

    prompt.yesNoAnswers.enqueue(true);
    window->dispatch(u"miEbcjg"_s);
    EXPECT_EQ(price(u"dezck"_s, code), 123.45);
    EXPECT_EQ(lib.scalar(u"SELECT count(*) FROM dezck WHERE 材料编号=? AND 单价<>123.45"_s, {code})
                  .toInt(),
              0);
    if (lib.scalar(u"SELECT count(*) FROM clk WHERE 材料编号=?"_s, {code}).toInt() > 0) {
        EXPECT_EQ(price(u"clk"_s, code), 123.45);
    }
    EXPECT_EQ(lib.scalar(u"SELECT max(备注) FROM dezck WHERE 材料编号=?"_s, {code}).toString(),
              u"局领主材"_s);
    QSqlQuery added = lib.query(
        u"SELECT 序号, 材料名称, 单位, 单价, type FROM clk_yh WHERE 材料编号='ZZ-99'"_s);
    ASSERT_TRUE(added.next());
    EXPECT_EQ(added.value(0).toString(), u"05"_s);
    EXPECT_EQ(added.value(1).toString(), u"试验光缆"_s);
    EXPECT_EQ(added.value(2).toString(), u"米"_s);
    EXPECT_EQ(added.value(3).toDouble(), 7.5);
    EXPECT_EQ(added.value(4).toString(), u"2"_s);
    EXPECT_FALSE(added.next());
}

// pophl over the detail grids: entries named for the tab, a main material or a machine added to
// the current quota row, the detail grid's row deleted after the question.
TEST_F(Budget, DetailRowsAreAddedAndDeletedFromTheDetailMenu)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    frmys->clickView(budget::View::Quotas);
    frmys->grid()->setCurrentIndex(grid().index(0, 1));
    const qint64 quota = grid().id(0);
    budget::QuotaBrowser *browser = frmys->quotaBrowser();
    doc().clstale = false;
    doc().jxstale = false;

    browser->detailTabs()->setCurrentIndex(1); // 子目主材
    Q_EMIT frmys->detailMenuRequested(QPoint(10, 10));
    EXPECT_EQ(window->action(u"popaddcl"_s)->text(), u"增加主材"_s);
    EXPECT_EQ(window->action(u"popdel"_s)->text(), u"删除主材"_s);
    EXPECT_TRUE(window->action(u"popjg"_s)->isEnabled()); // the library window picks
    window->findChild<QMenu *>(u"pophl"_s)->hide();
    const QString materials = u"SELECT count(*) FROM hlb WHERE 输出=0 AND bh="_s
                              + QString::number(quota);
    const int before = count(materials);
    window->dispatch(u"popaddcl"_s);
    EXPECT_EQ(count(materials), before + 1);
    EXPECT_TRUE(doc().clstale);
    EXPECT_FALSE(doc().jxstale);
    QTableView *details = browser->detailGrid(1);
    ASSERT_EQ(details->model()->rowCount(), before + 1);
    EXPECT_EQ(details->currentIndex().row(), before);
    EXPECT_EQ(details->model()->index(before, 1).data().toString(), u"ZC01"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE 材料编号='ZC01' AND 类别='钢材及其它' AND "
                    u"来源='自购主材' "
                    "AND 数量=0 AND 系数=1 AND 项目编号='010101' AND bh="_s
                    + QString::number(quota)),
              1);

    // popdel asks with the row's name; No keeps the row, Yes deletes it.
    details->setCurrentIndex(details->model()->index(0, 1));
    const QString name = details->model()->index(0, 2).data().toString();
    prompt.yesNoAnswers.enqueue(false);
    window->dispatch(u"popdel"_s);
    EXPECT_TRUE(prompt.saw(u"是否删除["_s + name + u"]材料?"_s));
    EXPECT_EQ(count(materials), before + 1);
    prompt.yesNoAnswers.enqueue(true);
    window->dispatch(u"popdel"_s);
    EXPECT_EQ(count(materials), before);
    EXPECT_EQ(details->model()->rowCount(), before);
    EXPECT_TRUE(doc().jxstale);

    browser->detailTabs()->setCurrentIndex(2); // 机械仪表
    Q_EMIT frmys->detailMenuRequested(QPoint(10, 10));
    EXPECT_EQ(window->action(u"popaddcl"_s)->text(), u"增加机械或仪表"_s);
    EXPECT_EQ(window->action(u"popdel"_s)->text(), u"删除机械或仪表"_s);
    window->findChild<QMenu *>(u"pophl"_s)->hide();
    const QString machines = u"SELECT count(*) FROM hlb WHERE 输出=1 AND bh="_s
                             + QString::number(quota);
    const int machinesBefore = count(machines);
    window->dispatch(u"popaddcl"_s);
    EXPECT_EQ(count(machines), machinesBefore + 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE 材料编号='JX01' AND 类别='机械费' AND bh="_s
                    + QString::number(quota)),
              1);
    EXPECT_EQ(browser->detailGrid(2)->currentIndex().row(), machinesBefore);
}

// Copy and paste, cut and paste, move and delete rows of table three; then save and reopen.
TEST_F(Budget, RowsAreCopiedMovedDeletedAndKept)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    enterByDoubleClick(u"TXL2-013"_s, u"3"_s);
    frmys->clickView(budget::View::Quotas);
    const int details = count(u"SELECT count(*) FROM hlb"_s);
    select(1, 2);
    window->dispatch(u"miECopy"_s);
    EXPECT_TRUE(window->action(u"miEPaste"_s)->isEnabled());
    select(3, 3);
    window->dispatch(u"miEPaste"_s);
    EXPECT_FALSE(window->action(u"miEPaste"_s)->isEnabled());
    EXPECT_EQ(count(u"SELECT count(*) FROM b3j WHERE subsort=1"_s), 4);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb"_s), 2 * details);

    // Move the first row down: it changes place with the second.
    const qint64 first = grid().id(0);
    select(1, 1);
    window->dispatch(u"miEmove2"_s);
    EXPECT_EQ(grid().id(1), first);

    // Delete two rows after the confirmation; No keeps them.
    prompt.yesNoAnswers.enqueue(false);
    prompt.yesNoAnswers.enqueue(true);
    select(1, 2);
    window->dispatch(u"miEDelete"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM b3j WHERE subsort=1"_s), 4);
    window->dispatch(u"miEDelete"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM b3j WHERE subsort=1"_s), 2);
    EXPECT_TRUE(prompt.texts().last().startsWith(u"是否删除[\r"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh NOT IN (SELECT id FROM b3j)"_s), 0);

    ASSERT_TRUE(window->projectFile().save());
    window->projectFile().close(document::CloseMode::Discard);
    ASSERT_TRUE(window->opengcfile(path));
    frmys->openGroup(budget::ViewGroup::TableThree);
    EXPECT_EQ(grid().rowCount(), 5);
}

// Bookmarks: set on rows, searched up and down.
TEST_F(Budget, BookmarksAreFoundUpAndDown)
{
    for (const QString &code :
         {u"TXL2-006"_s, u"TXL2-013"_s, u"TXL2-001"_s, u"TXL2-002"_s, u"TXL2-003"_s})
        enterByDoubleClick(code, u"1"_s);
    frmys->clickView(budget::View::Quotas);
    for (int row : {1, 3}) {
        select(row, row);
        window->dispatch(u"miEsetbq"_s);
    }
    EXPECT_TRUE(grid().index(2, 0).data(budget::TableModel::BookmarkRole).toBool());
    select(5, 5);
    window->dispatch(u"miEsetbq1"_s);
    EXPECT_EQ(frmys->grid()->currentIndex().row(), 2);
    window->dispatch(u"miEsetbq1"_s);
    EXPECT_EQ(frmys->grid()->currentIndex().row(), 0);
    window->dispatch(u"miEsetbq2"_s);
    EXPECT_EQ(frmys->grid()->currentIndex().row(), 2);
}

// The quantity dialog shows the model; Enter presses OK, closing acts as Cancel.
TEST_F(Budget, QuantityDialogStoresWhatWasTypedOrCancels)
{
    auto *frmhs = window->findChild<budget::Frmhs *>(u"Frmhs"_s);
    ASSERT_NE(frmhs, nullptr);
    const QString code = u"TXL2-006"_s;
    const QString index = state->libconn.scalar(u"SELECT 索引 FROM dek WHERE 编号=?"_s, {code})
                              .toString();
    for (const bool ok : {true, false}) {
        budget::QuantityDialogModel model(state->libconn, code, index, u"挖沟"_s, u"百立方米"_s,
                                          QString());
        QTimer::singleShot(0, frmhs, [frmhs, ok] {
            frmhs->quantityBox()->setText(u"12.5"_s);
            if (ok)
                QTest::keyClick(frmhs->quantityBox(), Qt::Key_Return);
            else
                frmhs->close();
        });
        frmhs->exec(model);
        EXPECT_EQ(model.quantity, ok ? u"12.5"_s : QString());
        EXPECT_EQ(frmhs->adjustmentList()->isVisibleTo(frmhs), !model.adjustments().isEmpty());
        EXPECT_EQ(frmhs->materialList()->count(), model.materials().size());
    }
}

// The calculator evaluates the expression box and the work area's selection; closing hides it.
TEST_F(Budget, CalculatorEvaluatesAndKeepsItsTexts)
{
    window->dispatch(u"mifjsq"_s);
    calc::Frmjsq *jsq = window->calculator();
    ASSERT_NE(jsq, nullptr);
    EXPECT_EQ(jsq->windowTitle(), u"表达式计算器"_s);
    jsq->expressionBox()->setText(u"8/2*2"_s);
    QTest::keyClick(jsq->expressionBox(), Qt::Key_Return);
    EXPECT_EQ(jsq->resultBox()->text(), u"2"_s);
    EXPECT_EQ(jsq->workArea()->toPlainText(), u"\t8/2*2"_s);
    jsq->workArea()->setPlainText(u"1/3+1"_s);
    jsq->workArea()->selectAll();
    jsq->evaluateSelection();
    EXPECT_EQ(jsq->resultBox()->text(), u"1.33"_s);
    jsq->close();
    window->dispatch(u"mifjsq"_s);
    EXPECT_EQ(jsq->workArea()->toPlainText(), u"1/3+1"_s);
}

// The pictures of every view; with TELVANTA_SCREENSHOT_DIR they are kept for review.
TEST_F(Budget, ScreenshotsOfEveryView)
{
    enterByDoubleClick(u"TXL2-006"_s, u"10"_s);
    enterByDoubleClick(u"TXL2-013"_s, u"3"_s);
    window->dispatch(u"miEzjs"_s);
    const QString kept = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
    const QString dir = kept.isEmpty() ? tempPath(u"shots"_s) : kept;
    const QStringList written = app::writeScreenshots(*window, dir);
    // Every view, the detail tab of table three, the report group, the calculator, the five pages
    // of the settings dialog and the two fee editors.
    EXPECT_EQ(written.size(), budget::tableViews(state->libedition).size() + 3 + 5 + 2);
}

// The shipped library holds sample figures: the browser's caption says so, and every quota whose
// figures were not seen in a public source carries a marker and a tip with where they come from.
TEST_F(Budget, QuotaBrowserMarksSampleFigures)
{
    frmys->openGroup(budget::ViewGroup::TableThree);
    frmys->clickView(budget::View::Quotas);
    auto *caption = frmys->findChild<QLabel *>(u"Band2Caption"_s);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), u"定额浏览（示例库）"_s);
    // The library bar has its room below the grid (a splitter can show a pane at no height).
    EXPECT_GT(frmys->findChild<QWidget *>(u"Band2"_s)->height(), 100);

    budget::QuotaBrowser *browser = frmys->quotaBrowser();
    const auto cellOf = [&](const QString &code) {
        const QString start = state->libconn.scalar(u"SELECT 索引 FROM dek WHERE 编号=?"_s, {code})
                                  .toString();
        browser->selectChapter(
            state->libconn
                .scalar(u"SELECT id FROM desyb WHERE 起始定额编号=? ORDER BY id"_s, {start})
                .toInt());
        EXPECT_TRUE(browser->findQuota(code)) << code.toStdString();
        return browser->quotaList()->currentIndex();
    };
    const QModelIndex sample = cellOf(u"TXL2-901"_s);
    EXPECT_TRUE(sample.data(Qt::ToolTipRole).toString().startsWith(u"示例数据"_s))
        << sample.data(Qt::ToolTipRole).toString().toStdString();
    EXPECT_FALSE(sample.data(Qt::DecorationRole).isNull());
    const QModelIndex seen = cellOf(u"TSY1-094"_s);
    EXPECT_TRUE(seen.data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(seen.data(Qt::DecorationRole).isNull());
}

// 表一 at the common 1366-pixel width: every figure column is in view, captions on two lines.
TEST_F(Budget, TableOneFitsTheWindowWidth)
{
    window->dispatch(u"miEzjs"_s);
    frmys->openGroup(budget::ViewGroup::TableOne);
    frmys->clickView(budget::View::TableOne);
    QTableView *view = frmys->grid();
    ASSERT_LE(window->width(), 1366);
    int right = 0;
    QStringList captions;
    for (int c = 0; c < grid().columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            right = std::max(right, view->columnViewportPosition(c) + view->columnWidth(c));
        captions << grid().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    EXPECT_LE(right, view->viewport()->width());
    EXPECT_TRUE(captions.contains(u"总价值\n人民币"_s)) << captions.join(u'|').toStdString();
}
