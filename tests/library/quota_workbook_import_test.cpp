// Quotas imported from a workbook into the budget fixture's small library: the outcome of each
// row, one unit that rolls back whole, a second import that changes nothing, and an imported
// quota entered into table three. The workbooks are written here with the system's own writer.

#include "base/workbook_reader.h"
#include "budget/budget_document.h"
#include "budget/table_four.h"
#include "library/quota_library.h"
#include "library/quota_workbook_import.h"
#include "reports/workbook_writer.h"
#include "store/database.h"
#include "tests/budget/budget_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;
using library::ImportSheet;
using library::RowAction;

namespace {

// A sheet from its rows, the first one the headers; a QVariant of a double is a number cell.
Sheet makeSheet(const QString &name, const QList<QVariantList> &rows)
{
    Sheet sheet;
    sheet.name = name;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (rows.at(r).at(c).isValid())
                sheet.setValue(r, c, rows.at(r).at(c));
        }
    }
    return sheet;
}

// Column order of the quota rows: 编号 0, 名称 1, 单位 2, 技工工日 3, 普工工日 4, 章节 5. The mapped-column test
// relies on 单位 being column 2.
const QVariantList quotaHeaders{u"编号"_s,     u"名称"_s,     u"单位"_s,
                                u"技工工日"_s, u"普工工日"_s, u"章节"_s};
// 规格程式 is mostly left blank in the cases, because applying takes the specification from the
// material list (GYTA-12 for M001) and not from the sheet.
const QVariantList materialHeaders{u"定额编号"_s, u"材料编号"_s, u"材料名称"_s,
                                   u"规格程式"_s, u"单位"_s,     u"数量"_s};
// Machine rows have no specification or price column, so 数量 is column 4.
const QVariantList machineHeaders{u"定额编号"_s, u"机械编号"_s, u"机械名称"_s, u"单位"_s, u"数量"_s};

class QuotaWorkbookImport : public test::BudgetFixture
{
protected:
    // The rows added here make the Update and Unchanged outcomes possible: user quota BC-001 with
    // index TXL1-001, its material M002 at 0.5, and user material BCL-001 in clk_yh priced 30 with
    // type 8.
    void SetUp() override
    {
        test::BudgetFixture::SetUp();
        // A quota of the user already in the library, with a material.
        ASSERT_TRUE(lib().exec(u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 普工工日, 索引, 标志) "
                               "VALUES ('BC-001', '旧名称', '个', 1, 0, 'TXL1-001', 0)"_s));
        ASSERT_TRUE(lib().exec(u"INSERT INTO dezck (定额编号, 材料编号, 材料名称, 数量) "
                               "VALUES ('BC-001', 'M002', '水泥', 0.5)"_s));
        // The doubled quote inside the SQL literal stores the name as 补充'胶, with one apostrophe.
        ASSERT_TRUE(lib().exec(
            u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type, 标志) "
            "VALUES ('05', 'BCL-001', '补充''胶', '1kg', '桶', 30, '8', 0)"_s));
    }
    QString write(const Workbook &book, const QString &name = u"定额.xlsx"_s)
    {
        // Each book is written into the fixture's temporary folder under its file name, so a
        // second write with the same name replaces the first.
        const QString path = tempPath(name);
        // EXPECT rather than ASSERT, so the path is still returned and the later read reports the
        // failure.
        EXPECT_TRUE(reports::writeWorkbook(book, path).ok());
        return path;
    }
    // The book as the import reads it from its file.
    Workbook roundTrip(const Workbook &book)
    {
        // Reading back through readImportWorkbook makes the tests see the cells as the file stores
        // them (number or text), just as a user's import does.
        const Result<Workbook> read = library::readImportWorkbook(write(book));
        EXPECT_TRUE(read.ok()) << (read ? "" : read.error().toStdString());
        // On a failed read an empty Workbook is returned, so the caller's checks fail instead of
        // touching a missing value.
        return read ? *read : Workbook{};
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return lib().scalar(sql, params, -1).toInt();
    }
    // A text snapshot of dek, dezck and dejxk, each row ordered by id and joined with '|'. Two
    // equal snapshots mean no row of the three tables was added, changed or removed.
    QStringList libraryRows()
    {
        QStringList rows;
        for (const QString &sql :
             {u"SELECT 编号, 名称, 单位, 技工工日, 普工工日, 索引, 标志 FROM dek ORDER BY id"_s,
              u"SELECT 定额编号, 材料编号, 材料名称, 规格程式, 单位, 单价, TYPE, 数量 FROM dezck ORDER BY id"_s,
              u"SELECT 定额编号, 机械编号, 机械名称, 单位, 台班单价, 台班数量 FROM dejxk ORDER BY id"_s}) {
            for (const QVariantList &row : lib().rows(sql)) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << v.toString();
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    // A book with one quota sheet and a material and a machine sheet.
    static Workbook book(const QList<QVariantList> &quotas,
                         const QList<QVariantList> &materials = {},
                         const QList<QVariantList> &machines = {})
    {
        // All three sheets are written even when their lists are empty, each with its header row,
        // so suggestedSetup finds the 材料 and 机械仪表 sheets in every book built here.
        Workbook b;
        b.sheets << makeSheet(u"定额"_s, QList<QVariantList>{quotaHeaders} + quotas);
        b.sheets << makeSheet(u"材料"_s, QList<QVariantList>{materialHeaders} + materials);
        b.sheets << makeSheet(u"机械仪表"_s, QList<QVariantList>{machineHeaders} + machines);
        return b;
    }
};

// One row of a sheet and what the import does with it.
struct RowCase
{
    // Used as the gtest parameter name by the lambda at the end of the instantiation, so it must
    // be a valid identifier and unique among the cases.
    const char *name;
    ImportSheet sheet;
    QVariantList cells; // the row under test, after the fixed rows
    RowAction action;
    // Empty for rows that are added, updated or unchanged.
    QString reason;
};

class RowOutcomes : public QuotaWorkbookImport, public ::testing::WithParamInterface<RowCase>
{
};

// The fixed rows every case has: a new quota BC-010 in chapter TXL2 (by 章号).
const QVariantList newQuota{u"BC-010"_s, u"新子目"_s, u"个"_s, 1.5, 0.5, u"TXL2"_s};

TEST_P(RowOutcomes, EachRowIsDecidedAgainstTheLibrary)
{
    const RowCase &c = GetParam();
    // Three lists are declared at once; the conditional below chooses which one receives the
    // case's row.
    QList<QVariantList> quotas{newQuota}, materials, machines;
    (c.sheet == ImportSheet::Quotas      ? quotas
     : c.sheet == ImportSheet::Materials ? materials
                                         : machines)
        << c.cells;
    const Workbook read = roundTrip(book(quotas, materials, machines));
    // The preview is judged against lib() as SetUp left it, with the setup suggested from the read
    // book.
    const Result<library::QuotaImportPreview>
        preview = library::previewQuotaImport(lib(), read, library::suggestedSetup(read));
    ASSERT_TRUE(preview.ok()) << preview.error().toStdString();
    const library::ImportRow *row = nullptr;
    for (const library::ImportRow &r : preview->rows) {
        if (r.sheet == c.sheet && r.line == (c.sheet == ImportSheet::Quotas ? 3 : 2))
            row = &r;
    }
    ASSERT_NE(row, nullptr);
    // The actions are compared through rowActionName, so a mismatch prints the two action names.
    EXPECT_EQ(library::rowActionName(row->action), library::rowActionName(c.action));
    EXPECT_EQ(row->reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowOutcomes,
    ::testing::Values(RowCase{"NewQuotaByChapterKey",
                              ImportSheet::Quotas,
                              {u"BC-011"_s, u"接头'盒'"_s, u"个"_s, 1.0, QVariant(), u"TXL1-001"_s},
                              RowAction::Add,
                              QString()},
                      RowCase{"NewQuotaByChapterName",
                              ImportSheet::Quotas,
                              {u"BC-011"_s, u"测量"_s, u"百米"_s, u"2"_s, u"0.5"_s,
                               u"第一章 施工测量"_s},
                              RowAction::Add,
                              QString()},
                      RowCase{"UserQuotaDiffers",
                              ImportSheet::Quotas,
                              {u"BC-001"_s, u"新名称"_s, u"个"_s, 1.0, QVariant(), u"TXL1"_s},
                              RowAction::Update,
                              QString()},
                      RowCase{"UserQuotaTheSame",
                              ImportSheet::Quotas,
                              {u"BC-001"_s, u"旧名称"_s, u"个"_s, 1.0, 0.0, u"TXL1-001"_s},
                              RowAction::Unchanged,
                              QString()},
                      RowCase{"SystemQuota",
                              ImportSheet::Quotas,
                              {u"TXL2-001"_s, u"改名"_s, u"个"_s, 1.0, 1.0, u"TXL2"_s},
                              RowAction::Refuse,
                              u"系统定额不能修改"_s},
                      RowCase{"BlankNumber",
                              ImportSheet::Quotas,
                              {QVariant(), u"无编号"_s, u"个"_s, 1.0, 1.0, u"TXL2"_s},
                              RowAction::Refuse,
                              u"编号为空"_s},
                      RowCase{"BlankName",
                              ImportSheet::Quotas,
                              {u"BC-011"_s, u" "_s, u"个"_s, 1.0, 1.0, u"TXL2"_s},
                              RowAction::Refuse,
                              u"名称为空"_s},
                      RowCase{"SkilledNotANumber",
                              ImportSheet::Quotas,
                              {u"BC-011"_s, u"名"_s, u"个"_s, u"一点五"_s, 1.0, u"TXL2"_s},
                              RowAction::Refuse,
                              u"技工工日不是数字"_s},
                      RowCase{"UnskilledNotANumber",
                              ImportSheet::Quotas,
                              {u"BC-011"_s, u"名"_s, u"个"_s, 1.0, u"1.2.3"_s, u"TXL2"_s},
                              RowAction::Refuse,
                              u"普工工日不是数字"_s},
                      RowCase{"UnknownChapter",
                              ImportSheet::Quotas,
                              {u"BC-011"_s, u"名"_s, u"个"_s, 1.0, 1.0, u"第九章"_s},
                              RowAction::Refuse,
                              u"没有该章节"_s},
                      RowCase{"DuplicateInSheet",
                              ImportSheet::Quotas,
                              {u"BC-010"_s, u"又一个"_s, u"个"_s, 1.0, 1.0, u"TXL2"_s},
                              RowAction::Refuse,
                              u"工作表中编号重复"_s},
                      RowCase{"MaterialOfNewQuota",
                              ImportSheet::Materials,
                              {u"BC-010"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.01},
                              RowAction::Add,
                              QString()},
                      RowCase{"UserMaterialOfNewQuota",
                              ImportSheet::Materials,
                              {u"BC-010"_s, u"BCL-001"_s, u"胶"_s, QVariant(), u"桶"_s, 2.0},
                              RowAction::Add,
                              QString()},
                      RowCase{"MaterialOfLibraryUserQuotaChanged",
                              ImportSheet::Materials,
                              {u"BC-001"_s, u"M002"_s, u"水泥"_s, QVariant(), u"吨"_s, 0.75},
                              RowAction::Update,
                              QString()},
                      RowCase{"MaterialOfLibraryUserQuotaSame",
                              ImportSheet::Materials,
                              {u"BC-001"_s, u"M002"_s, u"水泥"_s, QVariant(), u"吨"_s, 0.5},
                              RowAction::Unchanged,
                              QString()},
                      RowCase{"MaterialOfUnknownQuota",
                              ImportSheet::Materials,
                              {u"BC-099"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.0},
                              RowAction::Refuse,
                              u"定额不在工作表中也不在定额库中"_s},
                      RowCase{"MaterialOfSystemQuota",
                              ImportSheet::Materials,
                              {u"TXL2-001"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.0},
                              RowAction::Refuse,
                              u"系统定额不能修改"_s},
                      RowCase{"UnknownMaterial",
                              ImportSheet::Materials,
                              {u"BC-010"_s, u"X999"_s, u"不存在"_s, QVariant(), u"个"_s, 1.0},
                              RowAction::Refuse,
                              u"材料库中没有该材料"_s},
                      RowCase{"MaterialQuantityNotANumber",
                              ImportSheet::Materials,
                              {u"BC-010"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, u"许多"_s},
                              RowAction::Refuse,
                              u"数量不是数字"_s},
                      RowCase{"MachineOfNewQuota",
                              ImportSheet::Machines,
                              {u"BC-010"_s, u"J001"_s, u"汽车起重机"_s, u"台班"_s, 0.25},
                              RowAction::Add,
                              QString()},
                      RowCase{"UnknownMachine",
                              ImportSheet::Machines,
                              {u"BC-010"_s, u"J999"_s, u"不存在"_s, u"台班"_s, 0.25},
                              RowAction::Refuse,
                              u"机械库中没有该机械"_s},
                      RowCase{"MachineWithoutNumber",
                              ImportSheet::Machines,
                              {u"BC-010"_s, QVariant(), u"无"_s, u"台班"_s, 0.25},
                              RowAction::Refuse,
                              u"机械编号为空"_s}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

// BC-020 is refused because 第九章 is not a chapter. Its material row is therefore refused too, and
// the BC-010/M001 pair appears twice with both copies refused.
TEST_F(QuotaWorkbookImport, MaterialsOfARefusedQuotaAndDuplicatePairsAreRefused)
{
    const Workbook read = roundTrip(
        book({newQuota, {u"BC-020"_s, u"名"_s, u"个"_s, 1.0, 1.0, u"第九章"_s}},
             {{u"BC-020"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.0},
              {u"BC-010"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.0},
              {u"BC-010"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 2.0}}));
    const Result<library::QuotaImportPreview>
        preview = library::previewQuotaImport(lib(), read, library::suggestedSetup(read));
    ASSERT_TRUE(preview.ok());
    QStringList reasons;
    for (const library::ImportRow &r : preview->rows) {
        if (r.sheet == ImportSheet::Materials)
            reasons << r.reason;
    }
    // Three material refusals (one for the refused quota and two duplicates), with BC-010 added
    // and BC-020 refused on the quota sheet.
    EXPECT_EQ(reasons, (QStringList{u"所属定额被拒绝"_s, u"工作表中重复"_s, u"工作表中重复"_s}));
    EXPECT_EQ(preview->materials.refused, 3);
    EXPECT_EQ(preview->quotas.added, 1);
    EXPECT_EQ(preview->quotas.refused, 1);
}

// Applying stores the new and changed rows as the user's, takes the item figures from the lists,
// and a second run of the same book changes nothing.
TEST_F(QuotaWorkbookImport, ApplyStoresUserRowsAndASecondRunChangesNothing)
{
    // Expected outcomes: BC-010 is added, BC-001 is updated to a name holding both quote kinds,
    // and system quota TXL1-005 is refused. Materials M001 and BCL-001 of BC-010 are added,
    // BC-001/M002 goes from 0.5 to 0.75, and machine J001 is added.
    const Workbook read = roundTrip(
        book({newQuota,
              {u"BC-001"_s, u"O'Brien's \"接头\" 盒"_s, u"个"_s, 2.0, 0.25, u"TXL2-001"_s},
              {u"TXL1-005"_s, u"系统"_s, u"百米"_s, 1.0, 1.0, u"TXL1"_s}},
             {{u"BC-010"_s, u"M001"_s, u"随便写的名称"_s, QVariant(), u"米"_s, 1.01},
              {u"BC-010"_s, u"BCL-001"_s, u"补充'胶"_s, QVariant(), u"桶"_s, 2.0},
              {u"BC-001"_s, u"M002"_s, u"水泥"_s, QVariant(), u"吨"_s, 0.75}},
             {{u"BC-010"_s, u"J001"_s, u"汽车起重机"_s, u"台班"_s, 0.25}}));
    const library::QuotaImportSetup setup = library::suggestedSetup(read);
    EXPECT_EQ(setup.quotaSheet, u"定额"_s);
    EXPECT_EQ(setup.materialSheet, u"材料"_s);
    EXPECT_EQ(setup.machineSheet, u"机械仪表"_s);
    // Applying returns a report of the same type as the preview, with the counts of what was
    // stored.
    const Result<library::QuotaImportPreview> report = library::applyQuotaImport(lib(), read, setup);
    ASSERT_TRUE(report.ok()) << report.error().toStdString();
    EXPECT_EQ(report->quotas.added, 1);
    EXPECT_EQ(report->quotas.updated, 1);
    EXPECT_EQ(report->quotas.refused, 1);
    EXPECT_EQ(report->materials.added, 2);
    EXPECT_EQ(report->materials.updated, 1);
    EXPECT_EQ(report->machines.added, 1);
    EXPECT_TRUE(library::importReportText(*report).contains(
        u"定额工作表第4行 TXL1-005：系统定额不能修改"_s))
        << library::importReportText(*report).toStdString();

    // The sheet's chapter TXL2 is stored as the index TXL2-001. COALESCE lets both a NULL and a 0
    // mark pass as the user's row.
    EXPECT_EQ(lib().rows(u"SELECT 名称, 单位, 技工工日, 普工工日, 索引, COALESCE(标志, 0) FROM dek "
                         "WHERE 编号='BC-010'"_s),
              (QList<QVariantList>{{u"新子目"_s, u"个"_s, 1.5, 0.5, u"TXL2-001"_s, 0}}));
    // Apostrophes and double quotes in a cell are stored exactly as written.
    EXPECT_EQ(lib().scalar(u"SELECT 名称 FROM dek WHERE 编号='BC-001'"_s).toString(),
              u"O'Brien's \"接头\" 盒"_s);
    // The refused row leaves the system quota with its library name.
    EXPECT_EQ(lib().scalar(u"SELECT 名称 FROM dek WHERE 编号='TXL1-005'"_s).toString(),
              u"光缆工程施工测量"_s);
    // The list's figures, not the sheet's name.
    EXPECT_EQ(lib().rows(u"SELECT 材料名称, 规格程式, 单位, 单价, TYPE, 数量 FROM dezck "
                         "WHERE 定额编号='BC-010' ORDER BY id"_s),
              (QList<QVariantList>{{u"光缆"_s, u"GYTA-12"_s, u"米"_s, 2.0, u"2"_s, 1.01},
                                   {u"补充'胶"_s, u"1kg"_s, u"桶"_s, 30.0, u"8"_s, 2.0}}));
    // The existing BC-001/M002 row gets the new quantity: 0.5 from SetUp becomes 0.75.
    EXPECT_DOUBLE_EQ(lib()
                         .scalar(
                             u"SELECT 数量 FROM dezck WHERE 定额编号='BC-001' AND 材料编号='M002'"_s)
                         .toDouble(),
                     0.75);
    // The machine's name, unit and price of 600 come from the machine list, since the sheet gives
    // only the code and the quantity.
    EXPECT_EQ(lib().rows(u"SELECT 机械名称, 单位, 台班单价, 台班数量 FROM dejxk "
                         "WHERE 定额编号='BC-010'"_s),
              (QList<QVariantList>{{u"汽车起重机"_s, u"台班"_s, 600.0, 0.25}}));
    // The new quota is in its chapter's grid.
    bool listed = false;
    // The new quota must also appear in the listing of its resolved chapter, TXL2-001, and not as
    // a system quota.
    for (const library::QuotaRow &q : library::quotasOfChapter(lib(), u"TXL2-001"_s))
        listed = listed || (q.number == u"BC-010"_s && !q.system);
    EXPECT_TRUE(listed);

    const QStringList after = libraryRows();
    // The same book and setup are applied to the library the first run produced.
    const Result<library::QuotaImportPreview> again = library::applyQuotaImport(lib(), read, setup);
    ASSERT_TRUE(again.ok());
    // All six add and update counters together must be zero.
    EXPECT_EQ(again->quotas.added + again->quotas.updated + again->materials.added
                  + again->materials.updated + again->machines.added + again->machines.updated,
              0);
    // BC-010 and BC-001 now match the library; TXL1-005 is still refused and is not counted here.
    EXPECT_EQ(again->quotas.unchanged, 2);
    EXPECT_EQ(libraryRows(), after);
}

// A statement that fails halfway (a trigger refuses the machine row) rolls back the quotas and
// materials stored before it, and the failure is given with its message.
TEST_F(QuotaWorkbookImport, AFailureRollsBackTheWholeImport)
{
    // The trigger aborts only the machine insert of BC-010, so the rows written before it must be
    // undone for the snapshot to match.
    ASSERT_TRUE(
        lib().exec(u"CREATE TRIGGER refuse_machine BEFORE INSERT ON dejxk "
                   "WHEN NEW.定额编号 = 'BC-010' BEGIN SELECT RAISE(ABORT, '台班被拒'); END"_s));
    // The snapshot is taken after the trigger exists and before anything is imported.
    const QStringList before = libraryRows();
    const Workbook read = roundTrip(
        book({newQuota, {u"BC-001"_s, u"新名称"_s, u"个"_s, 1.0, 0.0, u"TXL1"_s}},
             {{u"BC-010"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.0}},
             {{u"BC-010"_s, u"J001"_s, u"汽车起重机"_s, u"台班"_s, 0.25}}));
    const Result<library::QuotaImportPreview>
        report = library::applyQuotaImport(lib(), read, library::suggestedSetup(read));
    ASSERT_FALSE(report.ok());
    // A failure while storing is told apart from the Input kind given for bad sheets and files.
    EXPECT_EQ(report.errorKind(), ErrorKind::Storage);
    EXPECT_TRUE(report.error().startsWith(u"导入失败，定额库未作任何修改"_s))
        << report.error().toStdString();
    EXPECT_EQ(libraryRows(), before);
    // No transaction may be left open, or later writes to lib() would fall inside it.
    EXPECT_FALSE(lib().inTransaction());
}

// A sheet without a required column, a sheet that is not there and a file that is no workbook
// are refused as input errors before anything is read.
TEST_F(QuotaWorkbookImport, MissingColumnsSheetsAndNonWorkbooksAreRefused)
{
    // Only three headers, with no 章节 column; the newQuota row still has six cells.
    Workbook noChapter;
    noChapter.sheets << makeSheet(u"定额"_s, {{u"编号"_s, u"名称"_s, u"单位"_s}, newQuota});
    const Workbook read = roundTrip(noChapter);
    Result<library::QuotaImportPreview> r = library::previewQuotaImport(lib(), read,
                                                                        library::suggestedSetup(
                                                                            read));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errorKind(), ErrorKind::Input);
    // The message names both the sheet and the missing field.
    EXPECT_EQ(r.error(), u"定额工作表[定额]中没有[章节]列"_s);
    // The caller maps the chapter to the unit column: the sheet reads, and the chapter "个" is
    // unknown.
    library::QuotaImportSetup mapped = library::suggestedSetup(read);
    // Mapping 章节 to column 2 reads the unit "个" as the chapter, so the first row (newQuota) is
    // refused with 没有该章节 instead of the whole sheet failing.
    mapped.quotaColumns.insert(u"章节"_s, 2);
    r = library::previewQuotaImport(lib(), read, mapped);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->rows.value(0).reason, u"没有该章节"_s);

    library::QuotaImportSetup missing = mapped;
    // A named sheet that the book lacks fails the whole preview and names the sheet.
    missing.materialSheet = u"不存在"_s;
    r = library::previewQuotaImport(lib(), read, missing);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), u"工作簿中没有工作表[不存在]"_s);

    // Comma-separated text under an .xlsx name: the extension alone does not make it readable, and
    // the failure is of the Input kind.
    const QString text = tempPath(u"不是工作簿.xlsx"_s);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("编号,名称\n");
    f.close();
    const Result<Workbook> book = library::readImportWorkbook(text);
    ASSERT_FALSE(book.ok());
    EXPECT_EQ(book.errorKind(), ErrorKind::Input);
}

// Headers are found by their synonyms, and the caller's mapping wins field by field.
TEST_F(QuotaWorkbookImport, HeadersAreFoundBySynonymsAndTheCallersMappingWins)
{
    // 定额 编号 with a space, 子目名称, 技工, 普工 and 章号 are taken as 编号, 名称, 技工工日, 普工工日 and 章节, in an order
    // that differs from quotaHeaders.
    const Sheet sheet = makeSheet(u"S"_s, {{u"定额 编号"_s, u"子目名称"_s, u"技工"_s, u"普工"_s,
                                            u"章号"_s, u"单位"_s}});
    const library::ColumnMapping m = library::defaultMapping(sheet, ImportSheet::Quotas);
    EXPECT_EQ(m.value(u"编号"_s), 0);
    EXPECT_EQ(m.value(u"名称"_s), 1);
    EXPECT_EQ(m.value(u"技工工日"_s), 2);
    EXPECT_EQ(m.value(u"普工工日"_s), 3);
    EXPECT_EQ(m.value(u"章节"_s), 4);
    EXPECT_EQ(m.value(u"单位"_s), 5);
    // 台班数量 is taken as the 数量 field of a machine sheet.
    const Sheet machines = makeSheet(u"M"_s, {{u"定额编号"_s, u"机械编号"_s, u"台班数量"_s}});
    EXPECT_EQ(library::defaultMapping(machines, ImportSheet::Machines).value(u"数量"_s), 2);
}

// A quota imported from a workbook is entered into table three at once and computes as the
// library quota with the same figures does.
TEST_F(QuotaWorkbookImport, AnImportedQuotaComputesLikeALibraryQuota)
{
    const Workbook read = roundTrip(
        book({{u"BC-030"_s, u"补充接头盒"_s, u"个"_s, 2.5, 1.0, u"TXL2"_s}},
             {{u"BC-030"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.015},
              {u"BC-030"_s, u"M002"_s, u"水泥"_s, QVariant(), u"吨"_s, 0.1}},
             {{u"BC-030"_s, u"J001"_s, u"汽车起重机"_s, u"台班"_s, 0.5},
              {u"BC-030"_s, u"Y001"_s, u"光时域反射仪"_s, u"台班"_s, 0.2}}));
    ASSERT_TRUE(library::applyQuotaImport(lib(), read, library::suggestedSetup(read)).ok());

    // Both quotas are entered with the same quantity, 4, so their computed rows can be compared
    // directly.
    const budget::AddResult original = enter(u"TXL2-001"_s, u"4"_s);
    const budget::AddResult imported = enter(u"BC-030"_s, u"4"_s);
    ASSERT_GT(original.id, 0);
    ASSERT_GT(imported.id, 0) << "the imported quota was not entered";
    // Both document steps must succeed before b3j, hlb and b3y are read, since the comparisons
    // below use the values they leave.
    ASSERT_TRUE(doc().rejxb().ok());
    ASSERT_TRUE(budget::rcj(doc()).ok());
    // Reads one column of a b3j row by id; the column names come only from the fixed list below.
    const auto row = [&](qint64 id, const QString &column) {
        return proj().scalar(u"SELECT "_s + column + u" FROM b3j WHERE id=?"_s, {id}).toDouble();
    };
    for (const QString &column :
         {u"单位技工"_s, u"单位普工"_s, u"结算技工"_s, u"结算普工"_s, u"数量"_s})
        EXPECT_DOUBLE_EQ(row(imported.id, column), row(original.id, column))
            << column.toStdString();
    // 2.5 技工工日 × quantity 4 = 10.
    EXPECT_DOUBLE_EQ(row(imported.id, u"结算技工"_s), 10);
    const auto details = [&](qint64 id) {
        return proj()
            .rows(u"SELECT 材料编号, 数量, 单价, 类别 FROM hlb WHERE bh=? ORDER BY 材料编号"_s,
                  {id});
    };
    // The material rows of both entries, ordered by material code, must match in code, quantity,
    // price and class.
    EXPECT_EQ(details(imported.id), details(original.id));
    // M001 and M002 give at least two rows, so an empty pair of lists cannot pass.
    EXPECT_GE(details(imported.id).size(), 2);
    // For both quotas, J001 at 0.5 per unit × quantity 4 gives a settled quantity of 2.
    for (const QString &code : {u"TXL2-001"_s, u"BC-030"_s})
        EXPECT_DOUBLE_EQ(value(u"SELECT 结算数量 FROM b3y WHERE 机械编号='J001' AND 定额编号=?"_s,
                               {code}),
                         2);
}

// The same book saved as a binary workbook (.xls, converted by LibreOffice: freexl only reads)
// gives the same preview as the .xlsx it came from.
TEST_F(QuotaWorkbookImport, ABinaryWorkbookGivesTheSamePreview)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    // Without the converter there is no .xls to read, so the test is skipped, not failed.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const Workbook source = book({newQuota,
                                  {u"BC-001"_s, u"O'Brien 新名"_s, u"个"_s, 1.0, 0.0, u"TXL1-001"_s},
                                  {u"BC-011"_s, u"名"_s, u"个"_s, u"一点五"_s, 1.0, u"TXL2"_s}},
                                 {{u"BC-010"_s, u"M001"_s, u"光缆"_s, QVariant(), u"米"_s, 1.01}},
                                 {{u"BC-010"_s, u"J999"_s, u"没有"_s, u"台班"_s, 0.5}});
    const QString xlsx = write(source, u"清单.xlsx"_s);
    QProcess p;
    // A profile folder under the test's temporary path keeps the conversion off the user's own
    // profile. The output goes to the same temporary folder as 清单.xls.
    p.start(soffice, {u"-env:UserInstallation=file://"_s + tempPath(u"profile"_s), u"--headless"_s,
                      u"--convert-to"_s, u"xls"_s, u"--outdir"_s, tempPath(QString()), xlsx});
    // Waits at most 120000 ms, two minutes, for the conversion to finish.
    ASSERT_TRUE(p.waitForFinished(120000));
    const Result<Workbook> xls = library::readImportWorkbook(tempPath(u"清单.xls"_s));
    ASSERT_TRUE(xls.ok()) << xls.error().toStdString();
    const Workbook fromXlsx = roundTrip(source);
    const auto outcomes = [&](const Workbook &b) {
        const Result<library::QuotaImportPreview>
            preview = library::previewQuotaImport(lib(), b, library::suggestedSetup(b));
        EXPECT_TRUE(preview.ok());
        QStringList lines;
        // A failed preview gives an empty list, so the comparison at the end fails instead of
        // reading a missing value.
        for (const library::ImportRow &r : preview ? preview->rows : QList<library::ImportRow>{})
            lines << u"%1 %2 %3 %4 %5 %6"_s.arg(r.line).arg(r.quota, r.number, r.name,
                                                            library::rowActionName(r.action),
                                                            r.reason);
        return lines;
    };
    const QStringList expected = outcomes(fromXlsx);
    // Five rows: three quota rows, one material row and one machine row.
    EXPECT_EQ(expected.size(), 5);
    EXPECT_EQ(outcomes(*xls), expected);
}

} // namespace
