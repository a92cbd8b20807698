// The template designer's model: page setup and number formats in the rendering, templates
// refused with the field at fault, where a design may be written, new entries before the
// selected one.

#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/report_sheet.h"
#include "store/database.h"
#include "store/program_folder.h"
#include "tests/reports/pdf_support.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// Builds a fixed two-column template on table B4J, turns it into its JSON root object, lets
// `change` edit that object and serializes it again. Each refusal case therefore differs from an
// accepted baseline in just one field. Column index 1 of the JSON array is 合计 with format 0.00.
QByteArray withRoot(const std::function<void(QJsonObject &)> &change)
{
    reports::ReportTemplate t;
    t.title = u"材料"_s;
    t.table = u"B4J"_s;
    t.order = {u"sort"_s};
    t.columns = {{u"名称"_s, u"名称"_s, 40, reports::Align::Left, {}, false},
                 {u"合计（元）"_s, u"合计"_s, 20, reports::Align::Right, u"0.00"_s, false}};
    // Editing the JSON object rather than the struct lets a case write values such as an unknown
    // paper name or a negative width at the file level, where fromJson or checkTemplate has to
    // catch them.
    QJsonObject root = QJsonDocument::fromJson(t.toJson()).object();
    change(root);
    return QJsonDocument(root).toJson();
}

// Creates an empty file, or truncates an existing one. The ASSERT_TRUE here returns only from
// touch, not from the test that calls it.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(ReportDesignerModel, PageSetupAndColumnFormatsReadBackAndSizeThePage)
{
    reports::ReportTemplate t;
    t.paper = reports::Paper::A3;
    t.landscape = false;
    t.headerHeight = 20;
    t.footerHeight = 8;
    t.repeatHeader = false;
    t.fitToWidth = false;
    t.columns = {{u"合计"_s, u"合计"_s, 30, reports::Align::Right, u"#,##0.00"_s, true, 11, true}};
    // The design is read back from its own JSON and must serialize to the same bytes, so every
    // field set above survives the round trip.
    Result<reports::ReportTemplate> back = reports::ReportTemplate::fromJson(t.toJson());
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(back->toJson(), t.toJson());
    // A3 portrait is 297 × 420 mm. Setting landscape swaps width and height, and the next checks
    // show that the swap also applies to a custom paper of 100 × 150, giving 150 × 100.
    EXPECT_EQ(back->pageSize(), QSizeF(297, 420));
    reports::ReportTemplate wide = *back;
    wide.landscape = true;
    EXPECT_EQ(wide.pageSize(), QSizeF(420, 297));
    wide.paper = reports::Paper::Custom;
    wide.customPaper = QSizeF(100, 150);
    EXPECT_EQ(wide.pageSize(), QSizeF(150, 100));

    struct Case
    {
        QString format;
        double value;
        bool blankZero;
        QString text;
    };
    // Examples: 1234567.125 with two decimals rounds to .13, and "#,##0" on 999.4 drops the
    // fraction. Zero becomes "" only when blankZero is set; the plain 0.00 case keeps "0.00".
    for (const Case &c :
         {Case{u"0.00"_s, 1234567.125, false, u"1234567.13"_s},
          Case{u"#,##0.00"_s, 1234567.125, false, u"1,234,567.13"_s},
          Case{u"#,##0.00"_s, -1234.5, false, u"-1,234.50"_s},
          Case{u"#,##0"_s, 999.4, false, u"999"_s}, Case{u"0.000"_s, 2.0, false, u"2.000"_s},
          Case{u"#,##0.000"_s, 0, true, u""_s}, Case{u"0.00"_s, 0, false, u"0.00"_s}}) {
        // Only format and blankZero are set, so formatCell is checked against an otherwise default
        // column.
        reports::ReportColumn col;
        col.format = c.format;
        col.blankZero = c.blankZero;
        EXPECT_EQ(reports::formatCell(c.value, col), c.text) << c.format.toStdString();
    }
}

class ReportDesignerFiles : public test::ProgramFolderTest
{
};

TEST_F(ReportDesignerFiles, InvalidTemplatesAreRefusedNamingTheField)
{
    // checkTemplate looks tables, fields and order keys up in this project database. The
    // baseline's B4J, 名称, 合计 and sort must therefore exist there for the "accepted" case to pass.
    store::Database db(store::FileKind::Project);
    ASSERT_TRUE(db.create(tempPath(u"p.qvgc"_s)));
    struct Case
    {
        const char *what;
        QByteArray json;
        QString field; // "" when the template is accepted
    };
    // Field paths in the messages count columns from 1: the JSON entry cols[1] is reported as
    // columns[2], and cols[0] as columns[1].
    const QList<Case> cases{
        {"accepted", withRoot([](QJsonObject &) {}), {}},
        {"not JSON", "{\"format\": \"telvanta-report\", ", u"报表格式不正确"_s},
        {"not a report", "[1, 2]", u"不是报表文件"_s},
        {"unknown paper", withRoot([](QJsonObject &r) {
             QJsonObject p = r[u"page"_s].toObject();
             p[u"paper"_s] = u"A9"_s;
             r[u"page"_s] = p;
         }),
         u"page.paper"_s},
        {"margins wider than the paper", withRoot([](QJsonObject &r) {
             QJsonObject p = r[u"page"_s].toObject();
             p[u"orientation"_s] = u"portrait"_s;
             p[u"margins"_s] = QJsonArray{110, 10, 110, 10};
             r[u"page"_s] = p;
         }),
         u"page.margins"_s},
        {"header and footer taller than the page", withRoot([](QJsonObject &r) {
             QJsonObject p = r[u"page"_s].toObject();
             p[u"headerHeight"_s] = 150;
             p[u"footerHeight"_s] = 60;
             r[u"page"_s] = p;
         }),
         u"page.headerHeight"_s},
        {"negative width", withRoot([](QJsonObject &r) {
             QJsonArray cols = r[u"columns"_s].toArray();
             QJsonObject c = cols[1].toObject();
             c[u"width"_s] = -5;
             cols[1] = c;
             r[u"columns"_s] = cols;
         }),
         u"columns[2].width"_s},
        {"unknown number format", withRoot([](QJsonObject &r) {
             QJsonArray cols = r[u"columns"_s].toArray();
             QJsonObject c = cols[1].toObject();
             c[u"format"_s] = u"0.0000"_s;
             cols[1] = c;
             r[u"columns"_s] = cols;
         }),
         u"columns[2].format"_s},
        {"unknown table", withRoot([](QJsonObject &r) {
             QJsonObject q = r[u"query"_s].toObject();
             // A table name with extra SQL text after it is not a known table, so it must be
             // refused and named as query.table.
             q[u"table"_s] = u"b4j; DROP TABLE bb"_s;
             r[u"query"_s] = q;
         }),
         u"query.table"_s},
        {"unknown column", withRoot([](QJsonObject &r) {
             QJsonArray cols = r[u"columns"_s].toArray();
             QJsonObject c = cols[0].toObject();
             c[u"field"_s] = u"名称 FROM bb --"_s;
             cols[0] = c;
             r[u"columns"_s] = cols;
         }),
         u"columns[1].field"_s},
        {"unknown order", withRoot([](QJsonObject &r) {
             QJsonObject q = r[u"query"_s].toObject();
             q[u"order"_s] = QJsonArray{u"sort"_s, u"(select 1)"_s};
             r[u"query"_s] = q;
         }),
         u"query.order"_s},
    };
    for (const Case &c : cases) {
        Result<reports::ReportTemplate> t = reports::ReportTemplate::fromJson(c.json);
        // When fromJson already fails, its failure is carried into `checked`. Parse errors and
        // schema errors are then judged alike, by whether the message contains the expected text.
        Result<void> checked = t ? reports::checkTemplate(db, *t) : Result<void>(t.failure());
        if (c.field.isEmpty()) {
            EXPECT_TRUE(checked) << c.what << ": " << checked.error().toStdString();
            continue;
        }
        ASSERT_FALSE(checked) << c.what;
        // Only the field path, or the fixed text for the non-JSON cases, has to appear; the rest
        // of the message wording is free.
        EXPECT_TRUE(checked.error().contains(c.field))
            << c.what << ": " << checked.error().toStdString();
    }
}

TEST_F(ReportDesignerFiles, ADesignIsWrittenOnlyToATemplateOfTheReportFolder)
{
    const store::ProgramFolder &programFolder = folder();
    // The design may only go to a .qvbb file in 报表文件 under the program folder. The files made next
    // give the cases an existing template, a file in another folder, and a non-template file
    // inside.
    const QString reports = programFolder.path(u"报表文件"_s);
    ASSERT_TRUE(QDir().mkpath(reports));
    touch(reports + u"/有的.qvbb"_s);
    const QString other = tempPath(u"别处"_s);
    ASSERT_TRUE(QDir().mkpath(other));
    touch(other + u"/外面.qvbb"_s);
    touch(reports + u"/文本.txt"_s);
    struct Case
    {
        QString path;
        QString target; // "!" refused
    };
    // A bare name is joined to `reports` exactly as given. An absolute path that points into the
    // folder comes back in canonicalPath form, with symbolic links resolved.
    const QString inside = QDir(reports).canonicalPath();
    for (const Case &c : {
             // Per the cases: an empty path gives success with an empty target. A wrong extension,
             // any climb out with .. or a backslash, or an existing file elsewhere is refused. An
             // absolute path to a file that does not exist outside the folder gives success with
             // an empty target.
             Case{u""_s, u""_s},
             Case{u"表二.qvbb"_s, reports + u"/表二.qvbb"_s},
             Case{u"有的.qvbb"_s, reports + u"/有的.qvbb"_s},
             Case{reports + u"/有的.qvbb"_s, inside + u"/有的.qvbb"_s},
             Case{u"表二.txt"_s, u"!"_s},
             Case{u".."_s, u"!"_s},
             Case{u"..\\外面.qvbb"_s, u"!"_s},
             Case{u"../../etc/passwd.qvbb"_s, u"!"_s},
             Case{reports + u"/../别处/外面.qvbb"_s, u"!"_s},
             Case{other + u"/外面.qvbb"_s, u"!"_s},
             Case{reports + u"/文本.txt"_s, u"!"_s},
             Case{u"C:\\旧安装\\报表文件\\没有.qvbb"_s, u""_s},
             Case{other + u"/没有.qvbb"_s, u""_s},
         }) {
        const Result<QString> target = reports::templateSaveTarget(programFolder, c.path);
        if (c.target == u"!"_s) {
            EXPECT_FALSE(target) << c.path.toStdString();
            continue;
        }
        ASSERT_TRUE(target) << c.path.toStdString() << ": " << target.error().toStdString();
        EXPECT_EQ(*target, c.target) << c.path.toStdString();
    }
}

TEST_F(ReportDesignerFiles, APageOfA3LandscapeIsWrittenAtThatSize)
{
    reports::ReportTemplate t;
    t.title = u"封面"_s;
    t.paper = reports::Paper::A3;
    t.landscape = true;
    t.body = {{u""_s, u"大幅面封面"_s, u""_s, 20, true, 0}};
    reports::Report report;
    report.setReportTemplate(t);
    const QString pdf = tempPath(u"a3.pdf"_s);
    ASSERT_TRUE(report.exportPdf(pdf));
    const QString info = test::runProgram(u"pdfinfo"_s, {pdf});
    // 420 × 297 mm at 72 points per inch is 420 / 25.4 × 72 ≈ 1190.6 and 297 / 25.4 × 72 ≈ 841.9
    // points, which pdfinfo prints rounded as 1191 x 842.
    EXPECT_TRUE(info.contains(u"1191 x 842 pts (A3)"_s)) << info.toStdString();
    EXPECT_TRUE(test::pdfText(pdf).contains(u"大幅面封面"_s));

    // The same paper when the report becomes a sheet: A3 (8), B5 (34), A4 (9); a custom paper
    // on the smallest standard sheet that holds it, either way round (A5 11, A4 9, B4 12, A3 8),
    // one larger than A2 on A2 (66).
    struct Case
    {
        reports::Paper paper;
        QSizeF custom;
        int code;
    };
    // Custom traces: 140 × 200 fits A5 (148 × 210). 300 × 200 is turned round to 200 × 300, which
    // is too long for A4 (297) but fits B4. 280 × 400 exceeds B4's 250 width but fits A3 (297 ×
    // 420).
    for (const Case &c :
         {Case{reports::Paper::A3, {}, 8}, Case{reports::Paper::B5, {}, 34},
          Case{reports::Paper::A4, {}, 9}, Case{reports::Paper::Custom, {140, 200}, 11},
          Case{reports::Paper::Custom, {210, 297}, 9}, Case{reports::Paper::Custom, {300, 200}, 12},
          Case{reports::Paper::Custom, {280, 400}, 8},
          Case{reports::Paper::Custom, {900, 1200}, 66}}) {
        reports::ReportDocument doc;
        doc.layout = t;
        doc.layout.paper = c.paper;
        doc.layout.customPaper = c.custom;
        doc.layout.margins = QMarginsF(10, 20, 30, 40);
        doc.layout.columns = {{u"名称"_s, u"名称"_s, 40, reports::Align::Left, {}, false}};
        const Sheet sheet = reports::reportSheet(doc, u"表"_s, {});
        EXPECT_EQ(sheet.page.paperSize, c.code) << c.custom.width() << "x" << c.custom.height();
        // Sheet margins are kept in inches, so 30 mm is stored as 30 / 25.4 ≈ 1.181 and multiplied
        // back. Only the right and bottom margins are checked.
        EXPECT_NEAR(sheet.page.marginRight * 25.4, 30, 1e-9);
        EXPECT_NEAR(sheet.page.marginBottom * 25.4, 40, 1e-9);
    }
}
