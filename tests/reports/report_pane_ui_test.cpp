// The report pane of the budget window's group but6 on the line sample project: the report
// list, the print viewer page by page, the bold borders, the batch export of the checked
// reports and new and renamed entries through the properties dialog.

#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "reports/report.h"
#include "reports/ui/frmnew.h"
#include "reports/ui/frmview.h"
#include "reports/ui/report_viewer.h"
#include "store/process_state.h"
#include "tests/reports/sample_reports.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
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

    pane.loadbb();
    ASSERT_EQ(pane.tree()->topLevelItemCount(), 1);
    EXPECT_EQ(pane.tree()->topLevelItem(0)->text(0), u"预算表格"_s);
    EXPECT_EQ(pane.tree()->topLevelItem(0)->childCount(), 12);
    EXPECT_EQ(pane.selectedReport(), u"封面"_s);

    ASSERT_TRUE(pane.loadview(u"表二"_s));
    EXPECT_EQ(pane.report()->title(), u"[010101]表二"_s);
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
    pane.tree()->setCurrentItem(pane.tree()->topLevelItem(0)->child(2));
    pane.tool(u"butbold"_s)->setChecked(true);
    EXPECT_EQ(viewer.document()->layout.borderWidth, 2);
    EXPECT_TRUE(pane.tool(u"butexcel"_s)->toolTip() == u"尚未提供"_s && !pane.tool(u"butexcel"_s)->isEnabled());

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
              (QStringList{u"pane-010101-01表二.pdf"_s, u"pane-010101-02表三甲.pdf"_s, u"我的说明.pdf"_s}));
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first().toString(), u"已导出 2 个报表到 "_s + QDir::toNativeSeparators(batch));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(pdfPages(written.at(0)), 2);
    EXPECT_TRUE(flat(pdfText(written.at(1))).contains(u"建筑安装工程量预算表（表三）甲"_s));
    EXPECT_EQ(pane.pageno, 1 + 2 + 1);
    EXPECT_EQ(pane.report()->parameter(u"总页"_s), u"3"_s);

    // 新建报表 and 报表属性 through the properties dialog, confirmed with Enter.
    const auto answer = [](const QString &name) {
        QTimer::singleShot(0, [name] {
            auto *dialog = qobject_cast<reports::Frmnew *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *edit = dialog->findChild<QLineEdit *>(u"mc"_s);
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
    answer(u"表二(复核)"_s);
    pane.newEntry();
    ASSERT_EQ(pane.tree()->topLevelItem(0)->childCount(), 13);
    pane.tree()->setCurrentItem(pane.tree()->topLevelItem(0)->child(12));
    EXPECT_EQ(pane.selectedReport(), u"表二(复核)"_s);
    answer(u"表二(终稿)"_s);
    pane.openEntry();
    EXPECT_EQ(pane.tree()->topLevelItem(0)->child(12)->text(0), u"表二(终稿)"_s);
}
