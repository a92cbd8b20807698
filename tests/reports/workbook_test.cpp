// Workbooks written by the system (libxlsxwriter, constant-memory mode) read back by openpyxl and
// by the system's own reader: values as numbers and texts, styles, merged ranges over one and
// several rows, widths, hidden rows, page breaks and page setup; a workbook that a program
// holds open or whose folder is missing is refused and leaves the old file; files that are not
// workbooks are refused by the reader with a message naming them.

#include "base/workbook.h"
#include "base/workbook_reader.h"
#include "reports/workbook_writer.h"
#include "tests/reports/xlsx_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// A small form: a merged title, a two-row heading with a group over two columns, number cells
// in "0.00" with borders, a hidden first row, a page break and A4 landscape fitted to width.
Workbook sampleBook()
{
    Workbook book;
    Sheet s;
    s.name = u"表一（测试）"_s;
    CellStyle title;
    title.fontName = u"宋体"_s;
    title.fontSize = 16;
    title.bold = true;
    title.hAlign = CellStyle::HAlign::Center;
    CellStyle head = title;
    head.fontSize = 9;
    head.vAlign = CellStyle::VAlign::Center;
    head.wrap = true;
    head.setBorder(CellStyle::Line::Thin);
    CellStyle number = head;
    number.bold = false;
    number.hAlign = CellStyle::HAlign::Right;
    number.numberFormat = u"0.00"_s;
    // Each addStyle result is an index that setCell takes as its last argument. Cells given style
    // 0, such as the query in A1 and the cells of the second sheet, use the sheet's first style.
    const int t = s.addStyle(title), h = s.addStyle(head), n = s.addStyle(number);
    s.setCell(0, 0, u"select 序号 from B1"_s, 0);
    // Row 0 holds a query text rather than report content. It is hidden, and the own-reader
    // comparison below starts at row 1.
    s.hiddenRows.insert(0);
    s.setCell(1, 0, u"工程预算总表（表一）"_s, t);
    // CellRange lists first row, first column, last row and last column, all zero-based, so {1, 0,
    // 1, 3} is A2:D2.
    s.merges << CellRange{1, 0, 1, 3};
    s.setCell(2, 0, u"序号"_s, h);
    // The lower cells of a merge still get the heading style, so the whole merged block carries
    // borders.
    s.setCell(3, 0, QVariant(), h);
    s.merges << CellRange{2, 0, 3, 0};
    s.setCell(2, 1, u"名称"_s, h);
    s.setCell(3, 1, QVariant(), h);
    s.merges << CellRange{2, 1, 3, 1};
    s.setCell(2, 2, u"总价值"_s, h);
    s.setCell(2, 3, QVariant(), h);
    s.merges << CellRange{2, 2, 2, 3};
    s.setCell(3, 2, u"人民币（元）"_s, h);
    s.setCell(3, 3, u"其中外币"_s, h);
    // Forty data rows fill sheet rows 4 to 43, which are Excel rows 5 to 44. Column C holds
    // 1000.25 up to 1039.25, and column D is empty but boxed.
    for (int r = 0; r < 40; ++r) {
        s.setCell(4 + r, 0, QString::number(r + 1), h);
        s.setCell(4 + r, 1, u"项目 %1"_s.arg(r + 1), h);
        s.setCell(4 + r, 2, 1000.25 + r, n);
        s.setCell(4 + r, 3, QVariant(), n);
    }
    s.columnWidths = {{0, 6}, {1, 30}, {2, 14}, {3, 12}};
    s.rowHeights.insert(1, 30);
    // Row breaks, like hidden rows, are zero-based here and are checked as 24 by both readers.
    s.rowBreaks << 24;
    s.page.landscape = true;
    s.page.fitWidth = 1;
    s.page.fitHeight = 0;
    // Rows 1 to 3 (the title and the two-row heading) repeat on every printed page. openpyxl
    // reports them as $2:$4.
    s.page.repeatFirst = 1;
    s.page.repeatLast = 3;
    book.sheets << s;
    Sheet second;
    second.name = u"第二[页]"_s;
    second.setCell(0, 0, 3.5, 0);
    second.setCell(1, 1, u"文字"_s, 0);
    book.sheets << second;
    // The second sheet is made active, so reading it back as 1 shows the index survives and was
    // not reset to the first sheet.
    book.activeSheet = 1;
    return book;
}

} // namespace

TEST(Workbooks, WrittenWorkbookReadsBackWithOpenpyxlAndOurReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"表.xlsx"_s);
    // Result converts to true on success, so the write must succeed before anything is read.
    ASSERT_TRUE(reports::writeWorkbook(sampleBook(), path));
    // Hidden files are listed too, so any temporary or lock file left beside the workbook would
    // fail this check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"表.xlsx"_s});

    const test::XlsxBook book = test::readXlsx(path);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // The bracket characters in the second sheet's name are not allowed in sheet names, so the
    // writer turns 第二[页] into 第二_页_.
    EXPECT_EQ(book.sheetNames(), (QStringList{u"表一（测试）"_s, u"第二_页_"_s}));
    EXPECT_EQ(book.active, 1);
    const test::XlsxSheet &s = book.sheets.first();
    EXPECT_EQ(s.text(u"B2"_s), QString()); // inside the title's range
    EXPECT_EQ(s.text(u"A2"_s), u"工程预算总表（表一）"_s);
    EXPECT_TRUE(s.cell(u"A2"_s).bold);
    EXPECT_EQ(s.cell(u"A2"_s).size, 16);
    EXPECT_EQ(s.cell(u"A2"_s).font, u"宋体"_s);
    // Each zero-based CellRange becomes an A1-style range. For example, {2, 2, 2, 3} becomes
    // C3:D3.
    EXPECT_EQ(s.merges, (QStringList{u"A2:D2"_s, u"A3:A4"_s, u"B3:B4"_s, u"C3:D3"_s}));
    for (int r = 0; r < 40; ++r) {
        const test::XlsxCell c = s.cell(u"C%1"_s.arg(5 + r));
        ASSERT_TRUE(c.isNumber()) << r;
        EXPECT_DOUBLE_EQ(c.value.toDouble(), 1000.25 + r);
        EXPECT_EQ(c.format, u"0.00"_s);
        EXPECT_TRUE(c.boxed());
        EXPECT_EQ(s.cell(u"B%1"_s.arg(5 + r)).text(), u"项目 %1"_s.arg(r + 1));
    }
    EXPECT_TRUE(s.cell(u"D44"_s).boxed()); // an empty cell keeps its borders
    // openpyxl counts rows from 1, so the hidden row 0 appears as 1.
    EXPECT_EQ(s.hiddenRows, QList<int>{1});
    EXPECT_EQ(s.rowBreaks, QList<int>{24});
    EXPECT_EQ(s.page.value(u"orientation"_s).toString(), u"landscape"_s);
    // sampleBook sets no paper size, so this value comes from the writer or the page defaults.
    EXPECT_EQ(s.page.value(u"paperSize"_s).toVariant().toInt(), 9);
    EXPECT_TRUE(s.page.value(u"fitToPage"_s).toBool());
    EXPECT_EQ(s.page.value(u"fitToWidth"_s).toVariant().toInt(), 1);
    EXPECT_EQ(s.page.value(u"fitToHeight"_s).toVariant().toInt(), 0);
    EXPECT_EQ(s.page.value(u"printTitleRows"_s).toString(), u"$2:$4"_s);
    EXPECT_DOUBLE_EQ(s.widths.value(u"B"_s).toDouble(), 30 + 0.7109375); // Excel pads widths
    EXPECT_DOUBLE_EQ(book.sheets.at(1).cell(u"A1"_s).value.toDouble(), 3.5);

    // Our own reader gives back the same cells, styles, ranges and page setup.
    const Result<Workbook> read = readWorkbook(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->sheets.size(), 2);
    EXPECT_EQ(read->activeSheet, 1);
    const Sheet &r = read->sheets.first();
    const Workbook written = sampleBook();
    const Sheet &w = written.sheets.first();
    EXPECT_EQ(r.name, u"表一（测试）"_s);
    // Only the first four columns are compared. Row 0, the hidden query, is skipped.
    for (int row = 1; row < w.rowCount(); ++row)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(cellName(row, c).toStdString());
            EXPECT_EQ(r.text(row, c), w.text(row, c));
            // Styles are compared only for non-empty cells. A merged cell's lower part may be read
            // back without the style it was written with.
            if (!w.cell(row, c).isEmpty()) {
                EXPECT_EQ(r.style(r.cell(row, c).style), w.style(w.cell(row, c).style));
            }
        }
    // A value written as a number must come back as a double, not as the text "1000.25".
    EXPECT_EQ(r.cell(4, 2).value.typeId(), QMetaType::Double);
    QList<CellRange> merges = r.merges;
    // The count is checked first so that the contains loop below cannot pass when extra ranges are
    // read back.
    EXPECT_EQ(merges.size(), 4);
    for (const CellRange &m : w.merges)
        EXPECT_TRUE(merges.contains(m)) << cellName(m.firstRow, m.firstColumn).toStdString();
    EXPECT_TRUE(r.hiddenRows.contains(0));
    EXPECT_EQ(r.rowBreaks, QList<int>{24});
    EXPECT_TRUE(r.page.landscape);
    EXPECT_EQ(r.page.fitWidth, 1);
    EXPECT_EQ(r.page.fitHeight, 0);
    EXPECT_EQ(r.page.repeatFirst, 1);
    EXPECT_EQ(r.page.repeatLast, 3);
    EXPECT_NEAR(r.columnWidths.value(1), 30.7109375, 1e-6);
    EXPECT_DOUBLE_EQ(r.rowHeights.value(1), 30);
}

TEST(Workbooks, AWorkbookThatCannotBeWrittenLeavesTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"工程.xlsx"_s);
    {
        // The block closes the QFile, so the old three-byte file is complete before any write is
        // tried.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    struct Case
    {
        const char *what;
        QString target;
        QString lock; // a file made beside it first
        QString message;
    };
    // Each case gives the expected message fragment. The two lock-file cases differ only in the
    // name of the file that marks the workbook as open.
    const QList<Case> cases{
        {"open in LibreOffice", path, dir.filePath(u".~lock.工程.xlsx#"_s), u"正在被其他程序使用"_s},
        {"open in a spreadsheet program", path, dir.filePath(u"~$工程.xlsx"_s),
         u"正在被其他程序使用"_s},
        {"a folder in its place", dir.filePath(u"目录.xlsx"_s), QString(), u"不可写入"_s},
        {"no such folder", dir.filePath(u"没有/工程.xlsx"_s), QString(), u"不存在"_s},
    };
    // This folder makes the third case's target a directory, not a file.
    QDir(dir.path()).mkdir(u"目录.xlsx"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The QFile closes at the end of the block, but the empty lock file stays on disk while
        // the write is tried.
        if (!c.lock.isEmpty()) {
            QFile lock(c.lock);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        const Result<void> r = reports::writeWorkbook(sampleBook(), c.target);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().contains(c.message)) << r.error().toStdString();
        // The error must name the target file. The missing-folder case may name the folder 没有
        // instead, so that text also passes.
        EXPECT_TRUE(r.error().contains(QDir::toNativeSeparators(QFileInfo(c.target).fileName()))
                    || r.error().contains(u"没有"_s))
            << r.error().toStdString();
        // Removing the lock keeps it from blocking the next case and the final rewrite.
        if (!c.lock.isEmpty())
            QFile::remove(c.lock);
    }
    // After all four refusals, the old bytes must be unchanged.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"工程.xlsx"_s});
    // And the same target is replaced once nothing holds it.
    ASSERT_TRUE(reports::writeWorkbook(sampleBook(), path));
    EXPECT_TRUE(test::readXlsx(path).ok);
}

TEST(Workbooks, SheetNamesAreMadeValidAndUnique)
{
    EXPECT_EQ(reports::sheetName(u"表一"_s, {}), u"表一"_s);
    EXPECT_EQ(reports::sheetName(u"a/b:c*d?[e]\\"_s, {}), u"a_b_c_d__e__"_s);
    EXPECT_EQ(reports::sheetName(u"表一"_s, {u"表一"_s}), u"表一 (2)"_s);
    // Numbering goes on past taken names, so with (2) already used the next free name is (3).
    EXPECT_EQ(reports::sheetName(u"表一"_s, {u"表一"_s, u"表一 (2)"_s}), u"表一 (3)"_s);
    // Forty characters are cut to 31.
    EXPECT_EQ(reports::sheetName(QString(40, u'长'), {}).size(), 31);
    // A name left with nothing usable falls back to Sheet.
    EXPECT_EQ(reports::sheetName(u"''"_s, {}), u"Sheet"_s);
}

TEST(Workbooks, ReaderRefusesFilesThatAreNotWorkbooks)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before readWorkbook opens
    // the returned path.
    const auto make = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QByteArray truncated;
    {
        const QString full = dir.filePath(u"full.xlsx"_s);
        ASSERT_TRUE(reports::writeWorkbook(sampleBook(), full));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        truncated = f.readAll();
        // Half of a valid workbook from the writer keeps its real start but is cut short.
        truncated.truncate(truncated.size() / 2);
    }
    // The cases are text, an empty file, a cut workbook, and two files that start with a header
    // followed by filler. Each has to be refused by content, not by its extension.
    const QList<std::pair<QString, QByteArray>> files{
        {u"文本.xlsx"_s, "hello, this is no workbook"},
        {u"空.xlsx"_s, QByteArray()},
        {u"半个.xlsx"_s, truncated},
        {u"假的.xls"_s, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')},
        {u"压缩包.xlsx"_s, QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const Result<Workbook> r = readWorkbook(make(name, bytes));
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().contains(name)) << r.error().toStdString();
        // Every one of these failures is classed as an input error, and the message must contain
        // the file's name.
        EXPECT_EQ(r.errorKind(), ErrorKind::Input);
    }
    // A missing file is refused as well, but its error kind and message are not checked.
    EXPECT_FALSE(readWorkbook(dir.filePath(u"没有.xlsx"_s)));
}

TEST(Workbooks, BinaryWorkbookFromASpreadsheetProgramIsReadThroughFreexl)
{
    // Without soffice on the path, the test is skipped rather than failed.
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(u"form.xlsx"_s);
    ASSERT_TRUE(reports::writeWorkbook(sampleBook(), xlsx));
    int code = -1;
    // The UserInstallation setting gives the conversion its own profile inside the temporary
    // directory, and --outdir puts form.xls beside form.xlsx.
    test::runProgram(soffice,
                     {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s),
                      u"--headless"_s, u"--convert-to"_s, u"xls"_s, u"--outdir"_s, dir.path(), xlsx},
                     &code);
    const QString xls = dir.filePath(u"form.xls"_s);
    // The converted file must exist before reading, so a failed conversion stops the test here.
    ASSERT_TRUE(QFile::exists(xls));
    const Result<Workbook> r = readWorkbook(xls);
    ASSERT_TRUE(r) << r.error().toStdString();
    ASSERT_EQ(r->sheets.size(), 2);
    const Sheet &s = r->sheets.first();
    EXPECT_EQ(s.name, u"表一（测试）"_s);
    // Unlike the own-reader loop above, this check reads the hidden row 0 back.
    EXPECT_EQ(s.text(0, 0), u"select 序号 from B1"_s);
    EXPECT_EQ(s.text(1, 0), u"工程预算总表（表一）"_s);
    EXPECT_EQ(s.text(3, 2), u"人民币（元）"_s);
    EXPECT_EQ(s.cell(4, 2).value.typeId(), QMetaType::Double);
    // The last data row, r = 39, holds 1000.25 + 39 = 1039.25 in zero-based row 43, column 2.
    EXPECT_DOUBLE_EQ(s.cell(43, 2).value.toDouble(), 1039.25);
}
