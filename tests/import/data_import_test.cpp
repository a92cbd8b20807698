// Data import on copies of the line sample, each case for every kind of outside file: quota items
// into 表三甲 (numbers cut at 拆/换/*/扩, library values for empty cells, no detail rows for a
// demolition number, unknown numbers skipped or kept, the 编码 column required, clear and append,
// selected rows only), materials into 表四 (repeated headers skipped, BC numbers continued across
// imports, the default class, 自购主材's table, K34), one undo step, a cancelled import, 表一 总计;
// the price-table replacement of materials; and telvanta-cli import.

#include "base/prompt.h"
#include "budget/edit_undo.h"
#include "budget/recalculation.h"
#include "budget/table_four.h"
#include "import/data_import.h"
#include "import/price_table_replace.h"
#include "store/transaction.h"
#include "tests/import/import_fixture.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace telvanta;
using imports::ImportTarget;
using imports::SourceKind;

namespace {

// Runs the data import, the price-table replacement and the command-line import against copies of
// the line sample, once for each source kind. Each case writes its rows with `writeTableFixture`,
// reads them back through `sourceTables` and `readSourceTable`, opens a copy of the sample and
// drives `importRows`, `preview` or `importUndoable`. It judges the result by direct SQL on
// project 010101, or by comparing `rowsOf` snapshots taken before and after. `CancellingProgress`
// stands in for the user's cancel, and a `QUndoStack` receives the undoable steps. The price-table
// cases pair `PriceTable` lookups with `replaceMaterial`, `finishReplacement` and `MaterialWalk`,
// and `ImportCommand` runs the built CLI as a separate process.
const QStringList kQuotaColumns{u"编码"_s, u"工程名称"_s, u"单位"_s,
                                u"数量"_s, u"单位技工"_s, u"单位普工"_s};
// Each position names the field that takes the source column at that index, so source column 0
// feeds 编码, column 3 feeds 数量, and so on; here the captions and the field names coincide.
const QStringList kQuotaMapping{u"编码"_s, u"工程名称"_s, u"单位"_s,
                                u"数量"_s, u"单位技工"_s, u"单位普工"_s};
// TXL1-001 has machines and instruments in the library, TXL2-006 materials too.
const QList<QStringList> kQuotaRows{
    {u"TXL1-001换"_s, u""_s, u""_s, u"2"_s, u""_s, u""_s},
    {u"TXL2-006拆"_s, u"拆除光缆"_s, u"千米条"_s, u"1"_s, u"3"_s, u""_s},
    {u"TXL2-006"_s, u""_s, u""_s, u"3"_s, u""_s, u""_s},
    {u"ZZZ9-999"_s, u"自编项目"_s, u"个"_s, u"5"_s, u"1.5"_s, u"0.5"_s},
    {u""_s, u"没有编号"_s, u"个"_s, u"1"_s, u""_s, u""_s},
};

// Index 1 is the name column, which `rowWith(first, 1, u"名称"_s)` searches for the repeated
// heading; the same list also serves as the materials mapping.
const QStringList kMaterialColumns{u"编码"_s, u"材料名称"_s, u"规格程式"_s, u"单位"_s,
                                   u"数量"_s, u"单价"_s,     u"材料类型"_s};

// Six materials without numbers and, in the middle, the heading repeated as on a second page.
QList<QStringList> materialRows(const QString &prefix)
{
    // Builds seven rows in all: items 1–3, then the repeated heading at index 3, then items 4–6.
    // Under a sheet caption row, the repeated heading lands on sheet row 5, which the CLI case
    // expects to see skipped.
    QList<QStringList> rows;
    for (int i = 1; i <= 6; ++i) {
        // Item i has quantity i and price 2.5, so the third item totals 3 × 2.5 = 7.5, as checked
        // for BC003. Only the first item names a class; the other five leave it empty and so take
        // the default class.
        rows.append({u""_s, prefix + QString::number(i), u"规格"_s + QString::number(i), u"个"_s,
                     QString::number(i), u"2.5"_s, i == 1 ? u"光缆"_s : u""_s});
        // The repeated heading carries 名称 and 单位 in the name and unit columns, which is what gets
        // it reported as 表头行 rather than imported.
        if (i == 3)
            rows.append({u""_s, u"名称"_s, u""_s, u"单位"_s, u""_s, u""_s, u""_s});
    }
    return rows;
}

// Counts the progress it is told and cancels after `after` values.
class CancellingProgress : public Progress
{
public:
    // `after` is how many `setValue` calls pass before cancelling; with 0, the import is cancelled
    // right after it reports its first value.
    explicit CancellingProgress(int after)
        : m_after(after)
    {
    }
    void setValue(int) override { ++m_seen; }
    // Before any `setValue` call this stays false, so the import can start; it turns true once
    // `m_seen` exceeds `m_after`.
    bool isCanceled() const override { return m_seen > m_after; }

private:
    int m_after;
    int m_seen = 0;
};

// Each TEST_P below runs once per source kind listed in `test::kImportKinds`, on a fresh copy of
// the line sample supplied by `LineSampleTest`.
class DataImport : public test::LineSampleTest, public ::testing::WithParamInterface<SourceKind>
{
protected:
    QString write(const QString &name, const QStringList &columns, const QList<QStringList> &rows)
    {
        // The file is named after the table, with the suffix of the current kind, inside the
        // fixture's copies folder.
        const QString path = copies.filePath(name + test::suffixOf(GetParam()));
        // EXPECT rather than ASSERT, so the path is still returned and the failure shows up at the
        // read that follows.
        EXPECT_TRUE(test::writeTableFixture(GetParam(), path, name, columns, rows));
        return path;
    }
    static imports::SourceTable read(const QString &path)
    {
        // Only the first table the file lists is read; each fixture file holds one table.
        const Result<QStringList> names = imports::sourceTables(path);
        EXPECT_TRUE(names && !names->isEmpty()) << names.error().toStdString();
        const Result<imports::SourceTable> table = imports::readSourceTable(path, names->first());
        EXPECT_TRUE(table) << table.error().toStdString();
        // On a read failure an empty table comes back, so the test fails on its own assertions
        // instead of stopping here.
        return table ? *table : imports::SourceTable{};
    }
    // The source row whose cell `column` reads `text`; -1 when none does.
    static int rowWith(const imports::SourceTable &t, int column, const QString &text)
    {
        // Returns the first match only; `value` yields an empty string for a missing cell, so
        // short rows never match a non-empty text.
        for (int r = 0; r < t.rows.size(); ++r) {
            if (t.rows.at(r).value(column) == text)
                return r;
        }
        return -1;
    }
    static const imports::RowMark *markOf(const QList<imports::RowMark> &marks, int row)
    {
        // The pointer refers into `marks`, so it is only good while that list is alive.
        for (const imports::RowMark &m : marks) {
            if (m.row == row)
                return &m;
        }
        return nullptr;
    }
    // Every row of the tables an import writes, as text, for before/after comparisons.
    static QStringList rowsOf(store::Database &db)
    {
        // Each line is prefixed with its table name and the rows are ordered by the first column.
        // Two snapshots are then equal only when no row of project 010101 in these five tables was
        // added, removed or changed.
        QStringList all;
        for (const QString &t : {u"b3j"_s, u"hlb"_s, u"b4"_s, u"B4J"_s, u"xtbl"_s}) {
            QSqlQuery q = db.query(u"SELECT * FROM "_s + t
                                   + u" WHERE 项目编号='010101' ORDER BY 1"_s);
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c)
                    cells << q.value(c).toString();
                all << t + u':' + cells.join(u'|');
            }
        }
        return all;
    }
    static int quotaRows(store::Database &db)
    {
        // Counts project 010101 rows in b3j with subsort 1 and a mainsort that is null or not
        // above 0; the tests compare this count before and after an import.
        return db
            .scalar(u"SELECT count(*) FROM b3j WHERE 项目编号='010101' AND subsort=1 AND "
                    "coalesce(mainsort, 0)<=0"_s)
            .toInt();
    }
    imports::ImportRequest quotaRequest(bool numberedOnly = true, bool clear = false)
    {
        // By default, rows whose number is unknown to the library are skipped and the existing
        // rows are kept, with the new ones appended.
        imports::ImportRequest r;
        r.target = ImportTarget::QuotaItems;
        r.mapping = kQuotaMapping;
        r.numberedOnly = numberedOnly;
        r.clear = clear;
        return r;
    }
};

TEST_P(DataImport, QuotaItemsTakeCutNumbersLibraryValuesAndDetailRows)
{
    const imports::SourceTable table = read(write(u"sheet1"_s, kQuotaColumns, kQuotaRows));
    test::OpenSample open(folder(), file);
    store::Database &db = open.db();
    const int before = quotaRows(db);
    Progress progress;
    const Result<imports::ImportOutcome> done = imports::importRows(*open.doc, table,
                                                                    quotaRequest(), progress);
    ASSERT_TRUE(done) << done.error().toStdString();
    // Three of the five rows are imported: TXL1-001换, TXL2-006拆 and TXL2-006. ZZZ9-999 is not in
    // the library, and the last row has no number.
    EXPECT_EQ(done->imported, 3);
    EXPECT_EQ(quotaRows(db), before + 3);

    // TXL1-001换: stored whole, cut for the library; name, unit and labour from the library.
    QSqlQuery q = db.query(
        u"SELECT 定额编号1, 章号, 项目名称, 单位, 单位技工, 单位普工, 结算技工, "
        "结算普工, id FROM b3j WHERE 定额编号='TXL1-001换' AND 项目编号='010101'"_s);
    ASSERT_TRUE(q.next());
    // 定额编号1 holds the number cut at its mark, and 章号 the part before the hyphen.
    EXPECT_EQ(q.value(0).toString(), u"TXL1-001"_s);
    EXPECT_EQ(q.value(1).toString(), u"TXL1"_s);
    EXPECT_EQ(q.value(2).toString(), u"直埋光(电)缆工程施工测量"_s);
    EXPECT_EQ(q.value(3).toString(), u"百米"_s);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.7);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0.3);
    // The settlement labour is unit labour times quantity: 0.7 × 2 = 1.4, and 0.3 × 2 = 0.6.
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 1.4);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 0.6);
    // Detail rows in hlb point at their quota row through `bh`, which holds the b3j id.
    EXPECT_GT(db.scalar(u"SELECT count(*) FROM hlb WHERE bh=?"_s, {q.value(8)}).toInt(), 0);

    // The demolition row keeps its own values and has no detail rows; the plain one has them.
    const auto detailRows = [&db](const QString &number) {
        // When several rows share a number, the one with the highest id is the one measured.
        return db
            .scalar(u"SELECT count(*) FROM hlb WHERE bh=(SELECT id FROM b3j WHERE 定额编号=? AND "
                    "项目编号='010101' ORDER BY id DESC LIMIT 1)"_s,
                    {number})
            .toInt();
    };
    EXPECT_EQ(detailRows(u"TXL2-006拆"_s), 0);
    EXPECT_GT(detailRows(u"TXL2-006"_s), 0);
    // 3 is the source's own 单位技工, kept even though TXL2-006 has library values.
    EXPECT_EQ(db.scalar(u"SELECT 单位技工 FROM b3j WHERE 定额编号='TXL2-006拆'"_s).toDouble(), 3.0);
    EXPECT_EQ(db.scalar(u"SELECT 项目名称 FROM b3j WHERE 定额编号='TXL2-006拆'"_s).toString(),
              u"拆除光缆"_s);

    // The unknown number and the row without one are skipped, each with its reason.
    const imports::RowMark *unknown = markOf(done->marks, rowWith(table, 0, u"ZZZ9-999"_s));
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->imported);
    EXPECT_TRUE(unknown->reason.contains(u"ZZZ9-999"_s)) << unknown->reason.toStdString();
    const imports::RowMark *noCode = markOf(done->marks, rowWith(table, 1, u"没有编号"_s));
    ASSERT_NE(noCode, nullptr);
    EXPECT_FALSE(noCode->imported);
    EXPECT_EQ(noCode->reason, u"没有编码"_s);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM b3j WHERE 项目名称 IN ('自编项目', '没有编号')"_s)
                  .toInt(),
              0);
    // The rows are numbered 1, 2, 3 … again, the new ones last.
    EXPECT_EQ(db.scalar(u"SELECT count(DISTINCT sort)=count(*) FROM b3j WHERE 项目编号='010101' "
                        "AND subsort=1"_s)
                  .toInt(),
              1);

    // The preview told the same before.
    const Result<QList<imports::RowMark>> marks = imports::preview(*open.doc, table, quotaRequest());
    ASSERT_TRUE(marks);
    ASSERT_EQ(marks->size(), done->marks.size());
    for (int i = 0; i < marks->size(); ++i) {
        EXPECT_EQ(marks->at(i).imported, done->marks.at(i).imported) << i;
        EXPECT_EQ(marks->at(i).reason, done->marks.at(i).reason) << i;
    }
}

TEST_P(DataImport, UnknownNumbersAreKeptWhenAskedWithTheirOwnValues)
{
    const imports::SourceTable table = read(write(u"sheet1"_s, kQuotaColumns, kQuotaRows));
    test::OpenSample open(folder(), file);
    Progress progress;
    const Result<imports::ImportOutcome> done = imports::importRows(*open.doc, table,
                                                                    quotaRequest(false), progress);
    ASSERT_TRUE(done) << done.error().toStdString();
    // With numbered-only off, ZZZ9-999 is kept as well, making four; the row without a number is
    // still skipped.
    EXPECT_EQ(done->imported, 4);
    QSqlQuery q = open.db().query(
        u"SELECT 定额编号1, 章号, 单位技工, 结算技工, 结算普工, id FROM b3j "
        "WHERE 定额编号='ZZZ9-999'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"ZZZ9-999"_s);
    EXPECT_EQ(q.value(1).toString(), u"ZZZ9"_s);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1.5);
    // With no library entry, the source's labour is multiplied by the quantity: 1.5 × 5 = 7.5 and
    // 0.5 × 5 = 2.5.
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 2.5);
    // No library entry means no detail rows for the kept unknown number.
    EXPECT_EQ(open.db().scalar(u"SELECT count(*) FROM hlb WHERE bh=?"_s, {q.value(5)}).toInt(), 0);
}

TEST_P(DataImport, MappingsWithoutTheNeededColumnsAreRefusedAndChangeNothing)
{
    const imports::SourceTable table = read(write(u"sheet1"_s, kQuotaColumns, kQuotaRows));
    test::OpenSample open(folder(), file);
    const QStringList before = rowsOf(open.db());
    struct Case
    {
        ImportTarget target;
        QStringList mapping;
        QString message;
    };
    // 无 leaves a source column unused. Each case drops exactly one field its target needs and
    // expects that field's own message.
    const QList<Case> cases{
        {ImportTarget::QuotaItems,
         {u"无"_s, u"工程名称"_s, u"单位"_s, u"数量"_s, u"单位技工"_s, u"单位普工"_s},
         u"请选择相关编码!"_s},
        {ImportTarget::Materials,
         {u"编码"_s, u"无"_s, u"规格程式"_s, u"单位"_s},
         u"请选择相关名称列!"_s},
        {ImportTarget::Materials,
         {u"编码"_s, u"材料名称"_s, u"规格程式"_s, u"无"_s},
         u"请选择相关单位列!"_s},
    };
    // `clear` is set, so a refused request that still ran would empty the target; the final
    // snapshot comparison would catch that.
    for (const Case &c : cases) {
        imports::ImportRequest request;
        request.target = c.target;
        request.mapping = c.mapping;
        request.clear = true;
        Progress progress;
        const Result<imports::ImportOutcome> done = imports::importRows(*open.doc, table, request,
                                                                        progress);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error(), c.message);
        EXPECT_EQ(done.errorKind(), ErrorKind::Input);
    }
    EXPECT_EQ(rowsOf(open.db()), before);
}

TEST_P(DataImport, ClearReplacesTheQuotaRowsAppendAddsAndSelectedRowsOnlyTakeThose)
{
    const imports::SourceTable table = read(write(u"sheet1"_s, kQuotaColumns, kQuotaRows));
    test::OpenSample open(folder(), file);
    store::Database &db = open.db();
    const int before = quotaRows(db);
    // More than three existing rows, so the count after clearing (3) cannot be confused with the
    // original one.
    ASSERT_GT(before, 3);
    Progress progress;

    // Selected rows: only TXL2-006.
    imports::ImportRequest selected = quotaRequest();
    // `rows` takes source row indexes; only the listed rows are considered for import.
    selected.rows = {rowWith(table, 0, u"TXL2-006"_s)};
    ASSERT_TRUE(imports::importRows(*open.doc, table, selected, progress));
    EXPECT_EQ(quotaRows(db), before + 1);

    // Append: three more.
    ASSERT_TRUE(imports::importRows(*open.doc, table, quotaRequest(), progress));
    // Without `clear`, the full run appends its three rows to the one added before: before + 4.
    EXPECT_EQ(quotaRows(db), before + 4);

    // Clear: the three alone, and no detail row of a cleared row is left behind.
    ASSERT_TRUE(imports::importRows(*open.doc, table, quotaRequest(true, true), progress));
    EXPECT_EQ(quotaRows(db), 3);
    // Checks that clearing also removed the hlb detail rows that belonged to the deleted quota
    // rows.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb WHERE 项目编号='010101' AND bh NOT IN "
                        "(SELECT id FROM b3j)"_s)
                  .toInt(),
              0);
}

TEST_P(DataImport, MaterialsAreNumberedAcrossImportsAndGoToTheirSourceTable)
{
    const imports::SourceTable first = read(
        write(u"first"_s, kMaterialColumns, materialRows(u"甲"_s)));
    const imports::SourceTable second = read(
        write(u"second"_s, kMaterialColumns, materialRows(u"乙"_s)));
    test::OpenSample open(folder(), file);
    store::Database &db = open.db();
    imports::ImportRequest request;
    request.target = ImportTarget::Materials;
    request.mapping = kMaterialColumns; // the captions are the field names
    // The first import empties table four, so numbering starts at BC001.
    request.clear = true;
    Progress progress;
    const Result<imports::ImportOutcome> one = imports::importRows(*open.doc, first, request,
                                                                   progress);
    ASSERT_TRUE(one) << one.error().toStdString();
    // Six items come in; the repeated heading is reported rather than stored.
    EXPECT_EQ(one->imported, 6);
    const imports::RowMark *heading = markOf(one->marks, rowWith(first, 1, u"名称"_s));
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(heading->imported);
    EXPECT_EQ(heading->reason, u"表头行"_s);

    // The second import appends, and its numbers continue from the first: BC007 to BC012.
    request.clear = false;
    const Result<imports::ImportOutcome> two = imports::importRows(*open.doc, second, request,
                                                                   progress);
    ASSERT_TRUE(two) << two.error().toStdString();
    QStringList codes;
    QSqlQuery q = db.query(u"SELECT 材料编号 FROM b4 WHERE 项目编号='010101' ORDER BY sort"_s);
    while (q.next())
        codes << q.value(0).toString();
    // 6 + 6 rows; neither heading was stored.
    ASSERT_EQ(codes.size(), 12);
    EXPECT_EQ(codes.first(), u"BC001"_s);
    EXPECT_EQ(codes.at(9), u"BC010"_s);
    EXPECT_EQ(codes.last(), u"BC012"_s);
    // BC010 is the tenth row overall, which is the fourth item of the second import, so its name
    // is 乙4.
    EXPECT_EQ(db.scalar(u"SELECT 名称 FROM b4 WHERE 材料编号='BC010'"_s).toString(), u"乙4"_s);

    // The default class, 自购主材, 合计, the copy in B4J and K34.
    EXPECT_EQ(db.scalar(u"SELECT TYPE FROM b4 WHERE 材料编号='BC002'"_s).toString(),
              u"钢材及其它"_s);
    EXPECT_EQ(db.scalar(u"SELECT TYPE FROM b4 WHERE 材料编号='BC001'"_s).toString(), u"光缆"_s);
    EXPECT_EQ(db.scalar(u"SELECT SOURCE FROM b4 WHERE 材料编号='BC002'"_s).toString(),
              u"自购主材"_s);
    EXPECT_DOUBLE_EQ(db.scalar(u"SELECT 合计 FROM b4 WHERE 材料编号='BC003'"_s).toDouble(), 7.5);
    EXPECT_EQ(db.scalar(u"SELECT count(DISTINCT 材料编号) FROM B4J WHERE 项目编号='010101' AND "
                        "材料编号 LIKE 'BC%'"_s)
                  .toInt(),
              12);
    // K34 reads "1" after a materials import.
    EXPECT_EQ(open.doc->variable(u"K"_s, 34), u"1"_s);
}

TEST_P(DataImport, OneUndoStepPutsEveryTableBackAndACancelChangesNothing)
{
    const imports::SourceTable table = read(write(u"sheet1"_s, kQuotaColumns, kQuotaRows));
    test::OpenSample open(folder(), file);
    const QStringList before = rowsOf(open.db());

    // Cancels right after the first progress value, so the import must stop and roll back all its
    // writes.
    CancellingProgress cancelling(0);
    const Result<imports::ImportOutcome> cancelled = imports::importRows(*open.doc, table,
                                                                         quotaRequest(true, true),
                                                                         cancelling);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.errorKind(), ErrorKind::Cancelled);
    // The cancelled run left every table as it was.
    EXPECT_EQ(rowsOf(open.db()), before);

    QUndoStack undo;
    CancellingProgress stopping(0);
    ASSERT_FALSE(
        imports::importUndoable(undo, *open.doc, table, quotaRequest(true, true), stopping));
    // A cancelled undoable import pushes no command.
    EXPECT_EQ(undo.count(), 0); // a cancelled import leaves no step
    EXPECT_EQ(rowsOf(open.db()), before);
    Progress progress;
    const Result<imports::ImportOutcome> done = imports::importUndoable(undo, *open.doc, table,
                                                                        quotaRequest(true, true),
                                                                        progress);
    ASSERT_TRUE(done) << done.error().toStdString();
    // The whole import, across all its tables, becomes exactly one undo command.
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), u"导入外部数据"_s);
    const QStringList after = rowsOf(open.db());
    EXPECT_NE(after, before);
    // Undo brings back the first snapshot and redo the second, so the command restores every table
    // the import wrote.
    undo.undo();
    EXPECT_EQ(rowsOf(open.db()), before);
    undo.redo();
    EXPECT_EQ(rowsOf(open.db()), after);

    // Table four too: its rows, the per-source copies and K34 come back.
    const imports::SourceTable materials = read(
        write(u"materials"_s, kMaterialColumns, materialRows(u"丁"_s)));
    imports::ImportRequest request;
    request.target = ImportTarget::Materials;
    request.mapping = kMaterialColumns;
    request.clear = true;
    // This pushes a second command on top of the quota import.
    ASSERT_TRUE(imports::importUndoable(undo, *open.doc, materials, request, progress));
    EXPECT_EQ(open.doc->variable(u"K"_s, 34), u"1"_s);
    undo.undo();
    // Undoing only the materials step returns to `after`, the state left by the quota import, not
    // to the original one.
    EXPECT_EQ(rowsOf(open.db()), after);
}

TEST_P(DataImport, TableOneTotalGrowsByTheImportedWorkAsAFullRecalculationGivesIt)
{
    const imports::SourceTable table = read(write(u"sheet1"_s, kQuotaColumns, kQuotaRows));
    test::OpenSample open(folder(), file);
    const double before = open.total();
    Progress progress;
    ASSERT_TRUE(imports::importRows(*open.doc, table, quotaRequest(), progress));
    // `zjs` is run after the import, and the total must grow from it.
    ASSERT_TRUE(budget::zjs(*open.doc));
    const double afterImport = open.total();
    EXPECT_GT(afterImport, before);
    ASSERT_TRUE(budget::recalculate(*open.doc, progress));
    // A full recalculation must agree with that total to within 0.005.
    EXPECT_NEAR(open.total(), afterImport, 0.005);
}

// Gives every DataImport test one instance per kind, named through `kindName`.
INSTANTIATE_TEST_SUITE_P(Kinds, DataImport, ::testing::ValuesIn(test::kImportKinds), test::kindName);

TEST(ImportMapping, TheRightmostColumnOfAFieldCountsAndOtherTextsLeaveColumnsUnused)
{
    // Each list position is a source column. 数量 appears at 1 and 3 and the later one wins. 设置 and
    // 材料名称 are not QuotaItems fields and 无 is skipped, so two fields remain.
    const QHash<QString, int> columns = imports::mappedColumns(ImportTarget::QuotaItems,
                                                               {u"编码"_s, u"数量"_s, u"设置"_s,
                                                                u"数量"_s, u"无"_s, u"材料名称"_s});
    EXPECT_EQ(columns.value(u"编码"_s), 0);
    EXPECT_EQ(columns.value(u"数量"_s), 3);
    EXPECT_EQ(columns.size(), 2);
    // 无 leads the field list, and the joined form separates fields with |.
    EXPECT_EQ(imports::targetFields(ImportTarget::Materials).first(), u"无"_s);
    EXPECT_EQ(imports::targetFieldList(ImportTarget::QuotaItems),
              u"无|编码|工程名称|单位|数量|单位技工|单位普工|合计技工|合计普工|备注"_s);
}

TEST(ImportMapping, BaseNumbersAreCutAtEachMark)
{
    // A number is cut where its first mark starts: 拆换 is cut at 拆, *1.2 at the asterisk. A lone
    // mark leaves an empty base.
    const QList<std::pair<QString, QString>> cases{
        {u"TXL1-001换"_s, u"TXL1-001"_s},
        {u"TXL2-006拆"_s, u"TXL2-006"_s},
        {u"TXL2-006*1.2"_s, u"TXL2-006"_s},
        {u"TXL3-001扩"_s, u"TXL3-001"_s},
        {u"TXL1-001拆换"_s, u"TXL1-001"_s},
        {u"TXL1-001"_s, u"TXL1-001"_s},
        {u"拆"_s, u""_s},
    };
    for (const auto &[full, base] : cases)
        EXPECT_EQ(imports::baseQuotaNumber(full), base) << full.toStdString();
}

TEST(ImportMapping, AMappingIsRememberedForItsColumnLayout)
{
    QTemporaryDir dir;
    store::Database sys(store::FileKind::Settings);
    ASSERT_TRUE(sys.create(dir.filePath(u"qvsd.sys"_s)));
    // The mapping is stored in this settings table, which the test creates itself.
    ASSERT_TRUE(sys.exec(u"CREATE TABLE IF NOT EXISTS xtb (mc TEXT, \"set\" TEXT)"_s));
    // a and b differ only in the texts of their first row; that layout decides which remembered
    // mapping applies.
    const imports::SourceTable a{u"sheet1"_s, {u"A"_s, u"B"_s}, {{u"编码"_s, u"数量"_s}}};
    const imports::SourceTable b{u"sheet1"_s, {u"A"_s, u"B"_s}, {{u"定额"_s, u"数量"_s}}};
    EXPECT_TRUE(imports::rememberedMapping(sys, ImportTarget::QuotaItems, a).isEmpty());
    imports::rememberMapping(sys, ImportTarget::QuotaItems, a, {u"无"_s, u"数量"_s});
    // A second save for the same target and layout replaces the first.
    imports::rememberMapping(sys, ImportTarget::QuotaItems, a, {u"编码"_s, u"数量"_s});
    EXPECT_EQ(imports::rememberedMapping(sys, ImportTarget::QuotaItems, a),
              (QStringList{u"编码"_s, u"数量"_s}));
    EXPECT_TRUE(imports::rememberedMapping(sys, ImportTarget::QuotaItems, b).isEmpty());
    // Mappings are kept per target, so the same layout has nothing saved for Materials.
    EXPECT_TRUE(imports::rememberedMapping(sys, ImportTarget::Materials, a).isEmpty());
}

// --- material replacement from a price table ---

class PriceTableReplace : public test::LineSampleTest,
                          public ::testing::WithParamInterface<SourceKind>
{
};

TEST_P(PriceTableReplace, MatchesExactlyAndBySimilarNamesAndReplacesEverywhere)
{
    // A dBase or Paradox table is named after its file.
    const QString path = copies.filePath(u"价格表"_s + test::suffixOf(GetParam()));
    // X5 puts LIKE signs in its code, quotes in its name and spaces around its price. X6 gives a
    // price that is not a number.
    ASSERT_TRUE(test::writeTableFixture(
        GetParam(), path, u"价格表"_s,
        {u"cjid"_s, u"bh"_s, u"mc"_s, u"xhgg"_s, u"dw"_s, u"dj"_s, u"note"_s},
        {
            {u"X1"_s, u"P01"_s, u"镀锌钢绞线"_s, u"7/2.2"_s, u"千克"_s, u"8.5"_s, u""_s},
            {u"X2"_s, u"P02"_s, u"镀锌铁线"_s, u"φ4.0"_s, u"千克"_s, u"6"_s, u""_s},
            {u"X3"_s, u"P03"_s, u"钢绞线夹板"_s, u""_s, u"副"_s, u"3"_s, u""_s},
            {u"X4"_s, u"P04"_s, u"水泥"_s, u"C32.5"_s, u"吨"_s, u"400"_s, u""_s},
            {u"X5"_s, u"50%_off"_s, u"O'Neil's 光缆"_s, u"GYTA-24B1"_s, u"米"_s, u" 12.5 "_s,
             u"引号"_s},
            {u"X6"_s, u"P06"_s, u"胶带"_s, u""_s, u"盘"_s, u"面议"_s, u""_s},
        }));
    const Result<imports::PriceTable> prices = imports::PriceTable::open(path);
    ASSERT_TRUE(prices) << prices.error().toStdString();
    // All six entries are read.
    ASSERT_EQ(prices->entries().size(), 6);

    // These are the name pieces the similar-name search works with: 镀锌钢绞线 gives 镀锌 and 钢绞, while
    // 钢绞线 stays whole.
    EXPECT_EQ(imports::namePieces(u"镀锌钢绞线"_s), (QStringList{u"镀锌"_s, u"钢绞"_s}));
    EXPECT_EQ(imports::namePieces(u"钢绞线"_s), QStringList{u"钢绞线"_s});
    // ZZ matches no cjid, and the name alone finds P01.
    const QList<imports::PriceEntry> exact = prices->exact(u"ZZ"_s, u"镀锌钢绞线"_s);
    ASSERT_EQ(exact.size(), 1);
    const QList<imports::PriceEntry> similar = prices->similar(u"镀锌钢绞线"_s, exact);
    QStringList names;
    for (const imports::PriceEntry &e : similar)
        names << e.mc;
    // The similar list leaves out the exact match. 镀锌铁线 shares 镀锌, 钢绞线夹板 shares 钢绞, and they come
    // back in table order.
    EXPECT_EQ(names, (QStringList{u"镀锌铁线"_s, u"钢绞线夹板"_s}));
    // Signs of a LIKE pattern and quotes are ordinary characters: "%" and "_" find the one code
    // that holds them, not every entry.
    EXPECT_EQ(prices->search(u"%"_s, u""_s, u""_s, {}).size(), 1);
    EXPECT_EQ(prices->search(u"_"_s, u""_s, u""_s, {}).size(), 1);
    ASSERT_EQ(prices->search(u"50%_"_s, u""_s, u""_s, {}).size(), 1);
    // The name with apostrophes is found as written.
    ASSERT_EQ(prices->exact(u""_s, u"O'Neil's 光缆"_s).size(), 1);
    // Only 名称 filled: the other boxes search for "无".
    EXPECT_EQ(prices->search(u""_s, u"水泥"_s, u""_s, {}).size(), 1);

    test::OpenSample open(folder(), file);
    store::Database &db = open.db();
    // Picks the first b4 material of the project that has a quantity, a code and hlb rows, so the
    // replacement shows up in b4, B4J and hlb alike.
    const QString code = db.scalar(u"SELECT 材料编号 FROM b4 WHERE 项目编号='010101' AND 数量>0 "
                                   "AND 材料编号<>'' AND 材料编号 IN (SELECT 材料编号 FROM hlb) "
                                   "ORDER BY id LIMIT 1"_s)
                             .toString();
    ASSERT_FALSE(code.isEmpty());
    // X5's price is stored with surrounding spaces; the checks below expect it read as 12.5.
    const imports::PriceEntry quoted = prices->exact(u""_s, u"O'Neil's 光缆"_s).first();
    ASSERT_TRUE(imports::replaceMaterial(*open.doc, code, quoted));
    // Both table four and its B4J copy take the new name, spec, unit and price, and their 合计
    // becomes price × quantity.
    for (const QString &t : {u"b4"_s, u"B4J"_s}) {
        QSqlQuery q = db.query(u"SELECT 名称, 规格程式, 单位, 单价, 合计, 数量 FROM "_s + t
                                   + u" WHERE 材料编号=? AND 项目编号='010101'"_s,
                               {code});
        ASSERT_TRUE(q.next()) << t.toStdString();
        EXPECT_EQ(q.value(0).toString(), u"O'Neil's 光缆"_s);
        EXPECT_EQ(q.value(1).toString(), u"GYTA-24B1"_s);
        EXPECT_EQ(q.value(2).toString(), u"米"_s);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.5);
        EXPECT_NEAR(q.value(4).toDouble(), 12.5 * q.value(5).toDouble(), 1e-9);
    }
    // No hlb row for that code is left with the old name or price.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb WHERE 材料编号=? AND 项目编号='010101' AND "
                        "(材料名称<>? OR 单价<>12.5)"_s,
                        {code, quoted.mc})
                  .toInt(),
              0);
    // A price that is not a number stores 0; the end of the walk recomputes the tables.
    ASSERT_TRUE(imports::replaceMaterial(*open.doc, code, prices->exact(u"X6"_s, u""_s).first()));
    EXPECT_EQ(db.scalar(u"SELECT 单价 FROM b4 WHERE 材料编号=? AND 项目编号='010101'"_s, {code})
                  .toDouble(),
              0.0);
    // 2 is the number of replacements made above, and the message reports that same count.
    ASSERT_TRUE(imports::finishReplacement(*open.doc, 2));
    EXPECT_EQ(imports::replacedMessage(2), u"更新价格完成！本次共更新[2]项价格!"_s);
}

TEST_P(PriceTableReplace, TheWalkStopsAtBothEndsAndStartsAgain)
{
    test::OpenSample open(folder(), file);
    // The walk steps through B4J rows in the document's display order.
    imports::MaterialWalk walk(*open.doc, u"B4J"_s);
    // At the start there is nothing before, and the position stays at row 0.
    EXPECT_EQ(walk.previous(), imports::MaterialWalk::Step::NoPrevious);
    EXPECT_EQ(walk.row(), 0);
    int steps = 0;
    imports::MaterialWalk::Step step = walk.next();
    // The 10000 cap ends the loop if Ended never comes.
    while (step != imports::MaterialWalk::Step::Ended && steps < 10000) {
        ++steps;
        step = walk.next();
    }
    ASSERT_EQ(step, imports::MaterialWalk::Step::Ended);
    // Counts only the results before Ended, one per B4J row in display order.
    EXPECT_EQ(steps, open.doc->displayOrder(u"B4J"_s).size());
    // After Ended the walk is back at row 0, and the next step starts over at row 1.
    EXPECT_EQ(walk.row(), 0);
    EXPECT_NE(walk.next(), imports::MaterialWalk::Step::Ended);
    EXPECT_EQ(walk.row(), 1);
}

// One instance per kind, as for DataImport.
INSTANTIATE_TEST_SUITE_P(Kinds, PriceTableReplace, ::testing::ValuesIn(test::kImportKinds),
                         test::kindName);

// --- telvanta-cli import ---

class ImportCommand : public test::LineSampleTest
{
protected:
    int cli(const QStringList &args, QString *out = nullptr, QString *err = nullptr)
    {
        QProcess p;
        // `--home` and the fixture's home folder come before the test's own arguments.
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        // Waits at most 120 seconds; the exit code is then read whatever happened.
        EXPECT_TRUE(p.waitForFinished(120000));
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
};

TEST_F(ImportCommand, ImportsPrintsSkippedRowsAndTotalAndRefusesWithoutChanging)
{
    const QString source = copies.filePath(u"数量.xlsx"_s);
    ASSERT_TRUE(
        test::writeTableFixture(SourceKind::Xlsx, source, u"工程量"_s, kQuotaColumns, kQuotaRows));
    // The file's hash before any command, for checking that refused imports left it untouched.
    const QByteArray untouched = hashOf(file);
    QString out, err;
    // No 编码: refused, the file as it was.
    EXPECT_NE(cli({u"import"_s, file, u"--project"_s, u"010101"_s, source, u"--into"_s, u"b3j"_s,
                   u"--map"_s, u"工程名称=B,数量=D"_s},
                  &out, &err),
              0);
    EXPECT_TRUE(err.contains(u"请选择相关编码!"_s)) << err.toStdString();
    EXPECT_EQ(hashOf(file), untouched);
    // A field the target does not have.
    EXPECT_NE(cli({u"import"_s, file, u"--project"_s, u"010101"_s, source, u"--into"_s, u"b3j"_s,
                   u"--map"_s, u"编码=A,材料名称=B"_s}),
              0);
    EXPECT_EQ(hashOf(file), untouched);

    // `--keep-unknown` keeps ZZZ9-999, so four rows are imported, as with numbered-only off.
    ASSERT_EQ(cli({u"import"_s, file, u"--project"_s, u"010101"_s, source, u"--sheet"_s,
                   u"工程量"_s, u"--into"_s, u"b3j"_s, u"--map"_s,
                   u"编码=A,工程名称=B,单位=C,数量=D,单位技工=E,单位普工=F"_s, u"--keep-unknown"_s},
                  &out, &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(u"imported 4 rows"_s)) << out.toStdString();
    // Sheet row 1 is the heading, row 6 the row without a number.
    EXPECT_TRUE(out.contains(u"skipped row 1: 表头行"_s)) << out.toStdString();
    // The CLI counts sheet rows from 1 with the caption row first, so the fifth source row is
    // sheet row 6.
    EXPECT_TRUE(out.contains(u"skipped row 6: 没有编码"_s)) << out.toStdString();
    // The summary line carries 表一总计 followed by a tab.
    EXPECT_TRUE(out.contains(u"表一总计\t"_s)) << out.toStdString();
    EXPECT_NE(hashOf(file), untouched);

    // Materials, clearing table four first: both headings skipped, six rows BC001 … BC006.
    const QString materials = copies.filePath(u"主材.xlsx"_s);
    ASSERT_TRUE(test::writeTableFixture(SourceKind::Xlsx, materials, u"主材"_s, kMaterialColumns,
                                        materialRows(u"丙"_s)));
    // 编码 is left unmapped, so the codes are generated; `--clear` empties table four first.
    ASSERT_EQ(cli({u"import"_s, file, u"--project"_s, u"010101"_s, materials, u"--into"_s, u"b4"_s,
                   u"--map"_s, u"材料名称=B,规格程式=C,单位=D,数量=E,单价=F,材料类型=G"_s,
                   u"--clear"_s},
                  &out, &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(u"imported 6 rows"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"skipped row 1: 表头行"_s)) << out.toStdString();
    // Sheet row 5 is the heading that `materialRows` repeats after the third item.
    EXPECT_TRUE(out.contains(u"skipped row 5: 表头行"_s)) << out.toStdString();
}

} // namespace
