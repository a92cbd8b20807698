// The standard reports of the line sample project rendered to PDF and read back with poppler:
// titles, header lines, every row's figures, page numbers, embedded fonts; a table of many rows
// breaks into pages with the column headers repeated.

#include "base/money_words.h"
#include "base/rounding.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/table_views.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/ui/frmnew.h"
#include "reports/ui/frmview.h"
#include "reports/ui/report_viewer.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/reports/pdf_support.h"
#include "tests/support/fixtures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace telvanta;
using test::pdfFonts;
using test::pdfPages;
using test::pdfText;

namespace {

// The text without any white space: poppler spaces the characters of a line as they fall.
QString flat(QString text)
{
    static const QRegularExpression space(u"[\\s\u3000]+"_s);
    return text.remove(space);
}

const QString kProject = u"010101"_s;

// Every font of the PDF is embedded.
void expectFontsEmbedded(const QString &pdf)
{
    static const QRegularExpression flags(u"\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"_s);
    const QStringList fonts = pdfFonts(pdf);
    EXPECT_FALSE(fonts.isEmpty()) << pdf.toStdString();
    for (const QString &line : fonts) {
        const QRegularExpressionMatch m = flags.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1), u"yes"_s) << "not embedded: " << line.toStdString();
    }
}

// The figures of each row of a table as the project file holds them, in the order the budget
// window shows the rows, two decimals.
QList<QStringList> expectedFigures(store::Database &db, const reports::ReportTemplate &t)
{
    QStringList fields;
    for (const reports::ReportColumn &c : t.columns)
        if (c.format == u"0.00"_s)
            fields << c.field;
    const budget::TableView view = budget::viewFor(t.table, QString());
    QList<int> indexes;
    for (const QString &f : fields)
        for (int i = 0; i < view.columns.size(); ++i)
            if (view.columns.at(i).column.compare(f, Qt::CaseInsensitive) == 0)
                indexes << i;
    EXPECT_EQ(indexes.size(), fields.size());
    QSqlQuery q = db.query(budget::viewStatement(view), {kProject});
    QList<QStringList> rows;
    while (q.next()) {
        QStringList figures;
        for (int i : indexes) {
            const QVariant v = q.value(i);
            if (!v.isNull() && !v.toString().isEmpty())
                figures << format(v.toDouble(), 2);
        }
        rows << figures;
    }
    return rows;
}

} // namespace

class SampleReports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath(u"home"_s);
        int code = -1;
        test::runProgram(u"bash"_s,
                         {QStringLiteral(TELVANTA_SOURCE_DIR) + u"/data/samples/build_samples.sh"_s,
                          QStringLiteral(TELVANTA_CLI), home},
                         &code);
        ASSERT_EQ(code, 0);
        file = home + u"/我的工程/示例光缆线路工程.qvgc"_s;
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(file));
        ASSERT_TRUE(db.open(file, store::Database::OpenMode::ReadOnly));
    }

    store::ProgramFolder folder() const { return store::ProgramFolder(home); }

    static std::unique_ptr<QTemporaryDir> dir;
    static QString home;
    static QString file;
    store::Database db{store::FileKind::Project};
};

std::unique_ptr<QTemporaryDir> SampleReports::dir;
QString SampleReports::home;
QString SampleReports::file;

TEST_F(SampleReports, EveryStandardReportPrintsItsTableWithTitleHeadersFiguresAndPageNumbers)
{
    const QList<reports::ReportEntry> entries = reports::reportEntries(db);
    QStringList names;
    for (const reports::ReportEntry &e : entries)
        if (!e.folder)
            names << e.name;
    ASSERT_EQ(names.size(), 12);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        reports::Report report;
        ASSERT_TRUE(reports::loadEntry(report, db, folder(), name, kProject));
        EXPECT_EQ(report.title(), u"[010101]"_s + name);
        reports::bindReport(report, db, nullptr, kProject);
        Result<reports::ReportDocument> doc = report.generate();
        ASSERT_TRUE(doc) << doc.error().toStdString();
        const QString pdf = dir->filePath(name + u".pdf"_s);
        ASSERT_TRUE(reports::writePdf(*doc, pdf));
        const QString text = pdfText(pdf);
        const QString words = flat(text);
        expectFontsEmbedded(pdf);
        const int pages = pdfPages(pdf);
        EXPECT_EQ(pages, doc->pageCount());
        const reports::ReportTemplate &t = report.reportTemplate();
        if (!t.hasGrid()) {
            EXPECT_TRUE(words.contains(u"某市至某县光缆线路工程"_s));
            EXPECT_TRUE(words.contains(u"直埋光缆段"_s));
            EXPECT_TRUE(words.contains(u"通信建设工程预算"_s));
            EXPECT_TRUE(words.contains(u"（大写）"_s + dxje(192030.53)));
            continue;
        }
        // Title (the table's national title and number), header and signature lines.
        const QString title = db.scalar(u"SELECT 报表标题 FROM bgset WHERE upper(数据表)=upper(?)"_s,
                                        {t.table}).toString();
        const QString number = db.scalar(u"SELECT 表格编号 FROM bgset WHERE upper(数据表)=upper(?)"_s,
                                         {t.table}).toString();
        ASSERT_FALSE(title.isEmpty());
        EXPECT_TRUE(words.contains(title)) << title.toStdString();
        EXPECT_TRUE(words.contains(u"工程名称：直埋光缆段"_s));
        EXPECT_TRUE(words.contains(u"建设单位名称："_s));
        EXPECT_TRUE(words.contains(u"表格编号："_s + number));
        for (const QString &word : {u"设计负责人："_s, u"审核："_s, u"编制："_s, u"编制日期："_s})
            EXPECT_TRUE(words.contains(word)) << word.toStdString();
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(flat(pdfText(pdf, p, p)).count(u"第%1页共%2页"_s.arg(p).arg(pages)), 1)
                << "page " << p;
        // Every row's figures, on one line, the rows in the table's order.
        const QStringList lines = text.split(u'\n');
        qsizetype at = 0;
        const QList<QStringList> rows = expectedFigures(db, t);
        for (const QStringList &figures : rows) {
            if (figures.isEmpty())
                continue;
            qsizetype found = -1;
            for (qsizetype i = at; i < lines.size() && found < 0; ++i) {
                qsizetype from = 0;
                bool all = true;
                for (const QString &f : figures) {
                    const QRegularExpression exact(u"(^|\\s)"_s + QRegularExpression::escape(f)
                                                   + u"(\\s|$)"_s);
                    const QRegularExpressionMatch m = exact.match(lines.at(i), from);
                    if (!m.hasMatch()) {
                        all = false;
                        break;
                    }
                    from = m.capturedEnd(0) - 1;
                }
                if (all)
                    found = i;
            }
            EXPECT_GE(found, 0) << "row " << figures.join(u' ').toStdString() << " of " << t.table.toStdString();
            if (found >= 0)
                at = found + 1;
        }
    }
}

TEST_F(SampleReports, CommandLineRendersAllReportsOfASingleProjectIntoOnePdf)
{
    const QString pdf = dir->filePath(u"all.pdf"_s);
    int code = -1;
    const QString out = test::runProgram(QStringLiteral(TELVANTA_CLI),
                                         {u"--home"_s, home, u"report"_s, file, u"--project"_s,
                                          kProject, u"--all"_s, u"--pdf"_s, pdf},
                                         &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(out.contains(u"wrote"_s));
    const QString text = flat(pdfText(pdf));
    for (const QString &title : {u"工程预算总表（表一）"_s, u"建筑安装工程费用预算表（表二）"_s,
                                 u"建筑安装工程量预算表（表三）甲"_s, u"工程建设其他费预算表（表五）甲"_s})
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
    expectFontsEmbedded(pdf);
    // Wrong requests are refused before anything is written.
    for (const QStringList &args : {QStringList{u"--project"_s, u"01x"_s, u"--all"_s},
                                    QStringList{u"--project"_s, kProject, u"没有这个报表"_s},
                                    QStringList{u"--project"_s, u"019999"_s, u"--all"_s}}) {
        const QString bad = dir->filePath(u"bad.pdf"_s);
        test::runProgram(QStringLiteral(TELVANTA_CLI),
                         QStringList{u"--home"_s, home, u"report"_s, file} + args
                             + QStringList{u"--pdf"_s, bad},
                         &code);
        EXPECT_EQ(code, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(bad));
    }
}

TEST_F(SampleReports, ManyRowsBreakIntoPagesWithRepeatedHeadersAndPageNumbers)
{
    const QString copy = dir->filePath(u"many.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::Database big(store::FileKind::Project);
    ASSERT_TRUE(big.open(copy));
    constexpr int added = 95;
    for (int i = 1; i <= added; ++i)
        ASSERT_TRUE(big.exec(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, 单位技工, "
                             "单位普工, 结算技工, 结算普工, sort, subsort) VALUES (?, ?, ?, '百米', ?, "
                             "1.5, 2, ?, ?, ?, 1)"_s,
                             {kProject, u"TEST-%1"_s.arg(i, 3, 10, QChar(u'0')), u"测试项目"_s, i,
                              i * 1.5, i * 2.0, 1000 + i}));
    reports::Report report;
    ASSERT_TRUE(reports::loadEntry(report, big, folder(), u"表三甲"_s, kProject));
    reports::bindReport(report, big, nullptr, kProject);
    int pageStarts = 0;
    QObject::connect(&report, &reports::Report::pageStart, [&](int) { ++pageStarts; });
    Result<reports::ReportDocument> doc = report.generate();
    ASSERT_TRUE(doc);
    const int total = int(doc->rows.size());
    ASSERT_GE(total, added + 17);
    const int perPage = doc->pages.first().rowCount;
    const int pages = (total + perPage - 1) / perPage;
    ASSERT_GE(pages, 4);
    EXPECT_EQ(doc->pageCount(), pages);
    EXPECT_EQ(pageStarts, pages);
    const QString pdf = dir->filePath(u"many.pdf"_s);
    ASSERT_TRUE(reports::writePdf(*doc, pdf));
    ASSERT_EQ(pdfPages(pdf), pages);
    int next = 1;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString text = pdfText(pdf, p, p);
        const QString words = flat(text);
        EXPECT_TRUE(words.contains(u"定额编号"_s));
        EXPECT_TRUE(words.contains(u"单位定额值（工日）"_s));
        EXPECT_TRUE(words.contains(u"建筑安装工程量预算表（表三）甲"_s));
        EXPECT_TRUE(words.contains(u"第%1页共%2页"_s.arg(p).arg(pages)));
        // The added rows run on from page to page, each printed once, with its running number.
        static const QRegularExpression row(u"(\\d+)\\s+TEST-(\\d{3})"_s);
        QRegularExpressionMatchIterator it = row.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_EQ(m.captured(2).toInt(), next);
            EXPECT_EQ(m.captured(1).toInt(), 17 + next);
            ++next;
        }
    }
    EXPECT_EQ(next, added + 1) << pdfText(pdf, 1, 2).toStdString();

    // 报表自动加空行: blank rows fill the last page's grid, the rows and pages stay.
    report.setFillBlankRows(true);
    Result<reports::ReportDocument> filled = report.generate();
    ASSERT_TRUE(filled);
    ASSERT_EQ(filled->pageCount(), pages);
    EXPECT_EQ(filled->pages.last().rowCount, total - (pages - 1) * perPage);
    EXPECT_EQ(filled->pages.last().rowCount + filled->pages.last().blankRows, perPage);
    EXPECT_EQ(filled->pages.first().blankRows, 0);
}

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
