// Report templates as outside input, the report list `bb`, the binding of rows and parameters.

#include "base/money_words.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "store/database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <tuple>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// This is a B4J template that puts totals rows last and then sorts by sort. It uses coded
// numbering and three columns: number, name, and a total formatted "0.00".
reports::ReportTemplate materialTemplate()
{
    reports::ReportTemplate t;
    t.title = u"材料"_s;
    t.table = u"B4J"_s;
    t.order = {u"TYPE=小计"_s, u"sort"_s};
    t.numbering = reports::Numbering::Coded;
    t.columns = {{u"序号"_s, u"#"_s, 10, reports::Align::Center, {}, false},
                 {u"名称"_s, u"名称"_s, 40, reports::Align::Left, {}, false},
                 {u"合计（元）"_s, u"合计"_s, 20, reports::Align::Right, u"0.00"_s, false}};
    return t;
}

} // namespace

// Each test gets a newly created project file in its own program folder.
class ReportBinding : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file = tempPath(u"p.qvgc"_s);
        ASSERT_TRUE(db.create(file));
    }

    // The default -1 makes a failed count differ from an empty table's 0.
    int count(const QString &statement) { return db.scalar(statement, {}, -1).toInt(); }

    QString file;
    store::Database db{store::FileKind::Project};
};

TEST_F(ReportBinding, TemplatesNamingUnknownTablesOrColumnsAreRefusedAndNothingRuns)
{
    // One stored row makes any change to the table visible through the count below.
    ASSERT_TRUE(db.exec(
        u"INSERT INTO B4J (项目编号, 名称, 数量, 合计, subsort) VALUES ('010101', '光缆', 1, 2, 1)"_s));
    struct Case
    {
        QString table;
        QString field;
        QString order;
    };
    // Each case puts something other than a plain name into the table, a column field or the order
    // key. detailRows must refuse every one.
    const QList<Case> cases{
        {u"sqlite_master"_s, u"name"_s, u"sort"_s},
        {u"B4J; DROP TABLE B4J"_s, u"名称"_s, u"sort"_s},
        {u"B4J"_s, u"名称 FROM B4J; DROP TABLE B4J; --"_s, u"sort"_s},
        {u"B4J"_s, u"名称"_s, u"sort; DROP TABLE B4J"_s},
        {u"B4J"_s, u"名称"_s, u"(SELECT 1)=1"_s},
    };
    for (const Case &c : cases) {
        reports::ReportTemplate t = materialTemplate();
        t.table = c.table;
        t.columns[1].field = c.field;
        t.order = {c.order};
        EXPECT_FALSE(reports::detailRows(db, t, u"010101"_s)) << c.table.toStdString();
    }
    // The project number is a value, never text of the statement.
    Result<QList<QStringList>> rows = reports::detailRows(db, materialTemplate(), u"' OR '1'='1"_s);
    // The quoted text is only compared as a project number, which no row has, so the result is a
    // success with no rows.
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->isEmpty());
    // After all the refused cases, the table still holds its one row.
    EXPECT_EQ(count(u"SELECT count(*) FROM B4J"_s), 1);
}

TEST_F(ReportBinding, MaterialsOfQuantityZeroAreLeftOutWithoutChangingTheFile)
{
    const QString insert = u"INSERT INTO B4J (项目编号, 材料编号, 名称, 数量, 合计, TYPE, subsort, sort) "
                           "VALUES ('010101', ?, ?, ?, ?, ?, ?, ?)"_s;
    // The class heading row has no quantity and no amount; it still prints, with empty number and
    // total.
    ASSERT_TRUE(db.exec(insert, {u""_s, u"光缆"_s, {}, {}, u"光缆"_s, 2, 0})); // class heading
    ASSERT_TRUE(db.exec(insert, {u"GL1"_s, u"光缆甲"_s, 2, 20.005, u"光缆"_s, 1, 1}));
    // A material of quantity 0 is dropped from the output.
    ASSERT_TRUE(db.exec(insert, {u"GL2"_s, u"光缆乙"_s, 0, 0, u"光缆"_s, 1, 2})); // quantity 0
    // A fee line (subsort above 1) with amount 0 is dropped as well.
    ASSERT_TRUE(db.exec(insert, {u""_s, u"运杂费"_s, {}, 0, u"光缆"_s, 3, 3}));   // amount 0
    ASSERT_TRUE(db.exec(insert, {u"GL3"_s, u"光缆丙"_s, 1, 3, u"光缆"_s, 1, 4}));
    // The order key puts the 小计 row last although its sort is 0.
    ASSERT_TRUE(db.exec(insert, {u""_s, u"总计"_s, {}, 23.01, u"小计"_s, 4, 0})); // totals last
    Result<QList<QStringList>> rows = reports::detailRows(db, materialTemplate(), u"010101"_s);
    ASSERT_TRUE(rows);
    // Numbering counts only printed materials, so 光缆丙 gets 2, not 3. The stored 20.005 prints as
    // 20.01.
    const QList<QStringList> expected{{u""_s, u"光缆"_s, u""_s},
                                      {u"1"_s, u"光缆甲"_s, u"20.01"_s},
                                      {u"2"_s, u"光缆丙"_s, u"3.00"_s},
                                      {u""_s, u"总计"_s, u"23.01"_s}};
    EXPECT_EQ(*rows, expected);
    // All six rows stay in the file; leaving rows out happens only in the output.
    EXPECT_EQ(count(u"SELECT count(*) FROM B4J"_s), 6);
}

TEST_F(ReportBinding, DeductionRowsOfTableOnePrintNegativeEveryTimeAndStayAsStored)
{
    // The first row is stored as 120 and must print as -120. The second is already -30 and must
    // stay -30, not turn positive.
    ASSERT_TRUE(db.exec(
        u"INSERT INTO B1 (项目编号, 工程或费用名称, 其他费用, 总价值_人民币, subsort, RecType, sort) "
        "VALUES ('010101', '回收金额', 120, 120, 5, 0, 1), "
        "('010101', '已为负数', -30, -30, 1, 5, 2), ('010101', '工程费', 50, 50, 1, 1, 3)"_s));
    reports::ReportTemplate t;
    t.table = u"B1"_s;
    t.order = {u"sort"_s};
    t.columns = {{u"名称"_s, u"工程或费用名称"_s, 40, reports::Align::Left, {}, false},
                 {u"其他"_s, u"其他费用"_s, 20, reports::Align::Right, u"0.00"_s, false}};
    // Two runs show the sign is applied to the output only. A stored change would flip the second
    // run's result.
    for (int run = 0; run < 2; ++run) {
        Result<QList<QStringList>> rows = reports::detailRows(db, t, u"010101"_s);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->at(0).at(1), u"-120.00"_s);
        EXPECT_EQ(rows->at(1).at(1), u"-30.00"_s);
        EXPECT_EQ(rows->at(2).at(1), u"50.00"_s);
    }
    // The stored amount is still the positive 120.
    EXPECT_EQ(count(u"SELECT 其他费用 FROM B1 WHERE subsort=5"_s), 120);
}

TEST_F(ReportBinding, TitleFollowsTheDocumentKindAndAmountsComeInWords)
{
    // bgset's title says 预算, while variable C 13 holds 概算. The title parameter must follow the
    // document kind.
    ASSERT_TRUE(db.exec(
        u"INSERT INTO bgset (数据表, 报表标题, 表格编号) VALUES ('B2', '建筑安装工程费用预算表（表二）', '表二')"_s));
    ASSERT_TRUE(
        db.exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'C', 13, '概算'), "
                "('010101', 'T', 2, '直埋段'), ('010101', 'T', 4, '120')"_s));
    // The B1 row with RecType 4 gives the total: 101.5 prints as "101.50" and in words through
    // dxje.
    ASSERT_TRUE(db.exec(
        u"INSERT INTO B1 (项目编号, 总价值_人民币, RecType) VALUES ('010101', 101.5, 4)"_s));
    const QHash<QString, QString> p = reports::reportParameters(db, nullptr, u"010101"_s, u"B2"_s);
    EXPECT_EQ(p.value(u"表格标题"_s), u"建筑安装工程费用概算表（表二）"_s);
    EXPECT_EQ(p.value(u"表格编号"_s), u"表二"_s);
    EXPECT_EQ(p.value(u"工程名称"_s), u"直埋段"_s);
    // Variable T 4 is "120" and comes back with the unit appended, as "120公里".
    EXPECT_EQ(p.value(u"施工调遣里程"_s), u"120公里"_s);
    // A parameter with no stored value is present but empty.
    EXPECT_EQ(p.value(u"成建制普工"_s), u""_s);
    EXPECT_EQ(p.value(u"总造价"_s), u"101.50"_s);
    EXPECT_EQ(p.value(u"总造价大写"_s), dxje(101.5));

    // The branding file's unit name replaces the construction and compiling units, not the
    // client's.
    ASSERT_TRUE(
        db.exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'C', 0, '甲方'), "
                "('010101', 'C', 1, '乙方'), ('010101', 'C', 2, '丙方')"_s));
    // With no unit name, the builder and compiler stay as stored. With one, both are replaced,
    // while the client 甲方 is kept in every case.
    for (const auto &[unit, builder, compiler] :
         {std::tuple{u""_s, u"乙方"_s, u"丙方"_s},
          std::tuple{u"某设计院"_s, u"某设计院"_s, u"某设计院"_s}}) {
        const QHash<QString, QString> q = reports::reportParameters(db, nullptr, u"010101"_s,
                                                                    u"B2"_s, unit);
        EXPECT_EQ(q.value(u"建设单位"_s), u"甲方"_s);
        EXPECT_EQ(q.value(u"施工单位"_s), builder);
        EXPECT_EQ(q.value(u"编制单位"_s), compiler);
    }
}

TEST_F(ReportBinding, StoredTemplateWinsOverItsFileAndMovedInstallationsFindTheirFiles)
{
    reports::ReportTemplate fileTemplate = materialTemplate();
    fileTemplate.title = u"文件里的"_s;
    // The template file is saved into the program folder's report files.
    ASSERT_TRUE(fileTemplate.save(path(u"报表文件/x.qvbb"_s)));
    // 甲 names a relative file and 乙 an absolute path under another installation. 丙 has a file and
    // a stored template, 丁 names a missing file, and 戊 names "..".
    ASSERT_TRUE(db.exec(u"INSERT INTO bb (mc, path, syid, lb, bg) VALUES "
                        "('甲', 'x.qvbb', '0101', '1', ''), "
                        "('乙', 'D:\\旧安装\\报表文件\\x.qvbb', '0102', '1', ''), "
                        "('丙', 'x.qvbb', '0103', '1', ''), "
                        "('丁', 'y.qvbb', '0104', '1', ''), "
                        "('戊', '..', '0105', '1', '')"_s));
    reports::ReportTemplate stored = materialTemplate();
    stored.title = u"[自带]存储的"_s;
    ASSERT_TRUE(reports::storeTemplate(db, u"丙"_s, stored.toJson()));
    struct Case
    {
        QString entry;
        QString title; // "" when nothing loads
    };
    // File templates get the project prefix. The stored title beginning "[自带]" is kept as stored,
    // and an entry absent from bb loads nothing.
    for (const Case &c : {Case{u"甲"_s, u"[010101]文件里的"_s},
                          Case{u"乙"_s, u"[010101]文件里的"_s}, Case{u"丙"_s, u"[自带]存储的"_s},
                          Case{u"丁"_s, u""_s}, Case{u"戊"_s, u""_s}, Case{u"没有"_s, u""_s}}) {
        reports::Report report;
        const Result<void> loaded = reports::loadEntry(report, db, folder(), c.entry, u"010101"_s);
        EXPECT_EQ(bool(loaded), !c.title.isEmpty()) << c.entry.toStdString();
        if (loaded) {
            EXPECT_EQ(report.title(), c.title);
        }
    }
}

TEST_F(ReportBinding, EntriesAreAddedRenamedAndNumberedAsTheTreeNeeds)
{
    // Each tree level adds two digits to syid: the folder gets "01", and its children get "0101"
    // and "0102".
    Result<reports::ReportEntry> folderEntry = reports::addEntry(db, u"预算"_s, {}, {}, {}, true);
    ASSERT_TRUE(folderEntry);
    EXPECT_EQ(folderEntry->syid, u"01"_s);
    Result<reports::ReportEntry> a = reports::addEntry(db, u"表二"_s, u"表二.qvbb"_s, {}, u"01"_s,
                                                       false);
    Result<reports::ReportEntry> b = reports::addEntry(db, u"表三"_s, u"表三.qvbb"_s, {}, u"01"_s,
                                                       false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->syid, u"0101"_s);
    EXPECT_EQ(b->syid, u"0102"_s);
    // A second entry named 表二 in the same folder is refused, and so is renaming 表三 onto 表二.
    EXPECT_FALSE(reports::addEntry(db, u"表二"_s, {}, {}, u"01"_s, false));
    EXPECT_FALSE(reports::updateEntry(db, u"表三"_s, u"表二"_s, {}, {}));
    ASSERT_TRUE(reports::updateEntry(db, u"表三"_s, u"表三甲"_s, u"表三甲.qvbb"_s, u"备注"_s));
    const QList<reports::ReportEntry> entries = reports::reportEntries(db);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries.at(0).folder);
    EXPECT_EQ(entries.at(2).name, u"表三甲"_s);
    // The level follows the syid length: "0102" is level 2.
    EXPECT_EQ(entries.at(2).level(), 2);
    // The position is padded to two digits and then joined to the name and extension.
    EXPECT_EQ(reports::batchFileName(3, u"表二"_s, u"pdf"_s), u"03表二.pdf"_s);
    EXPECT_EQ(reports::batchFileName(10, u"表二"_s, u"pdf"_s), u"10表二.pdf"_s);
}

TEST(ReportTemplate, SavedTemplateReadsBackTheSame)
{
    reports::ReportTemplate t = materialTemplate();
    t.heading = u"{表格标题}"_s;
    t.header = {{u"工程名称：{工程名称}"_s, {}, u"第 {页号} 页"_s, 0, false, 0}};
    t.borderWidth = 2;
    t.fillBlankRows = true;
    t.landscape = false;
    Result<reports::ReportTemplate> back = reports::ReportTemplate::fromJson(t.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), t.toJson());
    // Placeholder names come from the heading first and then the header line, in order of
    // appearance.
    EXPECT_EQ(back->parameterNames(), (QStringList{u"表格标题"_s, u"工程名称"_s, u"页号"_s}));
    // A JSON document of another format and text that is not JSON are both refused.
    EXPECT_FALSE(reports::ReportTemplate::fromJson("{\"format\": \"other\"}"));
    EXPECT_FALSE(reports::ReportTemplate::fromJson("not json"));
}
