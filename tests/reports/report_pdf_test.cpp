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
#include "store/database.h"
#include "store/process_state.h"
#include "tests/reports/sample_reports.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using test::flat;
using test::kProject;
using test::pdfFonts;
using test::pdfPages;
using test::pdfText;
using test::SampleReports;

namespace {

// Every font of the PDF is embedded.
void expectFontsEmbedded(const QString &pdf)
{
    // Each line is taken to end in three yes/no flags and two numbers. The first flag is the
    // embedded one, so that is the only capture the loop checks.
    static const QRegularExpression flags(
        u"\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"_s);
    const QStringList fonts = pdfFonts(pdf);
    // Without this the loop below would pass on a PDF that lists no fonts at all.
    EXPECT_FALSE(fonts.isEmpty()) << pdf.toStdString();
    for (const QString &line : fonts) {
        const QRegularExpressionMatch m = flags.match(line);
        // An unparsed line ends only this helper, since gtest's ASSERT returns from the current
        // void function; the test that called it carries on.
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1), u"yes"_s) << "not embedded: " << line.toStdString();
    }
}

// The figures of each row of a table as the project file holds them, in the order the budget
// window shows the rows, two decimals.
QList<QStringList> expectedFigures(store::Database &db, const reports::ReportTemplate &t)
{
    // The figures the table stores as they are (the foreign-currency parts of table one and
    // 表四乙 are derived when printed).
    QStringList fields;
    // The kept fields follow the template's column order, which is the left-to-right order the
    // figures must have on a printed line.
    for (const reports::ReportColumn &c : t.columns)
        if (c.format == u"0.00"_s && !(t.table == u"B1"_s && c.field == u"总价值_外币"_s)
            && !(t.table.startsWith(u"B4Y"_s, Qt::CaseInsensitive) && c.field.endsWith(u"_外币"_s)))
            fields << c.field;
    // View columns are matched to template fields ignoring case, so "b3j" style names in the view
    // still find the template's field.
    const budget::TableView view = budget::viewFor(t.table, store::Edition::Current);
    QList<int> indexes;
    for (const QString &f : fields)
        for (int i = 0; i < view.columns.size(); ++i)
            if (view.columns.at(i).column.compare(f, Qt::CaseInsensitive) == 0)
                indexes << i;
    // Each field must match exactly one view column. A field missing from the view, or matched
    // twice, makes this count differ, and the figures would then be paired with the wrong columns.
    EXPECT_EQ(indexes.size(), fields.size());
    // The project number is bound as a value. Rows come back in the view statement's order, which
    // is the order the report is expected to print them.
    QSqlQuery q = db.query(budget::viewStatement(view), {kProject});
    QList<QStringList> rows;
    while (q.next()) {
        QStringList figures;
        for (int i : indexes) {
            const QVariant v = q.value(i);
            // Null or empty cells add nothing, so a heading row can give an empty list.
            if (!v.isNull() && !v.toString().isEmpty())
                figures << format(v.toDouble(), 2);
        }
        // Empty lists are kept so that the row index still lines up with the document's leftRows
        // when the table has two blocks.
        rows << figures;
    }
    return rows;
}

} // namespace

TEST_F(SampleReports, EveryStandardReportPrintsItsTableWithTitleHeadersFiguresAndPageNumbers)
{
    // Folders and construction-project entries are left out; only the reports of a single project
    // are printed here.
    const QList<reports::ReportEntry> entries = reports::reportEntries(db);
    QStringList names;
    for (const reports::ReportEntry &e : entries)
        if (!e.folder && !e.construction)
            names << e.name;
    // The count pins the list of standard entries in the sample's bb table.
    ASSERT_EQ(names.size(), 16);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        reports::Report report;
        // Every report title gets the project number in brackets before the entry name.
        ASSERT_TRUE(reports::loadEntry(report, db, folder(), name, kProject));
        EXPECT_EQ(report.title(), u"[010101]"_s + name);
        reports::bindReport(report, db, nullptr, kProject);
        Result<reports::ReportDocument> doc = report.generate();
        ASSERT_TRUE(doc) << doc.error().toStdString();
        const QString pdf = dir->filePath(name + u".pdf"_s);
        // The PDF goes into the suite's temporary folder, one file per report name.
        ASSERT_TRUE(reports::writePdf(*doc, pdf));
        const QString text = pdfText(pdf);
        // flat removes all white space, so phrases match however poppler spaced the characters.
        const QString words = flat(text);
        expectFontsEmbedded(pdf);
        const int pages = pdfPages(pdf);
        // Every page the document laid out must be in the PDF, no more and no fewer.
        EXPECT_EQ(pages, doc->pageCount());
        const reports::ReportTemplate &t = report.reportTemplate();
        // A report without a grid is the cover page. It is checked only by fixed texts and by the
        // total in words as dxje writes it.
        if (!t.hasGrid()) {
            EXPECT_TRUE(words.contains(u"某市至某县光缆线路工程"_s));
            EXPECT_TRUE(words.contains(u"直埋光缆段"_s));
            EXPECT_TRUE(words.contains(u"通信建设工程预算"_s));
            EXPECT_TRUE(words.contains(u"（大写）"_s + dxje(192030.53)));
            continue;
        }
        // Title (the table's national title and number), header and signature lines.
        const QString title = db.scalar(u"SELECT 报表标题 FROM bgset WHERE upper(数据表)=upper(?)"_s,
                                        {t.table})
                                  .toString();
        const QString number = db.scalar(u"SELECT 表格编号 FROM bgset WHERE upper(数据表)=upper(?)"_s,
                                         {t.table})
                                   .toString();
        ASSERT_FALSE(title.isEmpty());
        EXPECT_TRUE(words.contains(title)) << title.toStdString();
        EXPECT_TRUE(words.contains(u"工程名称：直埋光缆段"_s));
        EXPECT_TRUE(words.contains(u"建设单位名称："_s));
        EXPECT_TRUE(words.contains(u"表格编号："_s + number));
        for (const QString &word : {u"设计负责人："_s, u"审核："_s, u"编制："_s, u"编制日期："_s})
            EXPECT_TRUE(words.contains(word)) << word.toStdString();
        // Each page is read alone and must carry its own "page p of n" marker exactly once. A
        // repeated or missing marker on any page fails.
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(flat(pdfText(pdf, p, p)).count(u"第%1页共%2页"_s.arg(p).arg(pages)), 1)
                << "page " << p;
        // Every row's figures, on one line, the rows in the table's order; with two blocks the
        // right block's rows run down the same lines again.
        const QStringList lines = text.split(u'\n');
        // at is the first line still open for the next row. blockTop is the line of the first row
        // found, kept for the right block.
        qsizetype at = 0;
        qsizetype blockTop = -1;
        const QList<QStringList> rows = expectedFigures(db, t);
        // For a single-block table this is -1, so the row index never equals it and no rewind
        // happens.
        const int leftRows = t.blocks == 2 ? doc->pages.first().leftRows : -1;
        for (int row = 0; row < rows.size(); ++row) {
            const QStringList &figures = rows.at(row);
            // The right block's rows print beside the left ones, so the search restarts at the
            // first row's line. For example, with 18 left rows, row 18 is searched from blockTop
            // again.
            if (row == leftRows)
                at = blockTop;
            // A row without figures is not searched and does not move at, so the next row may
            // share the line.
            if (figures.isEmpty())
                continue;
            qsizetype found = -1;
            // The search takes the first line from at onward that holds all the figures in order.
            for (qsizetype i = at; i < lines.size() && found < 0; ++i) {
                qsizetype from = 0;
                bool all = true;
                for (const QString &f : figures) {
                    // Each figure must stand between white space or line ends, so "3.00" does not
                    // match inside "13.00".
                    const QRegularExpression exact(u"(^|\\s)"_s + QRegularExpression::escape(f)
                                                   + u"(\\s|$)"_s);
                    const QRegularExpressionMatch m = exact.match(lines.at(i), from);
                    if (!m.hasMatch()) {
                        all = false;
                        break;
                    }
                    // Taking one back from the match end lets the white space that closed this
                    // figure open the next. In "1.00 2.00", "1.00 " ends at 5 and from becomes 4,
                    // the space.
                    from = m.capturedEnd(0) - 1;
                }
                if (all)
                    found = i;
            }
            EXPECT_GE(found, 0) << "row " << figures.join(u' ').toStdString() << " of "
                                << t.table.toStdString();
            if (found >= 0) {
                // Later rows must lie on later lines, so the rows have to print in the table's
                // order.
                at = found + 1;
                // Only the first row found marks the block top; later finds must not move it.
                if (blockTop < 0)
                    blockTop = found;
            }
        }
        if (t.blocks == 2) {
            // The sample's two-block tables fit on one page.
            EXPECT_EQ(doc->pageCount(), 1);
        }
    }
}

TEST_F(SampleReports, CommandLineRendersAllReportsOfASingleProjectIntoOnePdf)
{
    // The command line writes every report of one project into this single file.
    const QString pdf = dir->filePath(u"all.pdf"_s);
    int code = -1;
    const QString out = test::runProgram(QStringLiteral(TELVANTA_CLI),
                                         {u"--home"_s, home, u"report"_s, file, u"--project"_s,
                                          kProject, u"--all"_s, u"--pdf"_s, pdf},
                                         &code);
    // Exit code 0 means the run succeeded; the output must report the written file.
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(out.contains(u"wrote"_s));
    const QString text = flat(pdfText(pdf));
    // Four tables' titles stand for the whole set in the joined PDF's text.
    for (const QString &title :
         {u"工程预算总表（表一）"_s, u"建筑安装工程费用预算表（表二）"_s,
          u"建筑安装工程量预算表（表三）甲"_s, u"工程建设其他费预算表（表五）甲"_s})
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
    expectFontsEmbedded(pdf);
    // Wrong requests are refused before anything is written.
    for (const QStringList &args : {QStringList{u"--project"_s, u"01x"_s, u"--all"_s},
                                    QStringList{u"--project"_s, kProject, u"没有这个报表"_s},
                                    QStringList{u"--project"_s, u"019999"_s, u"--all"_s}}) {
        // Every refused case aims at the same output path, which must stay absent.
        const QString bad = dir->filePath(u"bad.pdf"_s);
        test::runProgram(QStringLiteral(TELVANTA_CLI),
                         QStringList{u"--home"_s, home, u"report"_s, file} + args
                             + QStringList{u"--pdf"_s, bad},
                         &code);
        // Each wrong request is checked to exit with code 2: a project number "01x", an entry name
        // the list lacks, and project "019999".
        EXPECT_EQ(code, 2) << args.join(u' ').toStdString();
        // No earlier case may have created the file, so its absence here shows nothing was written
        // for any of them.
        EXPECT_FALSE(QFile::exists(bad));
    }
}

TEST_F(SampleReports, ManyRowsBreakIntoPagesWithRepeatedHeadersAndPageNumbers)
{
    // The shared sample is opened read-only by the fixture, so rows are added to a copy.
    const QString copy = dir->filePath(u"many.qvgc"_s);
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::Database big(store::FileKind::Project);
    ASSERT_TRUE(big.open(copy));
    constexpr int added = 95;
    // The 95 rows get codes TEST-001 to TEST-095, quantity i, and sort 1000+i. That sort places
    // them after rows with smaller sort values.
    for (int i = 1; i <= added; ++i)
        ASSERT_TRUE(
            big.exec(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, 单位技工, "
                     "单位普工, 结算技工, 结算普工, sort, subsort) VALUES (?, ?, ?, '百米', ?, "
                     "1.5, 2, ?, ?, ?, 1)"_s,
                     {kProject, u"TEST-%1"_s.arg(i, 3, 10, QChar(u'0')), u"测试项目"_s, i, i * 1.5,
                      i * 2.0, 1000 + i}));
    reports::Report report;
    ASSERT_TRUE(reports::loadEntry(report, big, folder(), u"表三甲"_s, kProject));
    reports::bindReport(report, big, nullptr, kProject);
    int pageStarts = 0;
    // pageStart is counted during generate, and it must fire once per laid-out page.
    QObject::connect(&report, &reports::Report::pageStart, [&](int) { ++pageStarts; });
    Result<reports::ReportDocument> doc = report.generate();
    ASSERT_TRUE(doc);
    const int total = int(doc->rows.size());
    // The sample's own rows of the table are at least 17, plus the added ones.
    ASSERT_GE(total, added + 17);
    const int perPage = doc->pages.first().rowCount;
    // This is ceiling division. For example, 112 rows at 30 a page gives (112+29)/30 = 4 pages.
    const int pages = (total + perPage - 1) / perPage;
    ASSERT_GE(pages, 4);
    EXPECT_EQ(doc->pageCount(), pages);
    EXPECT_EQ(pageStarts, pages);
    const QString pdf = dir->filePath(u"many.pdf"_s);
    ASSERT_TRUE(reports::writePdf(*doc, pdf));
    ASSERT_EQ(pdfPages(pdf), pages);
    // next is the number the next TEST row must carry across all pages.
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
    // Reaching 96 shows every added row was printed exactly once and in order. On failure, the
    // first two pages are shown.
    EXPECT_EQ(next, added + 1) << pdfText(pdf, 1, 2).toStdString();

    // 报表自动加空行: blank rows fill the last page's grid, the rows and pages stay.
    report.setFillBlankRows(true);
    // The same bound report is generated again, now with blank rows filled in.
    Result<reports::ReportDocument> filled = report.generate();
    ASSERT_TRUE(filled);
    ASSERT_EQ(filled->pageCount(), pages);
    // The last page keeps its real rows. With 112 rows, 30 a page and 4 pages, that is 22 real
    // rows plus 8 blank ones.
    EXPECT_EQ(filled->pages.last().rowCount, total - (pages - 1) * perPage);
    EXPECT_EQ(filled->pages.last().rowCount + filled->pages.last().blankRows, perPage);
    // Only the last page is padded; full pages get no blank rows.
    EXPECT_EQ(filled->pages.first().blankRows, 0);
}
