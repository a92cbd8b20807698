// The printed forms as the national forms of 2008 lay them out, on the sample projects read
// back from PDF: the row of column numbers, table two in two blocks on one page, the quota
// item's unit on 表三乙 and 表三丙, the construction project's summary, the foreign-currency
// part of imported lines only, and pages that never end with a heading nor hold the closing
// lines alone.

#include "base/rounding.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "store/database.h"
#include "tests/reports/sample_reports.h"
#include "tests/reports/xlsx_support.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using reports::RowKind;
using test::flat;
using test::kProject;
using test::pdfPages;
using test::pdfText;
using test::SampleReports;

namespace {

// Renders one report of a single project to a PDF; its text as poppler lays it out.
QString render(store::Database &db, const store::ProgramFolder &folder, const QString &name,
               const QString &project, const QString &pdf, reports::ReportDocument *out = nullptr)
{
    reports::Report report;
    if (!reports::loadEntry(report, db, folder, name, project))
        return QString();
    reports::bindReport(report, db, nullptr, project);
    Result<reports::ReportDocument> doc = report.generate();
    if (!doc || !reports::writePdf(*doc, pdf))
        return QString();
    if (out)
        *out = *doc;
    return pdfText(pdf);
}

QStringList lines(const QString &text)
{
    return text.split(u'\n');
}

} // namespace

TEST(Pagination, HeadingsNeverEndAPageAndClosingLinesNeverStandAlone)
{
    constexpr RowKind B = RowKind::Body, H = RowKind::Heading, C = RowKind::Closing;
    struct Case
    {
        const char *what;
        QList<RowKind> kinds;
        int capacity;
        QList<std::pair<int, int>> pages;
    };
    const QList<Case> cases{
        {"no rows: one page", {}, 5, {{0, 0}}},
        {"fits", {B, B, B, C, C}, 5, {{0, 5}}},
        {"closing lines alone on the next page", {B, B, B, B, B, C, C, C}, 5, {{0, 4}, {4, 8}}},
        {"closing lines begin on the next page", {B, B, B, B, C, C, C}, 5, {{0, 3}, {3, 7}}},
        {"closing lines split", {B, B, B, B, C, C, C, C}, 6, {{0, 3}, {3, 8}}},
        {"a heading at the foot", {B, B, B, B, H, B, B, B}, 5, {{0, 4}, {4, 8}}},
        {"two headings at the foot", {B, B, B, H, H, B, B}, 5, {{0, 3}, {3, 7}}},
        {"heading, then closing lines", {B, B, B, H, B, C, C}, 4, {{0, 3}, {3, 7}}},
        {"only closing lines", {C, C, C, C, C, C, C}, 5, {{0, 5}, {5, 7}}},
        {"many pages", {B, B, B, B, B, B, B, B, B, B, B, C}, 4, {{0, 4}, {4, 8}, {8, 12}}},
        {"many pages, total alone", {B, B, B, B, B, B, B, B, C}, 4, {{0, 4}, {4, 7}, {7, 9}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<std::pair<int, int>> pages = reports::paginate(c.kinds, c.capacity);
        EXPECT_EQ(pages, c.pages);
        // No page is empty, the pages cover the rows once, none is over full.
        int next = 0;
        for (const auto &[first, end] : pages) {
            EXPECT_EQ(first, next);
            EXPECT_TRUE(end > first || c.kinds.isEmpty());
            EXPECT_LE(end - first, c.capacity);
            next = end;
        }
        EXPECT_EQ(next, c.kinds.size());
    }
}

TEST_F(SampleReports, TableOneHasItsColumnNumbersAndForeignCurrencyOnlyForImportedLines)
{
    const QString text = render(db, folder(), u"表一"_s, kProject, dir->filePath(u"one.pdf"_s));
    ASSERT_FALSE(text.isEmpty());
    // Ⅰ … Ⅺ on one line under the headings, in order.
    const QStringList all = lines(text);
    const auto numbers = std::find_if(all.cbegin(), all.cend(),
                                      [](const QString &l) { return flat(l) == u"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪ"_s; });
    ASSERT_NE(numbers, all.cend()) << text.toStdString();
    const QString words = flat(text);
    EXPECT_LT(words.indexOf(u"其中外币"_s), words.indexOf(u"ⅠⅡⅢ"_s));
    EXPECT_TRUE(
        words.contains(u"不需要安装的设备"_s)); // the caption, not the line "(国内)不需安装的设备"
    // No imported part: 其中外币 stays empty, 人民币 is printed once on each line.
    const auto line = std::find_if(all.cbegin(), all.cend(), [](const QString &l) {
        return l.contains(u"小计(工程费+其他费)"_s);
    });
    ASSERT_NE(line, all.cend());
    EXPECT_EQ(line->count(u"192030.53"_s), 1) << line->toStdString();

    // With an imported line at the exchange rate 6.5, the line and the subtotals it enters
    // show the foreign-currency part; the domestic lines nothing.
    const QString copy = dir->filePath(u"imported.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::Database imported(store::FileKind::Project);
    ASSERT_TRUE(imported.open(copy));
    ASSERT_TRUE(imported.exec(
        u"INSERT INTO B1 (项目编号, 序号, 表编号, 工程或费用名称, 需要安装的设备, 总价值_人民币, "
        "总价值_外币, sort, subsort) VALUES (?, '9', 'B4Y_XY', '(引进)需要安装的设备', 6500, 6500, "
        "6500, 2.5, 2)"_s,
        {kProject}));
    ASSERT_TRUE(
        imported.exec(u"UPDATE xtbl SET 值='6.5' WHERE 项目编号=? AND 变量='T' AND 编号=21"_s,
                      {kProject}));
    ASSERT_TRUE(imported.exec(
        u"INSERT INTO B4Y_ZC (项目编号, 材料编号, 名称, 外文名称, 单位, 数量, 单价, 合计, TYPE, "
        "SOURCE, sort, subsort) VALUES (?, 'YJ01', '引进光缆', 'Optical cable', '米', 2, 65, 130, "
        "'光缆', '引进主材', 1, 1)"_s,
        {kProject}));
    const QString withImport = render(imported, folder(), u"表一"_s, kProject,
                                      dir->filePath(u"one-imported.pdf"_s));
    const QStringList importedLines = lines(withImport);
    // The printed line of a table-one line (its name, and its table number when it has one).
    auto lineOf = [&](const QString &name, const QString &number = QString()) {
        const auto l = std::find_if(importedLines.cbegin(), importedLines.cend(),
                                    [&](const QString &x) {
                                        return x.contains(name) && x.contains(number)
                                               && !x.contains(u"（元）"_s);
                                    });
        return l == importedLines.cend() ? QString() : *l;
    };
    EXPECT_TRUE(lineOf(u"(引进)需要安装的设备"_s).contains(u"6500.00"_s));
    EXPECT_TRUE(lineOf(u"(引进)需要安装的设备"_s).contains(u"1000.00"_s));
    EXPECT_TRUE(lineOf(u"小计(工程费)"_s).trimmed().endsWith(u"1000.00"_s))
        << lineOf(u"小计(工程费)"_s).toStdString();
    EXPECT_TRUE(lineOf(u"总计"_s).trimmed().endsWith(u"1000.00"_s))
        << lineOf(u"总计"_s).toStdString();
    EXPECT_EQ(lineOf(u"建筑安装工程费"_s, u"表二"_s).count(u"180887.84"_s),
              2); // 安装工程 and 人民币 only
    // 表四乙: the unit price and amount in the foreign currency beside the yuan.
    reports::Report four;
    ASSERT_TRUE(reports::loadEntry(four, imported, folder(), u"表四乙（引进主材）"_s, kProject));
    Result<QList<QStringList>> rows = reports::detailRows(imported, four.reportTemplate(), kProject);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first(),
              (QStringList{u"1"_s, u"引进光缆"_s, u"Optical cable"_s, u"米"_s, u"2.00"_s,
                           u"10.00"_s, u"65.00"_s, u"20.00"_s, u"130.00"_s, u""_s}));
    // The stored figures stay as they were.
    EXPECT_DOUBLE_EQ(imported
                         .scalar(u"SELECT 总价值_外币 FROM B1 WHERE 项目编号=? AND sort=1"_s,
                                 {kProject})
                         .toDouble(),
                     180887.84);
}

TEST_F(SampleReports, TableTwoPrintsTwoBlocksOnOnePageForEachSample)
{
    struct Sample
    {
        QString file;
        QString project;
    };
    for (const Sample &sample :
         {Sample{file, u"010101"_s}, Sample{file, u"010102"_s}, Sample{station, u"010101"_s}}) {
        SCOPED_TRACE(QString(sample.file + u" "_s + sample.project).toStdString());
        store::Database project(store::FileKind::Project);
        ASSERT_TRUE(project.open(sample.file, store::Database::OpenMode::ReadOnly));
        const QString pdf = dir->filePath(u"two-%1.pdf"_s.arg(sample.project));
        reports::ReportDocument doc;
        const QString text = render(project, folder(), u"表二"_s, sample.project, pdf, &doc);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(pdfPages(pdf), 1);
        // The headings twice side by side, their column numbers too.
        const QString words = flat(text);
        EXPECT_EQ(words.count(
                      u"序号费用名称依据和计算方法合计（元）序号费用名称依据和计算方法合计（元）"_s),
                  1);
        EXPECT_EQ(words.count(u"ⅠⅡⅢⅣⅠⅡⅢⅣ"_s), 1);
        EXPECT_FALSE(words.contains(u"备注"_s));
        // Each line of the left block shares its printed line with one of the right block.
        QStringList names;
        QSqlQuery q = project.query(u"SELECT 费用名称 FROM B2 WHERE 项目编号=? ORDER BY sort, id"_s,
                                    {sample.project});
        while (q.next())
            names << q.value(0).toString();
        const int left = (int(names.size()) + 1) / 2;
        ASSERT_EQ(doc.pages.first().leftRows, left);
        const QStringList all = lines(text);
        for (int i = 0; i + left < names.size(); ++i) {
            const bool together = std::any_of(all.cbegin(), all.cend(), [&](const QString &l) {
                const qsizetype a = l.indexOf(names.at(i));
                return a >= 0 && l.indexOf(names.at(i + left), a + names.at(i).size()) > a;
            });
            EXPECT_TRUE(together) << names.at(i).toStdString() << " | "
                                  << names.at(i + left).toStdString();
        }
    }
}

TEST_F(SampleReports, TableTwoGoesOnBlockByBlockWhenItDoesNotFitOnePage)
{
    const QString copy = dir->filePath(u"long-two.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::Database big(store::FileKind::Project);
    ASSERT_TRUE(big.open(copy));
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(
            big.exec(u"INSERT INTO B2 (项目编号, 序号, 费用名称, 依据和算法, 合计, sort, subsort) "
                     "VALUES (?, ?, ?, '按实计列', ?, ?, 1)"_s,
                     {kProject, QString::number(i), u"附加费%1"_s.arg(i), i * 10.0, 100 + i}));
    reports::ReportDocument doc;
    const QString pdf = dir->filePath(u"long-two.pdf"_s);
    const QString text = render(big, folder(), u"表二"_s, kProject, pdf, &doc);
    ASSERT_FALSE(text.isEmpty());
    const int rows = int(doc.rows.size());
    ASSERT_EQ(doc.pageCount(), 2);
    ASSERT_EQ(pdfPages(pdf), 2);
    const reports::ReportPage &first = doc.pages.at(0);
    const reports::ReportPage &second = doc.pages.at(1);
    // The first page full: both blocks of a page's rows; the rest shared out on the second.
    EXPECT_EQ(first.rowCount, 2 * first.rowsPerBlock);
    EXPECT_EQ(first.leftRows, first.rowsPerBlock);
    EXPECT_EQ(second.firstRow, first.rowCount);
    EXPECT_EQ(second.rowCount, rows - first.rowCount);
    EXPECT_EQ(second.leftRows, (second.rowCount + 1) / 2);
    // Each line printed once: the last one on the second page's right block.
    const QString last = flat(pdfText(pdf, 2, 2));
    EXPECT_TRUE(last.contains(u"附加费40"_s));
    EXPECT_EQ(flat(text).count(u"附加费1"_s), 11); // 附加费1, 附加费10 … 附加费19
    EXPECT_EQ(last.count(u"序号费用名称依据和计算方法合计（元）"_s), 2);
}

TEST_F(SampleReports, MachineAndInstrumentTablesPrintTheQuotaItemsUnit)
{
    for (const auto &[name, table] :
         {std::pair{u"表三乙"_s, u"b3y"_s}, std::pair{u"表三丙"_s, u"b3b"_s}}) {
        SCOPED_TRACE(name.toStdString());
        const QString text = render(db, folder(), name, kProject, dir->filePath(name + u".pdf"_s));
        ASSERT_FALSE(text.isEmpty());
        // 台班 heads the amount columns only.
        EXPECT_EQ(flat(text).count(u"台班"_s), 2);
        QSqlQuery q = db.query(
            u"SELECT m.定额编号, m.机械名称, m.数量, (SELECT 单位 FROM b3j q WHERE q.项目编号=m.项目编号 "
            "AND q.定额编号=m.定额编号 AND q.subsort=1) FROM %1 m WHERE m.项目编号=? AND m.subsort=1"_s
                .arg(table),
            {kProject});
        int seen = 0;
        const QStringList all = lines(text);
        while (q.next()) {
            const QString unit = q.value(3).toString();
            ASSERT_FALSE(unit.isEmpty());
            // "光缆接续 (72芯以下)  头  3.00  光纤熔接机": the item's unit and quantity before the machine.
            const QString expected = u"\\s"_s + QRegularExpression::escape(unit) + u"\\s+"_s
                                     + QRegularExpression::escape(format(q.value(2).toDouble(), 2))
                                     + u"\\s+"_s
                                     + QRegularExpression::escape(q.value(1).toString().left(4));
            const QRegularExpression pattern(QRegularExpression::escape(q.value(0).toString())
                                             + u".*"_s + expected);
            EXPECT_TRUE(std::any_of(all.cbegin(), all.cend(),
                                    [&](const QString &l) { return pattern.match(l).hasMatch(); }))
                << q.value(0).toString().toStdString() << " " << unit.toStdString();
            ++seen;
        }
        EXPECT_GT(seen, 0);
    }
}

TEST_F(SampleReports, ConstructionProjectSummaryListsItsSingleProjectsAndTheirSum)
{
    const QString pdf = dir->filePath(u"summary.pdf"_s);
    int code = -1;
    const QString out = test::runProgram(QStringLiteral(TELVANTA_CLI),
                                         {u"--home"_s, home, u"report"_s, file, u"--project"_s,
                                          u"01"_s, u"--all"_s, u"--pdf"_s, pdf},
                                         &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    const QString text = pdfText(pdf);
    const QString words = flat(text);
    EXPECT_TRUE(words.contains(u"建设项目总预算表（汇总表）"_s));
    EXPECT_TRUE(words.contains(u"建设项目名称：某市至某县光缆线路工程"_s));
    EXPECT_TRUE(words.contains(u"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫ"_s));
    double sum = 0;
    QStringList all = lines(text);
    for (const auto &[number, name] :
         {std::pair{u"010101"_s, u"直埋光缆段"_s}, std::pair{u"010102"_s, u"管道光缆段"_s}}) {
        const double total = db.scalar(u"SELECT 总价值_人民币 FROM B1 WHERE 项目编号=? AND RecType=4"_s,
                                       {number})
                                 .toDouble();
        sum += total;
        const bool listed = std::any_of(all.cbegin(), all.cend(), [&](const QString &l) {
            return l.contains(number) && l.contains(name) && l.contains(format(total, 2));
        });
        EXPECT_TRUE(listed) << name.toStdString();
    }
    EXPECT_TRUE(std::any_of(all.cbegin(), all.cend(), [&](const QString &l) {
        return l.contains(u"总计"_s) && l.contains(format(sum, 2));
    })) << text.toStdString();
    EXPECT_EQ(format(sum, 2), u"218604.70"_s);
    // The construction project's reports are named with its number; a single project's never list them.
    const QString bad = dir->filePath(u"bad.pdf"_s);
    test::runProgram(QStringLiteral(TELVANTA_CLI),
                     {u"--home"_s, home, u"report"_s, file, u"--project"_s, u"01"_s, u"表一"_s,
                      u"--pdf"_s, bad},
                     &code);
    EXPECT_EQ(code, 2);
    test::runProgram(QStringLiteral(TELVANTA_CLI),
                     {u"--home"_s, home, u"report"_s, file, u"--project"_s, kProject,
                      u"建设项目总预算表"_s, u"--pdf"_s, bad},
                     &code);
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(QFile::exists(bad));
    const QString single = dir->filePath(u"single.pdf"_s);
    test::runProgram(QStringLiteral(TELVANTA_CLI),
                     {u"--home"_s, home, u"report"_s, file, u"--project"_s, kProject, u"--all"_s,
                      u"--pdf"_s, single},
                     &code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(flat(pdfText(single)).contains(u"汇总表"_s));
}

TEST_F(SampleReports, NoPageHoldsOnlyTheClosingLinesNorEndsWithAHeading)
{
    const QString copy = dir->filePath(u"closing.qvgc"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    store::Database big(store::FileKind::Project);
    ASSERT_TRUE(big.open(copy));
    // As many quota items as a page holds: the three closing lines would stand alone after them.
    reports::Report probe;
    ASSERT_TRUE(reports::loadEntry(probe, big, folder(), u"表三甲"_s, kProject));
    reports::bindReport(probe, big, nullptr, kProject);
    Result<reports::ReportDocument> first = probe.generate();
    ASSERT_TRUE(first);
    const int items = int(std::count(first->kinds.cbegin(), first->kinds.cend(), RowKind::Body));
    const int closing = int(first->rows.size()) - items;
    ASSERT_EQ(closing, 3);
    // Rows of a full page of this template: ask the pagination of a long table.
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(
            big.exec(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, sort, subsort) "
                     "VALUES (?, ?, '测试项目', '百米', 1, ?, 1)"_s,
                     {kProject, u"TEST-%1"_s.arg(i, 3, 10, QChar(u'0')), 1000 + i}));
    Result<reports::ReportDocument> full = probe.generate();
    ASSERT_TRUE(full);
    const int perPage = full->pages.first().rowCount;
    ASSERT_TRUE(big.exec(u"DELETE FROM b3j WHERE 定额编号 LIKE 'TEST-%' AND sort > ?"_s,
                         {1000 + perPage - items}));
    Result<reports::ReportDocument> doc = probe.generate();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->rows.size(), perPage + closing);
    const QString pdf = dir->filePath(u"closing.pdf"_s);
    ASSERT_TRUE(reports::writePdf(*doc, pdf));
    ASSERT_EQ(pdfPages(pdf), 2);
    const QString last = pdfText(pdf, 2, 2);
    EXPECT_TRUE(last.contains(u"TEST-"_s)) << last.toStdString();
    EXPECT_TRUE(last.contains(u"总计"_s));
    EXPECT_FALSE(pdfText(pdf, 1, 1).contains(u"小计"_s));

    // Table four: a class heading at the foot of a page goes to the next page with its rows.
    for (const reports::ReportPage &page : doc->pages)
        EXPECT_NE(doc->kinds.at(page.firstRow + page.rowCount - 1), RowKind::Heading);
    reports::Report materials;
    ASSERT_TRUE(reports::loadEntry(materials, big, folder(), u"表四甲（主要材料）"_s, kProject));
    reports::bindReport(materials, big, nullptr, kProject);
    Result<reports::ReportDocument> four = materials.generate();
    ASSERT_TRUE(four);
    EXPECT_EQ(four->kinds.first(), RowKind::Heading);
    EXPECT_EQ(four->kinds.last(), RowKind::Closing);
    for (const reports::ReportPage &page : four->pages)
        EXPECT_NE(four->kinds.at(page.firstRow + page.rowCount - 1), RowKind::Heading);
}

TEST_F(SampleReports, CommandLineWritesTheReportsAsSheetsOfOneWorkbook)
{
    const QString xlsx = dir->filePath(u"reports.xlsx"_s);
    int code = -1;
    const QString out = test::runProgram(QStringLiteral(TELVANTA_CLI),
                                         {u"--home"_s, home, u"report"_s, file, u"--project"_s,
                                          kProject, u"表一"_s, u"表二"_s, u"表三甲"_s, u"--xlsx"_s,
                                          xlsx},
                                         &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    const test::XlsxBook book = test::readXlsx(xlsx);
    ASSERT_TRUE(book.ok);
    EXPECT_EQ(book.sheetNames(), (QStringList{u"表一"_s, u"表二"_s, u"表三甲"_s}));
    const test::XlsxSheet &one = book.sheets.at(0);
    // Title, two header lines, two heading rows, the column numbers, then the lines.
    EXPECT_EQ(one.text(u"A1"_s), u"工程预算总表（表一）"_s);
    EXPECT_TRUE(one.merges.contains(u"A1:K1"_s));
    EXPECT_TRUE(one.rowText(3).contains(u"工程名称：直埋光缆段"_s));
    EXPECT_TRUE(one.merges.contains(u"A4:A5"_s)) << one.merges.join(u' ').toStdString(); // 序号
    EXPECT_TRUE(one.merges.contains(u"D5:I5"_s)); // （元）
    EXPECT_TRUE(one.merges.contains(u"J4:K4"_s)); // 总价值
    EXPECT_EQ(one.rowText(6), u"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪ"_s);
    EXPECT_EQ(one.text(u"C7"_s), u"建筑安装工程费"_s);
    EXPECT_TRUE(one.cell(u"G7"_s).isNumber());
    EXPECT_DOUBLE_EQ(one.cell(u"G7"_s).value.toDouble(), 180887.84);
    EXPECT_EQ(one.cell(u"G7"_s).format, u"0.00"_s);
    EXPECT_TRUE(one.cell(u"G7"_s).boxed());
    EXPECT_TRUE(one.text(u"K7"_s).isEmpty()); // no imported part
    EXPECT_EQ(one.page.value(u"orientation"_s).toString(), u"landscape"_s);
    EXPECT_TRUE(one.page.value(u"fitToPage"_s).toBool());
    EXPECT_EQ(one.page.value(u"printTitleRows"_s).toString(), u"$1:$6"_s);
    // Table two: two blocks of four columns side by side.
    const test::XlsxSheet &two = book.sheets.at(1);
    EXPECT_EQ(two.rowText(3),
              u"序号费用名称依据和计算方法合计（元）序号费用名称依据和计算方法合计（元）"_s);
    EXPECT_EQ(two.text(u"B5"_s), u"建筑安装工程费"_s);
    EXPECT_FALSE(two.text(u"F5"_s).isEmpty());
}
