// The spreadsheet export (fillxls) of the shipped export formats on both sample projects, the
// joined workbook read back with openpyxl: sheet names, titles and headings, every figure the
// stored one to the cent and stored as a number, merged headings and borders; table two in two
// blocks. The rules of the formats on small hand-made formats: the marker row, pages of 30 rows,
// the "∑" row, placeholders (mcht), and what a bad format or output does.

#include "base/rounding.h"
#include "base/workbook.h"
#include "reports/export_format.h"
#include "reports/spreadsheet_export.h"
#include "reports/workbook_writer.h"
#include "store/database.h"
#include "tests/reports/sample_reports.h"
#include "tests/reports/xlsx_support.h"

#include <QMap>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace telvanta;
using test::SampleReports;
using test::XlsxBook;
using test::XlsxSheet;

namespace {

// What each shipped format shows: its sheet, table, title and headings, and which sheet column
// (from 1) holds which stored figure.
struct FormatCase
{
    // The format's name as exportFormats lists it: the file name in the export-format folder.
    QString format;
    QString sheet;
    QString table;
    QStringList headings;
    // One field may appear in more than one column: table two's 合计 sits in columns 4 and 8, one
    // per block.
    QList<std::pair<int, QString>> figures;
};

// The list is built once. Its order must equal both exportFormats' listing and the workbook's
// sheet order.
const QList<FormatCase> &formatCases()
{
    static const QList<FormatCase> cases{
        {u"A表一"_s,
         u"表一"_s,
         u"B1"_s,
         {u"序号"_s, u"表格编号"_s, u"费用名称"_s, u"小型建筑工程费"_s, u"需要安装的设备费"_s,
          u"不需要安装的设备、工器具费"_s, u"建筑安装工程费"_s, u"其他费用"_s, u"预备费"_s,
          u"（元）"_s, u"总价值"_s, u"人民币（元）"_s, u"其中外币（）"_s},
         {{4, u"建筑工程"_s},
          {5, u"需要安装的设备"_s},
          {6, u"不需安装的设备"_s},
          {7, u"安装工程"_s},
          {8, u"其他费用"_s},
          {9, u"预备费"_s},
          {10, u"总价值_人民币"_s}}},
        {u"B表二"_s,
         u"表二"_s,
         u"B2"_s,
         {u"序号"_s, u"费用名称"_s, u"依据和计算方法"_s, u"合计（元）"_s},
         {{4, u"合计"_s}, {8, u"合计"_s}}},
        {u"C1表三甲"_s,
         u"表三甲"_s,
         u"b3j"_s,
         {u"定额编号"_s, u"项目名称"_s, u"单位"_s, u"数量"_s, u"单位定额值（工日）"_s,
          u"合计值（工日）"_s, u"技工"_s, u"普工"_s},
         {{5, u"数量"_s},
          {6, u"单位技工"_s},
          {7, u"单位普工"_s},
          {8, u"结算技工"_s},
          {9, u"结算普工"_s}}},
        {u"C2表三乙"_s,
         u"表三乙"_s,
         u"b3y"_s,
         {u"机械名称"_s, u"单位定额值"_s, u"数量（台班）"_s, u"单价（元）"_s, u"合计值"_s,
          u"合价（元）"_s},
         {{5, u"数量"_s},
          {7, u"单位数量"_s},
          {8, u"单位单价"_s},
          {9, u"结算数量"_s},
          {10, u"结算合价"_s}}},
        {u"C3表三丙"_s,
         u"表三丙"_s,
         u"b3b"_s,
         {u"仪表名称"_s, u"单位定额值"_s, u"数量（台班）"_s},
         {{5, u"数量"_s},
          {7, u"单位数量"_s},
          {8, u"单位单价"_s},
          {9, u"结算数量"_s},
          {10, u"结算合价"_s}}},
        {u"D1表四甲（主要材料）"_s,
         u"表四甲（主要材料）"_s,
         u"B4J"_s,
         {u"名称"_s, u"规格程式"_s, u"单价（元）"_s, u"合计（元）"_s, u"备注"_s},
         {{5, u"数量"_s}, {6, u"单价"_s}, {7, u"合计"_s}}},
        {u"D2表四甲（局领材料）"_s,
         u"表四甲（局领材料）"_s,
         u"B4J_JL"_s,
         {u"名称"_s},
         {{5, u"数量"_s}, {6, u"单价"_s}, {7, u"合计"_s}}},
        {u"D3表四甲（需安设备）"_s,
         u"表四甲（需安设备）"_s,
         u"B4J_XY"_s,
         {u"名称"_s},
         {{5, u"数量"_s}, {6, u"单价"_s}, {7, u"合计"_s}}},
        {u"D4表四甲（不需安设备）"_s,
         u"表四甲（不需安设备）"_s,
         u"B4J_BX"_s,
         {u"名称"_s},
         {{5, u"数量"_s}, {6, u"单价"_s}, {7, u"合计"_s}}},
        {u"E表五甲"_s,
         u"表五甲"_s,
         u"B5J"_s,
         {u"费用名称"_s, u"计算依据及方法"_s, u"金额（元）"_s, u"备注"_s},
         {{4, u"合计"_s}}},
        {u"F1表四乙（引进主材）"_s,
         u"表四乙（引进主材）"_s,
         u"B4Y_ZC"_s,
         {u"中文名称"_s, u"外文名称"_s, u"折合人民币（元）"_s},
         {{5, u"数量"_s}, {7, u"单价"_s}, {9, u"合计"_s}}},
        {u"F2表四乙（需安设备）"_s,
         u"表四乙（需安设备）"_s,
         u"B4Y"_s,
         {u"中文名称"_s},
         {{5, u"数量"_s}, {7, u"单价"_s}, {9, u"合计"_s}}},
        {u"F3表四乙（不需安设备）"_s,
         u"表四乙（不需安设备）"_s,
         u"B4Y_BX"_s,
         {u"中文名称"_s},
         {{5, u"数量"_s}, {7, u"单价"_s}, {9, u"合计"_s}}},
        {u"G表五乙"_s,
         u"表五乙"_s,
         u"B5Y"_s,
         {u"计算依据及方法"_s, u"金额"_s, u"折合人民币（元）"_s},
         {{5, u"合计_折合人民币"_s}}},
        {u"H建设项目总预算表"_s,
         u"建设项目总预算表"_s,
         u"gcxx"_s,
         {u"单项工程名称"_s, u"生产准备及开办费（元）"_s, u"总价值"_s},
         {}},
        {u"L主材汇总表"_s,
         u"主材汇总表"_s,
         u"b4"_s,
         {u"名称"_s, u"来源"_s},
         {{5, u"数量"_s}, {6, u"单价"_s}, {7, u"合计"_s}}},
    };
    return cases;
}

// The sign is dropped, because deduction lines print negative while stored positive.
QString cents(double v)
{
    return format(std::abs(v), 2);
}

// The stored figures of a column of the single project, as the printed tables keep them: not
// empty, not zero (an empty cell in the sheet), sign left aside (deduction lines print
// negative), materials of quantity 0 and fee lines of amount 0 of table four left out.
QStringList storedFigures(store::Database &db, const QString &table, const QString &column,
                          const QString &projectNo)
{
    // The column is quoted into the statement and the project number is bound.
    QString statement = u"SELECT \"%1\" FROM %2 WHERE 项目编号=?"_s.arg(column, table);
    // Materials of quantity 0 and fee lines of amount 0 are left out, as the printed tables do. A
    // null becomes '' through coalesce, which does not equal 0 in SQLite, so such rows stay.
    if (table.startsWith(u"B4"_s, Qt::CaseInsensitive))
        statement
            += u" AND NOT ((subsort=1 AND coalesce(数量, '')=0) OR (subsort>1 AND coalesce(合计, '')=0))"_s;
    QSqlQuery q = db.query(statement, {projectNo});
    QStringList figures;
    while (q.next())
        if (!q.value(0).isNull() && roundHalfAway(q.value(0).toDouble(), 2) != 0)
            figures << cents(q.value(0).toDouble());
    // Sorting makes the comparison ignore row order.
    figures.sort();
    return figures;
}

// The data rows of a filled sheet: from the row below the column numbers (Ⅰ …) to the row
// before the signature line (设计负责人).
std::pair<int, int> dataRows(const XlsxSheet &s)
{
    // Either value stays -1 when its marker row is missing; the callers assert on that.
    int first = -1, last = -1;
    for (int r = 1; r <= s.rows; ++r) {
        // Only the first "Ⅰ" row counts. last takes the last signature row found.
        if (first < 0 && s.text(u"A%1"_s.arg(r)) == u"Ⅰ"_s)
            first = r + 1;
        if (s.text(u"A%1"_s.arg(r)).startsWith(u"设计负责人"_s))
            last = r - 1;
    }
    return {first, last};
}

// Only numeric cells count as figures. When texts is given, it counts non-empty text cells
// instead.
QStringList sheetFigures(const XlsxSheet &s, int column, std::pair<int, int> rows,
                         int *texts = nullptr)
{
    QStringList figures;
    for (int r = rows.first; r <= rows.second; ++r) {
        // column is 1-based, while columnLetters takes a 0-based index.
        const test::XlsxCell c = s.cell(XlsxSheet::columnLetters(column - 1) + QString::number(r));
        if (c.isNumber())
            figures << cents(c.value.toDouble());
        else if (texts && !c.text().isEmpty())
            ++*texts;
    }
    figures.sort();
    return figures;
}

} // namespace

TEST_F(SampleReports, EveryStandardFormatOfBothSamplesExportsItsFiguresAsNumbers)
{
    // The shipped formats are read from the export-format folder of the sample home.
    const QString formats = folder().path(u"导出格式"_s);
    QStringList names;
    for (const FormatCase &c : formatCases())
        names << c.format;
    // The listing order decides the order the sheets are joined in.
    ASSERT_EQ(reports::exportFormats(formats), names);
    struct Sample
    {
        QString file;
        QString project;
        QString name;
    };
    // There are two single projects of the cable-line sample and one of the base-station sample.
    for (const Sample &sample :
         {Sample{file, u"010101"_s, u"直埋光缆段"_s}, Sample{file, u"010102"_s, u"管道光缆段"_s},
          Sample{station, u"010101"_s, u"宏基站设备安装"_s}}) {
        SCOPED_TRACE(QString(sample.file + u" "_s + sample.project).toStdString());
        store::Database project(store::FileKind::Project);
        ASSERT_TRUE(project.open(sample.file, store::Database::OpenMode::ReadOnly));
        const QString out = dir->filePath(u"export-%1.xlsx"_s.arg(sample.project));
        // Every format of one project is filled into a single workbook.
        const Result<reports::ExportRun> run = reports::fillxls(project, nullptr, formats,
                                                                sample.project, names, out);
        ASSERT_TRUE(run) << run.error().toStdString();
        // A failure list that is not empty means some format was skipped while the run as a whole
        // succeeded.
        EXPECT_TRUE(run->failures.isEmpty()) << run->failures.join(u'\n').toStdString();
        const XlsxBook book = test::readXlsx(out);
        ASSERT_TRUE(book.ok) << book.error.toStdString();
        QStringList sheets;
        for (const FormatCase &c : formatCases())
            sheets << c.sheet;
        EXPECT_EQ(book.sheetNames(), sheets);
        for (int i = 0; i < formatCases().size(); ++i) {
            const FormatCase &c = formatCases().at(i);
            SCOPED_TRACE(c.format.toStdString());
            const XlsxSheet &s = book.sheets.at(i);
            // The title of the table (bgset, the document kind 预算), merged over the width; the
            // query's row hidden and empty.
            const QString title
                = c.table == u"gcxx"_s
                      ? u"建设项目总预算表（汇总表）"_s
                      : project
                            .scalar(u"SELECT 报表标题 FROM bgset WHERE upper(数据表)=upper(?)"_s,
                                    {c.table})
                            .toString();
            // The gcxx summary has a fixed title; every other sheet takes its table's bgset title.
            EXPECT_EQ(s.text(u"A2"_s), title);
            EXPECT_TRUE(s.cell(u"A2"_s).bold);
            EXPECT_TRUE(std::any_of(s.merges.cbegin(), s.merges.cend(),
                                    [](const QString &m) { return m.startsWith(u"A2:"_s); }));
            // Row 1 held the format's query. It must be hidden, and emptied in both A1 and B1.
            EXPECT_EQ(s.hiddenRows, QList<int>{1});
            EXPECT_TRUE(s.text(u"A1"_s).isEmpty());
            EXPECT_TRUE(s.cell(u"B1"_s).text().isEmpty());
            // The header lines with the project's values, the headings, the column numbers.
            QString header;
            // Rows 3 to 8 are joined so that header lines and headings are found wherever they
            // sit.
            for (int r = 3; r <= 8; ++r)
                header += s.rowText(r);
            if (c.table != u"gcxx"_s) {
                EXPECT_TRUE(header.contains(u"工程名称："_s + sample.name)) << header.toStdString();
            }
            // Page numbers run over the joined workbook, so sheet i+1 says page i+1.
            EXPECT_TRUE(header.contains(u"第%1页"_s.arg(i + 1))) << header.toStdString();
            for (const QString &h : c.headings)
                EXPECT_TRUE(header.contains(h)) << h.toStdString();
            const std::pair<int, int> rows = dataRows(s);
            ASSERT_GT(rows.first, 0);
            // This allows an empty data area, where the last row sits just above the first.
            ASSERT_GE(rows.second, rows.first - 1);
            const QString numbersRow = s.rowText(rows.first - 1);
            EXPECT_TRUE(numbersRow.startsWith(u"ⅠⅡⅢⅣ"_s)) << numbersRow.toStdString();
            // Headings over two rows are merged where the form has groups (序号 spans both), and
            // every heading cell is boxed.
            static const QStringList oneHeadingRow{u"B2"_s,     u"B5J"_s,    u"B4J"_s, u"B4J_JL"_s,
                                                   u"B4J_XY"_s, u"B4J_BX"_s, u"b4"_s};
            // The headings start one row above the column numbers for the listed tables and two
            // rows above for the others. With data from row 8, that is row 6 or row 5.
            const int headTop = rows.first - (oneHeadingRow.contains(c.table) ? 2 : 3);
            // Only two-row headings have 序号 merged down over both rows.
            if (headTop < rows.first - 2) {
                EXPECT_TRUE(s.merges.contains(u"A%1:A%2"_s.arg(headTop).arg(headTop + 1)))
                    << s.merges.join(u' ').toStdString();
            }
            EXPECT_TRUE(s.cell(u"A%1"_s.arg(headTop)).boxed());
            // Every figure: the stored one to the cent, a number in "0.00"; every data cell boxed.
            // (Table two's figures are in both blocks' columns.)
            QMap<QString, QStringList> printed;
            // Figures of the same field from several columns are gathered into one list.
            for (const auto &[column, field] : c.figures)
                printed[field] += sheetFigures(s, column, rows);
            for (auto it = printed.begin(); it != printed.end(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                // The list is sorted again after two columns were joined, to match storedFigures'
                // order.
                it.value().sort();
                EXPECT_EQ(it.value(), storedFigures(project, c.table, it.key(), sample.project));
            }
            for (int r = rows.first; r <= rows.second; ++r) {
                const QString ref = u"A%1"_s.arg(r);
                EXPECT_TRUE(s.cell(ref).boxed()) << ref.toStdString();
                for (const auto &[column, field] : c.figures) {
                    const test::XlsxCell cell = s.cell(XlsxSheet::columnLetters(column - 1)
                                                       + QString::number(r));
                    if (cell.isNumber()) {
                        EXPECT_EQ(cell.format, u"0.00"_s);
                    }
                }
            }
        }
        // Table two in two blocks of 18 rows; every line once, in order: left then right.
        const XlsxSheet &two = *book.sheet(u"表二"_s);
        // Column index 1 is the left block's name column and index 5 the right block's.
        const std::pair<int, int> rows = dataRows(two);
        QStringList printed;
        for (int block : {0, 1})
            for (int r = rows.first; r < rows.first + 18; ++r)
                if (const QString name = two.text(XlsxSheet::columnLetters(block * 4 + 1)
                                                  + QString::number(r));
                    !name.isEmpty())
                    printed << name;
        QStringList stored;
        QSqlQuery q = project.query(u"SELECT 费用名称 FROM B2 WHERE 项目编号=? ORDER BY sort, id"_s,
                                    {sample.project});
        while (q.next())
            stored << q.value(0).toString();
        EXPECT_EQ(printed, stored);
        // Exactly 18 data rows means both blocks share one page and no blank rows were added.
        EXPECT_EQ(rows.second - rows.first + 1, 18); // one page: two blocks, no padding
        // The construction project's summary: one line per single project and the total.
        const XlsxSheet &summary = *book.sheet(u"建设项目总预算表"_s);
        const std::pair<int, int> lines = dataRows(summary);
        // Single projects are the gcxx rows with a six-character index. Their totals are the B1
        // rows with RecType 4.
        QSqlQuery totals = project.query(
            u"SELECT g.项目编号, b.总价值_人民币 FROM gcxx g JOIN B1 b ON b.项目编号=g.项目编号 AND b.RecType=4 "
            "WHERE length(g.索引)=6 ORDER BY g.索引"_s);
        double sum = 0;
        int r = lines.first;
        while (totals.next()) {
            // Column B holds the project number and column J the total, one line per project in
            // index order.
            EXPECT_EQ(summary.text(u"B%1"_s.arg(r)), totals.value(0).toString());
            EXPECT_EQ(cents(summary.cell(u"J%1"_s.arg(r)).value.toDouble()),
                      cents(totals.value(1).toDouble()));
            sum += totals.value(1).toDouble();
            ++r;
        }
        // The line after the last project is the total, and it must be a number equal to the sum.
        EXPECT_EQ(summary.text(u"C%1"_s.arg(r)), u"总计"_s);
        EXPECT_TRUE(summary.cell(u"J%1"_s.arg(r)).isNumber());
        EXPECT_EQ(cents(summary.cell(u"J%1"_s.arg(r)).value.toDouble()), cents(sum));
    }
}

namespace {

// A project file of one single project with `n` quota rows (quantity i, the tenth ones 0) and
// the variables the placeholders read.
class ExportFormats : public test::ProgramFolderTest
{
protected:
    // Each test gets a new project with one single project and the name, compiler and document
    // kind variables the placeholders read.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        formats = tempPath(u"导出格式"_s);
        ASSERT_TRUE(QDir().mkpath(formats));
        ASSERT_TRUE(db.create(tempPath(u"p.qvgc"_s)));
        ASSERT_TRUE(
            db.exec(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('01', '建设项目', '01'), "
                    "('010101', '[010101]直埋段', '010101')"_s));
        ASSERT_TRUE(db.exec(
            u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'T', 2, '直埋段'), "
            "('010101', 'C', 9, '张三'), ('010101', 'C', 13, '预算')"_s));
    }

    // The table is emptied first, so repeated calls within one test start fresh. Quantities are
    // i*1.005, except every tenth row, which gets 0.
    void addQuotaRows(int n)
    {
        ASSERT_TRUE(db.exec(u"DELETE FROM b3j"_s));
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(
                db.exec(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, sort, subsort) "
                        "VALUES ('010101', ?, ?, '百米', ?, ?, 1)"_s,
                        {u"Q-%1"_s.arg(i, 3, 10, QChar(u'0')), u"项目%1"_s.arg(i),
                         i % 10 == 0 ? 0.0 : i * 1.005, i}));
    }

    // A format: A1 the query, a title with a placeholder, a heading row, the marker row (row 5)
    // and the footer rows.
    Sheet format(const QString &query, const QStringList &markers,
                 const QStringList &footer = {u"编制：[#编制人#]"_s})
    {
        // Rows are 0-based here. Row 0 is the query, rows 1 and 2 the title and page, row 3 the
        // headings, row 4 the markers (row 5 in the sheet), and the footer follows.
        Sheet s;
        s.name = u"测试"_s;
        s.setCell(0, 0, query, 0);
        s.setCell(1, 0, u"工程：[#工程名称#]"_s, 0);
        s.setCell(2, 0, u"第[#总页#]页"_s, 0);
        CellStyle number;
        number.numberFormat = u"0.00"_s;
        number.setBorder(CellStyle::Line::Thin);
        const int numberStyle = s.addStyle(number);
        for (int c = 0; c < markers.size(); ++c) {
            s.setCell(3, c, u"标题%1"_s.arg(c + 1), 0);
            // Only marker cells naming 数量 get the "0.00" style with thin borders.
            s.setCell(4, c, markers.at(c), markers.at(c).contains(u"数量"_s) ? numberStyle : 0);
        }
        for (int f = 0; f < footer.size(); ++f)
            s.setCell(5 + f, 0, footer.at(f), 0);
        return s;
    }

    void save(const QString &name, const Sheet &sheet)
    {
        Workbook book;
        book.sheets << sheet;
        // Each format is written as its own .xlsx in the formats folder.
        ASSERT_TRUE(reports::writeWorkbook(book, formats + u"/"_s + name + u".xlsx"_s));
    }

    Result<reports::ExportRun> run(const QStringList &names, const QString &out)
    {
        return reports::fillxls(db, nullptr, formats, u"010101"_s, names, out);
    }

    QString formats;
    store::Database db{store::FileKind::Project};
};

} // namespace

TEST_F(ExportFormats, DataAreaIsPaddedToPagesOfThirtyRowsAndTheFooterFollowsIt)
{
    // Marker row 5: 25 data rows a page.
    struct Case
    {
        int rows;
        bool sum;
        int footerRow; // 1-based
    };
    // The cases show the data area rounded up to whole pages of 25 rows, with the footer just
    // after. For example, 51 rows take 75 rows, so the footer is at 80. No rows leave only the
    // marker row, so the footer is at 6. The ∑ row adds one: 26 rows take 50, so the footer is at
    // 55.
    const QList<Case> cases{{60, false, 80}, {51, false, 80}, {50, false, 55}, {25, false, 30},
                            {25, true, 55},  {3, false, 30},  {0, false, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(u"%1 rows%2"_s.arg(c.rows).arg(c.sum ? u" and ∑"_s : QString()).toStdString());
        addQuotaRows(c.rows);
        QStringList footer{u"编制：[#编制人#]"_s};
        if (c.sum)
            footer << u"∑"_s;
        save(u"A测试"_s, format(u"select 定额编号, 项目名称, 数量 from b3j order by sort"_s,
                                {u"&定额编号"_s, u"& 项目名称 "_s, u"&数量"_s}, footer));
        const QString out = tempPath(u"out.xlsx"_s);
        ASSERT_TRUE(run({u"A测试"_s}, out));
        const XlsxBook book = test::readXlsx(out);
        ASSERT_TRUE(book.ok);
        const XlsxSheet &s = book.sheets.first();
        EXPECT_EQ(s.text(u"A2"_s), u"工程：直埋段"_s);
        EXPECT_EQ(s.text(u"A3"_s), u"第1页"_s);
        // Data starts on the marker row, so item i lands on row 4+i.
        for (int i = 1; i <= c.rows; ++i) {
            const int r = 4 + i;
            EXPECT_EQ(s.text(u"A%1"_s.arg(r)), u"Q-%1"_s.arg(i, 3, 10, QChar(u'0')));
            EXPECT_EQ(s.text(u"B%1"_s.arg(r)), u"项目%1"_s.arg(i));
            const test::XlsxCell q = s.cell(u"C%1"_s.arg(r));
            if (i % 10 == 0) {
                EXPECT_TRUE(q.text().isEmpty()) << r; // a zero leaves its cell empty
            } else {
                ASSERT_TRUE(q.isNumber()) << r;
                EXPECT_DOUBLE_EQ(q.value.toDouble(), roundHalfAway(i * 1.005, 2));
            }
        }
        // Borders from the marker row to the row above the footer; the footer after them.
        for (int r = 5; r < c.footerRow; ++r)
            EXPECT_TRUE(s.cell(u"C%1"_s.arg(r)).boxed()) << r;
        // The footer row has no border. Its placeholder is filled from the compiler variable.
        EXPECT_FALSE(s.cell(u"C%1"_s.arg(c.footerRow)).boxed());
        EXPECT_EQ(s.text(u"A%1"_s.arg(c.footerRow)), u"编制：张三"_s);
        // The footer is the sheet's last row; nothing is padded after it.
        EXPECT_EQ(s.rows, c.footerRow);
    }
}

TEST_F(ExportFormats, PlaceholdersTakeTheFirstNameAndSheetsJoinInListOrder)
{
    EXPECT_EQ(reports::mcht(u"工程：[#工程名称#]"_s, {{u"工程名称"_s, u"直埋段"_s}}),
              u"工程：直埋段"_s);
    // Only the first placeholder of a text is replaced; the second stays as written.
    EXPECT_EQ(reports::mcht(u"[#a#]和[#b#]"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}), u"1和[#b#]"_s);
    // A "[#" with no closing mark drops the rest of the text.
    EXPECT_EQ(reports::mcht(u"前[#没有结束"_s, {}), u"前"_s);
    // A name with no value is replaced by nothing.
    EXPECT_EQ(reports::mcht(u"[#未知#]后"_s, {}), u"后"_s);
    EXPECT_EQ(reports::mcht(u"没有"_s, {}), u"没有"_s);

    addQuotaRows(3);
    Sheet second = format(u"select 项目名称 from b3j"_s, {u"&项目名称"_s});
    // The second cell holds two placeholders, so only the first is filled (checked below).
    second.setCell(1, 1, u"[#工程名称#]/[#编制人#]"_s, 0);
    save(u"B第二"_s, second);
    // A第一 is saved after B第二, yet it must be listed first.
    save(u"A第一"_s, format(u"select 定额编号 from b3j order by sort desc"_s, {u"&定额编号"_s}));
    const QStringList names = reports::exportFormats(formats);
    ASSERT_EQ(names, (QStringList{u"A第一"_s, u"B第二"_s}));
    const QString out = tempPath(u"two.xlsx"_s);
    const Result<reports::ExportRun> r = run(names, out);
    ASSERT_TRUE(r);
    // Both formats name their sheet 测试, so the second one gets " (2)".
    EXPECT_EQ(r->sheets, (QStringList{u"测试"_s, u"测试 (2)"_s}));
    const XlsxBook book = test::readXlsx(out);
    ASSERT_EQ(book.sheetNames(), (QStringList{u"测试"_s, u"测试 (2)"_s}));
    EXPECT_EQ(book.sheets.at(0).text(u"A5"_s), u"Q-003"_s); // order by sort desc
    EXPECT_EQ(book.sheets.at(0).text(u"A3"_s), u"第1页"_s);
    // The page placeholder counts sheets across the joined workbook.
    EXPECT_EQ(book.sheets.at(1).text(u"A3"_s), u"第2页"_s);
    EXPECT_EQ(book.sheets.at(1).text(u"B2"_s), u"直埋段/[#编制人#]"_s);
}

TEST_F(ExportFormats, ABadFormatIsNamedWithItsCellAndTheOthersStillExport)
{
    addQuotaRows(3);
    // The good format is saved once; each case overwrites the bad one.
    save(u"A好的"_s, format(u"select 定额编号 from b3j"_s, {u"&定额编号"_s}));
    struct Case
    {
        QString query;
        QStringList markers;
        QString header; // B2
        QString cell;
        QString says;
    };
    // Each case gives the query, the markers and an optional B2 text, plus the cell the message
    // must name and a word it must contain.
    const QList<Case> cases{
        {u"select 名称 from 没有的表"_s, {u"&名称"_s}, {}, u"A1"_s, u"未知的表“没有的表”"_s},
        {u"select 没有的字段 from b3j"_s, {u"&没有的字段"_s}, {}, u"A1"_s, u"没有字段“没有的字段”"_s},
        {u"select 项目名称 from b3j where 1=1"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"where"_s},
        {u"select 项目名称 from b3j; drop table b3j"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"drop"_s},
        {u"select count(*) from b3j"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"("_s},
        {u"select 项目名称 from b3j -- 注释"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"-"_s},
        {u"select 项目名称 from sqlite_master"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"sqlite_master"_s},
        {u"select 项目名称 from b3j union select 名称 from B4J"_s,
         {u"&项目名称"_s},
         {},
         u"A1"_s,
         u"union"_s},
        {u"select 项目名称 from b3j order by (select 1)"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"“(”"_s},
        {u"update b3j set 数量=0"_s, {u"&项目名称"_s}, {}, u"A1"_s, u"select"_s},
        {u"select 项目名称 from b3j"_s, {u"&项目名称"_s, u"&单位"_s}, {}, u"B5"_s, u"&单位"_s},
        {u""_s, {u"&项目名称"_s}, {}, u"A5"_s, u"没有查询"_s},
        {u"select 项目名称 from b3j"_s,
         {u"&项目名称"_s},
         u"[#没有的参数#]"_s,
         u"B2"_s,
         u"没有的参数"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        Sheet bad = format(c.query, c.markers);
        if (!c.header.isEmpty())
            bad.setCell(1, 1, c.header, 0);
        save(u"B坏的"_s, bad);
        const QString out = tempPath(u"bad.xlsx"_s);
        QFile::remove(out);
        // The bad format is listed first, to show a failure does not stop the good one.
        const Result<reports::ExportRun> r = run({u"B坏的"_s, u"A好的"_s}, out);
        ASSERT_TRUE(r) << r.error().toStdString();
        ASSERT_EQ(r->failures.size(), 1);
        const QString said = r->failures.first();
        EXPECT_TRUE(said.contains(u"导出格式“B坏的”的单元格 "_s + c.cell)) << said.toStdString();
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        // Only the good format's sheet reaches the output.
        EXPECT_EQ(test::readXlsx(out).sheetNames(), QStringList{u"测试"_s});
        // The table was only read.
        EXPECT_EQ(db.scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 3);
    }
    // A run that exports nothing says so and writes nothing.
    const QString none = tempPath(u"none.xlsx"_s);
    // A run whose only format fails is an error naming it, and it leaves no file.
    const Result<reports::ExportRun> nothing = run({u"B坏的"_s}, none);
    ASSERT_FALSE(nothing);
    EXPECT_TRUE(nothing.error().contains(u"没有导出任何表格"_s)) << nothing.error().toStdString();
    EXPECT_TRUE(nothing.error().contains(u"B坏的"_s));
    EXPECT_FALSE(QFile::exists(none));
    // A format name with no file is also an error that names it.
    const Result<reports::ExportRun> missing = run({u"Z没有"_s}, none);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(u"Z没有"_s));
}

TEST_F(ExportFormats, AnOutputThatCannotBeWrittenOrAMissingFolderIsSaidAndNothingIsLeft)
{
    addQuotaRows(2);
    save(u"A好的"_s, format(u"select 定额编号 from b3j"_s, {u"&定额编号"_s}));
    const QString out = tempPath(u"工程.xlsx"_s);
    {
        // An existing output with known content shows whether a refused run touched it.
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // A lock file in LibreOffice's ".~lock.<name>#" form next to the output marks it as open
        // elsewhere.
        QFile lock(tempPath(u".~lock.工程.xlsx#"_s));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    }
    const Result<reports::ExportRun> open = run({u"A好的"_s}, out);
    ASSERT_FALSE(open);
    EXPECT_TRUE(open.error().contains(u"正在被其他程序使用"_s)) << open.error().toStdString();
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The earlier content must be intact after the refusal.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    QDir().mkpath(tempPath(u"目录.xlsx"_s));
    // An output path that is a folder is refused.
    EXPECT_FALSE(run({u"A好的"_s}, tempPath(u"目录.xlsx"_s)));
    // A missing formats folder is named in the error, and no output is created.
    const Result<reports::ExportRun> noFolder = reports::fillxls(db, nullptr,
                                                                 tempPath(u"没有的文件夹"_s),
                                                                 u"010101"_s, {u"A好的"_s},
                                                                 tempPath(u"x.xlsx"_s));
    ASSERT_FALSE(noFolder);
    EXPECT_TRUE(noFolder.error().contains(u"导出格式文件夹"_s));
    EXPECT_FALSE(QFile::exists(tempPath(u"x.xlsx"_s)));
    // A run with no format names is refused and writes nothing.
    EXPECT_FALSE(run({}, tempPath(u"x.xlsx"_s)));
    EXPECT_FALSE(QFile::exists(tempPath(u"x.xlsx"_s)));
}

TEST_F(ExportFormats, TheWorkbookNamedAfterTheProjectStaysInMyProjects)
{
    const QString projects = QDir(folder().projectsFolder()).absolutePath();
    for (const QString &name :
         {u"直埋段"_s, u"../../etc/passwd"_s, u"a/b\\c"_s, u".."_s, u""_s, u"C:\\x"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo file(reports::exportFileName(folder(), name));
        EXPECT_EQ(file.absolutePath(), projects);
        EXPECT_TRUE(file.fileName().endsWith(u".xlsx"_s));
        EXPECT_FALSE(file.fileName().startsWith(u'.'));
    }
    // A plain name just gets the .xlsx extension.
    EXPECT_EQ(QFileInfo(reports::exportFileName(folder(), u"直埋段"_s)).fileName(),
              u"直埋段.xlsx"_s);
}

TEST_F(ExportFormats, TheQueryIsOneReadOfOneTableWithCheckedNames)
{
    struct Case
    {
        QString query;
        QString table; // "" when refused
        QStringList columns;
        QStringList order;
    };
    // Accepted queries return the table as the file spells it. Order keys come back reduced:
    // TYPE='小计' becomes TYPE=小计, and "sort ASC" becomes "sort". Each refused query has one
    // unsupported part, such as a comparison with a number, an unknown name, the bb table, LIMIT,
    // a literal, two tables, a second statement or a comment.
    const QList<Case> cases{
        {u"select 序号, 名称 from b4j order by TYPE='小计', type desc"_s,
         u"B4J"_s,
         {u"序号"_s, u"名称"_s},
         {u"TYPE=小计"_s, u"type desc"_s}},
        {u"SELECT \"名称\" FROM [B4J] ORDER BY sort ASC;"_s, u"B4J"_s, {u"名称"_s}, {u"sort"_s}},
        {u"select 单价_外币 from B4Y"_s, u"B4Y"_s, {u"单价_外币"_s}, {}},
        {u"select 项目名称, 总价值_人民币 from gcxx order by 索引"_s,
         u"gcxx"_s,
         {u"项目名称"_s, u"总价值_人民币"_s},
         {u"索引"_s}},
        {u"select 名称 from b4j order by 名称 = 1"_s, {}, {}, {}},
        {u"select 名称 from b4j order by 没有"_s, {}, {}, {}},
        {u"select 名称 from bb"_s, {}, {}, {}},
        {u"select 名称, from b4j"_s, {}, {}, {}},
        {u"select 名称 from b4j limit 1"_s, {}, {}, {}},
        {u"select 'x' from b4j"_s, {}, {}, {}},
        {u"select 名称 from b4j, b3j"_s, {}, {}, {}},
        {u"select 名称 from b4j order by 名称; select 1"_s, {}, {}, {}},
        {u"select 名称 from b4j /* */"_s, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const Result<reports::ExportQuery> q = reports::parseExportQuery(db, c.query);
        if (c.table.isEmpty()) {
            EXPECT_FALSE(q);
            continue;
        }
        ASSERT_TRUE(q) << q.error().toStdString();
        EXPECT_EQ(q->table, c.table);
        EXPECT_EQ(q->columns, c.columns);
        EXPECT_EQ(q->order, c.order);
    }
    // A star expands to every column of the table.
    const Result<reports::ExportQuery> all = reports::parseExportQuery(db, u"select * from b3j"_s);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->columns.contains(u"定额编号"_s));
    EXPECT_TRUE(all->columns.contains(u"项目编号"_s));
}

TEST_F(ExportFormats, AnXlsFormatAUserBringsIsReadAndFilledWithBorders)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    // The test needs soffice to make an .xls file, and is skipped where it is absent.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    addQuotaRows(12);
    // The user's workbook: values only as freexl reads them (no styles).
    save(u"A用户"_s,
         format(u"select 定额编号, 数量 from b3j order by sort"_s, {u"&定额编号"_s, u"&数量"_s}));
    int code = -1;
    // A private profile under the temporary folder keeps the conversion apart from any user
    // profile.
    test::runProgram(soffice,
                     {u"-env:UserInstallation=file://"_s + tempPath(u"profile"_s), u"--headless"_s,
                      u"--convert-to"_s, u"xls"_s, u"--outdir"_s, formats,
                      formats + u"/A用户.xlsx"_s},
                     &code);
    ASSERT_TRUE(QFile::exists(formats + u"/A用户.xls"_s));
    // Removing the .xlsx leaves the .xls as the only format listed.
    QFile::remove(formats + u"/A用户.xlsx"_s);
    ASSERT_EQ(reports::exportFormats(formats), QStringList{u"A用户"_s});
    const QString out = tempPath(u"xls.xlsx"_s);
    const Result<reports::ExportRun> r = run({u"A用户"_s}, out);
    ASSERT_TRUE(r) << r.error().toStdString();
    const XlsxBook book = test::readXlsx(out);
    ASSERT_TRUE(book.ok);
    const XlsxSheet &s = book.sheets.first();
    EXPECT_EQ(s.text(u"A2"_s), u"工程：直埋段"_s);
    EXPECT_EQ(s.text(u"A5"_s), u"Q-001"_s);
    ASSERT_TRUE(s.cell(u"B5"_s).isNumber());
    // The value is read as the .xls stores it, a number. The output then boxes it and gives it
    // size 9, although the workbook brought no styles.
    EXPECT_DOUBLE_EQ(s.cell(u"B5"_s).value.toDouble(), 1.005);
    EXPECT_TRUE(s.cell(u"B5"_s).boxed());
    EXPECT_EQ(s.cell(u"B5"_s).size, 9);
    // Twelve rows fill out to one page of 25, so the footer is at row 30.
    EXPECT_EQ(s.text(u"A30"_s), u"编制：张三"_s);
}
