// The report pane of the budget window's group but6 on the line sample project: the report
// list, the print viewer page by page, the bold borders, the batch export of the checked
// reports and new and renamed entries through the properties dialog.

#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "reports/report.h"
#include "reports/ui/frmdcwj.h"
#include "reports/ui/frmnew.h"
#include "reports/ui/frmview.h"
#include "reports/ui/report_viewer.h"
#include "store/process_state.h"
#include "tests/reports/sample_reports.h"
#include "tests/reports/xlsx_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace telvanta;
using test::flat;
using test::kProject;
using test::pdfPages;
using test::pdfText;
using test::SampleReports;

TEST_F(SampleReports, ReportPaneListsTheReportsShowsThemPageByPageAndExportsTheCheckedOnes)
{
    const QString copy = dir->filePath(u"pane.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::ProcessState state(folder());
    ASSERT_TRUE(state.projconn.open(copy));
    ScriptedPrompt prompt;
    budget::BudgetDocument doc(state, prompt);
    doc.curprojno = kProject;
    reports::ReportViewer viewer;
    reports::Frmview pane(doc, &viewer);
    pane.openExportFolder = false;

    // The construction project's reports above the single project's; the second node shown.
    pane.loadbb();
    ASSERT_EQ(pane.tree()->topLevelItemCount(), 2);
    EXPECT_EQ(pane.tree()->topLevelItem(0)->text(0), u"建设项目报表"_s);
    EXPECT_EQ(pane.tree()->topLevelItem(0)->child(0)->text(0), u"建设项目总预算表"_s);
    QTreeWidgetItem *tables = pane.tree()->topLevelItem(1);
    EXPECT_EQ(tables->text(0), u"预算表格"_s);
    EXPECT_EQ(tables->childCount(), 16);
    EXPECT_EQ(pane.selectedReport(), u"建设项目总预算表"_s);
    ASSERT_TRUE(pane.loadview(u"建设项目总预算表"_s));
    EXPECT_EQ(pane.report()->title(), u"[01]建设项目总预算表"_s);
    ASSERT_EQ(viewer.pageCount(), 1);

    ASSERT_TRUE(pane.loadview(u"表二"_s));
    EXPECT_EQ(pane.report()->title(), u"[010101]表二"_s);
    EXPECT_EQ(viewer.pageCount(), 1); // two blocks on one page
    ASSERT_TRUE(pane.loadview(u"表四甲（主要材料）"_s));
    ASSERT_EQ(viewer.pageCount(), 2);
    EXPECT_FALSE(viewer.pageImage().isNull());
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    EXPECT_EQ(viewer.currentPage(), 1);
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    EXPECT_EQ(viewer.currentPage(), 1);
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    EXPECT_EQ(viewer.currentPage(), 0);
    EXPECT_FALSE(pane.loadview(u"预算表格"_s)); // a folder is never loaded as a report

    // 报表边框加粗 applies from the next rendering on.
    pane.tree()->setCurrentItem(tables->child(2));
    pane.tool(u"butbold"_s)->setChecked(true);
    EXPECT_EQ(viewer.document()->layout.borderWidth, 2);
    EXPECT_TRUE(pane.tool(u"butexcel"_s)->toolTip() == u"批量导出EXCEL"_s
                && pane.tool(u"butexcel"_s)->isEnabled());

    // Batch export: the checked reports, numbered, into a folder of 导出报表 of this project and
    // single project, replacing only that batch's earlier files; the page counter runs on
    // through the batch, and the pane says where the files went.
    doc.gcpath = copy;
    doc.gcname = u"光缆线路"_s;
    const QString exports = state.folder().path(u"导出报表"_s);
    const QString batch = exports + u"/pane-010101-光缆线路"_s;
    const QString otherBatch = exports + u"/别的工程-010101-光缆线路"_s;
    QDir().mkpath(batch);
    QDir().mkpath(otherBatch);
    const QStringList kept{exports + u"/旧的.pdf"_s, otherBatch + u"/别的工程-010101-01表一.pdf"_s,
                           batch + u"/我的说明.pdf"_s};
    for (const QString &path : kept + QStringList{batch + u"/pane-010101-05表五甲.pdf"_s}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    pane.setChecked(u"表二"_s, true);
    pane.setChecked(u"表三甲"_s, true);
    QSignalSpy said(&pane, &reports::Frmview::exported);
    const QStringList written = pane.dcexcel(u"PDF"_s);
    EXPECT_EQ(QDir(batch).entryList({u"*.pdf"_s}, QDir::Files),
              (QStringList{u"pane-010101-01表二.pdf"_s, u"pane-010101-02表三甲.pdf"_s,
                           u"我的说明.pdf"_s}));
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first().toString(),
              u"已导出 2 个报表到 "_s + QDir::toNativeSeparators(batch));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(pdfPages(written.at(0)), 1);
    EXPECT_TRUE(flat(pdfText(written.at(1))).contains(u"建筑安装工程量预算表（表三）甲"_s));
    EXPECT_EQ(pane.pageno, 1 + 1 + 1);
    EXPECT_EQ(pane.report()->parameter(u"总页"_s), u"2"_s);

    // 新建报表 and 报表属性 through the properties dialog, confirmed with Enter.
    const auto answer = [](const QString &name) {
        QTimer::singleShot(0, [name] {
            auto *dialog = qobject_cast<reports::Frmnew *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *edit = dialog->findChild<QLineEdit *>(u"mc"_s);
            edit->setText(name);
            if (dialog->path().isEmpty())
                dialog->templateBox()->setCurrentIndex(0);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
    answer(u"表二(复核)"_s);
    pane.newEntry();
    tables = pane.tree()->topLevelItem(1);
    ASSERT_EQ(tables->childCount(), 17);
    // The new entry stands just before the one that was selected.
    const int added = [&] {
        for (int i = 0; i < tables->childCount(); ++i)
            if (tables->child(i)->text(0) == u"表二(复核)"_s)
                return i;
        return -1;
    }();
    ASSERT_GE(added, 0);
    EXPECT_EQ(tables->child(added + 1), pane.tree()->currentItem());
    pane.tree()->setCurrentItem(tables->child(added));
    EXPECT_EQ(pane.selectedReport(), u"表二(复核)"_s);
    answer(u"表二(终稿)"_s);
    pane.openEntry();
    EXPECT_EQ(pane.tree()->topLevelItem(1)->child(added)->text(0), u"表二(终稿)"_s);
}

TEST_F(SampleReports, ExportCommandsPreselectTheFormsAndWriteOneWorkbook)
{
    const QString copy = dir->filePath(u"工程甲.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::ProcessState state(folder());
    ASSERT_TRUE(state.projconn.open(copy));
    ScriptedPrompt prompt;
    budget::BudgetDocument doc(state, prompt);
    doc.curprojno = kProject;
    doc.gcpath = copy;
    doc.gcname = u"直埋光缆段"_s;
    reports::ReportViewer viewer;
    reports::Frmview pane(doc, &viewer);
    pane.openExportFolder = false;
    pane.loadbb();

    // Nothing checked: the cover, tables one to three, the main materials and table five.
    ASSERT_TRUE(pane.preselect());
    QStringList checked;
    for (QTreeWidgetItemIterator it(pane.tree()); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            checked << (*it)->text(0);
    EXPECT_EQ(checked, (QStringList{u"封面"_s, u"表一"_s, u"表二"_s, u"表三甲"_s, u"表三乙"_s,
                                    u"表三丙"_s, u"表四甲（主要材料）"_s, u"表五甲"_s}));
    EXPECT_FALSE(pane.preselect()); // something is checked: nothing changes
    // An empty table gives no sheet, and the pane says so.
    pane.setChecked(u"表四乙（引进主材）"_s, true);

    // butexcel: the checked reports, each a sheet, in one workbook named after the project file.
    QSignalSpy said(&pane, &reports::Frmview::exported);
    pane.tool(u"butexcel"_s)->trigger();
    const QString workbook = folder().projectsFolder() + u"/工程甲.xlsx"_s;
    ASSERT_TRUE(QFile::exists(workbook));
    const test::XlsxBook book = test::readXlsx(workbook);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheetNames(), checked);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().first().toString().contains(u"没有数据，未导出：表四乙（引进主材）"_s))
        << said.first().first().toString().toStdString();
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(SampleReports, ExportWindowTicksTheFormatsAndWritesTheWorkbookOfTheProject)
{
    const QString copy = dir->filePath(u"dcwj.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::ProcessState state(folder());
    ASSERT_TRUE(state.projconn.open(copy));
    ScriptedPrompt prompt;
    budget::BudgetDocument doc(state, prompt);
    doc.curprojno = kProject;
    doc.gcname = u"直埋/../光缆段"_s;
    reports::Frmdcwj window(doc);
    window.openWhenDone = false;
    EXPECT_EQ(window.windowTitle(), u"导出Excel文件"_s);
    // A picture for the person reviewing the window, in $TELVANTA_SCREENSHOT_DIR when it is set.
    if (const QString shots = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        window.show();
        window.grab().save(shots + u"/frmdcwj.png"_s);
    }
    QListWidget *list = window.list();
    ASSERT_EQ(list->count(), 16);
    EXPECT_EQ(list->item(0)->text(), u"A表一"_s);
    EXPECT_EQ(window.ticked().size(), 11); // A … E and L
    EXPECT_FALSE(window.ticked().contains(u"H建设项目总预算表"_s));
    EXPECT_EQ(window.button(0)->text(), u"输出"_s);

    // 不全选: nothing ticked, 输出 writes nothing.
    QTest::mouseClick(window.button(3), Qt::LeftButton);
    EXPECT_TRUE(window.ticked().isEmpty());
    QTest::mouseClick(window.button(0), Qt::LeftButton);
    const QString target = folder().projectsFolder() + u"/直埋_.._光缆段.xlsx"_s;
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(folder().projectsFolder()).entryList({u"*.xlsx"_s}).isEmpty());

    // 全选, one untick, 输出: one workbook in 我的工程, named after the single project.
    QTest::mouseClick(window.button(2), Qt::LeftButton);
    EXPECT_EQ(window.ticked().size(), 16);
    list->item(0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(window.button(0), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(target))
        << QDir(folder().projectsFolder()).entryList().join(u' ').toStdString();
    const test::XlsxBook book = test::readXlsx(target);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheets.size(), 15);
    EXPECT_EQ(book.sheetNames().first(), u"表二"_s);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.pageno, 1);
    EXPECT_TRUE(prompt.messages.isEmpty());
}
