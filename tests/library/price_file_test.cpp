// Price files on the line sample: three market prices written into a single project change
// exactly those materials in table four, its per-source tables and the detail rows, and 表一 总计
// by what 造价计算 gives for the same prices; applying again changes nothing; undo puts the
// tables back; a price that is not a number and a file that is not a price file are refused;
// the copy keeps only the differing prices. And the same through telvanta-cli price.

#include "app/startup.h"
#include "base/prompt.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/edit_undo.h"
#include "budget/recalculation.h"
#include "budget/table_one.h"
#include "import/price_import.h"
#include "import/table_source.h"
#include "library/price_file.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/calculators/line_sample.h"
#include "tests/support/table_fixtures.h"

#include <QProcess>
#include <QSqlQuery>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

const QString project = u"010101"_s;
// Each query below filters 项目编号 by this number, and Open shows this single project.
const QStringList pricedTables{u"b4"_s, u"B4J"_s, u"B4J_JL"_s, u"B4J_XY"_s, u"B4J_BX"_s, u"hlb"_s};

// One material of table four: its code, the 单价 read from b4, and the price the test writes into
// the price file.
struct Material
{
    QString code;
    double price = 0;
    double newPrice = 0;
};

class PriceFileSample : public test::LineSampleTest
{
protected:
    // The base SetUp runs first. The price file is then created empty in copies, with basis 示例, so
    // each test here starts with no market prices.
    void SetUp() override
    {
        LineSampleTest::SetUp();
        prices = copies.filePath(u"本期.qvjg"_s);
        ASSERT_TRUE(library::PriceFile::createEmpty(prices, u"示例"_s));
    }

    // Opens a project file as the program does and shows single project 010101.
    struct Open
    {
        // loadMain fills the state before the project connection opens. Only then is the document
        // built on the state and prompt. gcpath and workpath both get the same path, curprojno is
        // set to 010101, and loadhj runs last.
        Open(const store::ProgramFolder &folder, const QString &path)
            : state(folder)
        {
            EXPECT_TRUE(app::loadMain(state));
            EXPECT_TRUE(state.projconn.open(path).ok());
            doc = std::make_unique<budget::BudgetDocument>(state, prompt);
            doc->gcpath = path;
            doc->workpath = path;
            doc->curprojno = project;
            doc->loadhj();
        }
        // Members are built in declaration order, so state and prompt exist before doc and are
        // destroyed after it.
        store::ProcessState state;
        ScriptedPrompt prompt;
        std::unique_ptr<budget::BudgetDocument> doc;
        // A missing 表一 total comes back as -1, so it fails the comparisons instead of stopping the
        // test.
        double total() { return budget::tableOneTotal(doc->projconn(), project).value_or(-1); }
    };

    // Three materials of table four with a quantity, each to cost half as much again and 1.25.
    static QList<Material> threeMaterials(store::Database &db)
    {
        QList<Material> list;
        // Grouping by 材料编号 and ordering by MIN(id) yields the first three distinct codes in row
        // order. Only rows with a quantity above zero and a non-empty code count.
        QSqlQuery q = db.query(u"SELECT 材料编号, 单价 FROM b4 WHERE 项目编号=? AND 数量>0 AND "
                               "材料编号<>'' GROUP BY 材料编号 ORDER BY MIN(id) LIMIT 3"_s,
                               {project});
        while (q.next()) {
            const double p = q.value(1).toDouble();
            // The new price is p × 1.5 + 1.25, for example 20 → 31.25. For any non-negative p it
            // is greater than p, so each of the three materials always differs.
            list.append({q.value(0).toString(), p, p * 1.5 + 1.25});
        }
        return list;
    }

    // Every (table, id, 材料编号, 单价, 合计) of the priced tables of 010101.
    static QStringList pricedRows(store::Database &db)
    {
        QStringList rows;
        for (const QString &table : pricedTables) {
            // hlb has no 合计, so its 数量 takes the last field instead.
            const QString total = table == u"hlb"_s ? u"数量"_s : u"合计"_s;
            QSqlQuery q = db.query(u"SELECT id, 材料编号, 单价, "_s + total + u" FROM "_s + table
                                       + u" WHERE 项目编号=? ORDER BY id"_s,
                                   {project});
            while (q.next())
                rows << table + u'|' + q.value(0).toString() + u'|' + q.value(1).toString() + u'|'
                            + QString::number(q.value(2).toDouble(), 'f', 6) + u'|'
                            + QString::number(q.value(3).toDouble(), 'f', 6);
        }
        return rows;
    }

    QString prices;
};

TEST_F(PriceFileSample, ThreePricesChangeExactlyThoseMaterialsAndTableOne)
{
    Open opened(folder(), file);
    store::Database &db = opened.doc->projconn();
    const QList<Material> materials = threeMaterials(db);
    ASSERT_EQ(materials.size(), 3);
    {
        // The prices are written in their own scope and opened again below. The market prices
        // applied are therefore read back from the file.
        auto pf = library::PriceFile::open(prices);
        ASSERT_TRUE(pf) << pf.error().toStdString();
        for (const Material &m : materials)
            ASSERT_TRUE(pf.value()->setMarketPrice(m.code, QString::number(m.newPrice, 'f', 4)));
    }
    // By hand: b4's 合计 grows by Σ Δprice × 数量 of those materials.
    double growth = 0;
    // Expected growth of b4's 合计, for example price 10 → 16.25 with SUM(数量) 4 adds 25.
    for (const Material &m : materials)
        growth += (m.newPrice - m.price)
                  * db.scalar(u"SELECT SUM(数量) FROM b4 WHERE 项目编号=? AND 材料编号=?"_s,
                              {project, m.code})
                        .toDouble();
    // All before-values are taken ahead of the push, because pushing runs the command at once.
    const double b4Before = db.scalar(u"SELECT SUM(合计) FROM b4 WHERE 项目编号=?"_s, {project})
                                .toDouble();
    const QStringList before = pricedRows(db);
    const double totalBefore = opened.total();

    auto pf = library::PriceFile::open(prices);
    ASSERT_TRUE(pf);
    const QHash<QString, double> market = pf.value()->marketPrices();
    QUndoStack stack;
    int count = -1;
    // QUndoStack::push calls the command's redo, which runs the lambda and applies the prices.
    // count keeps -1 if applying fails.
    stack.push(
        new budget::RowsCommand(*opened.doc, u"采用信息价"_s,
                                [&] {
                                    const Result<int> applied = library::applyPrices(*opened.doc,
                                                                                     market);
                                    count = applied ? applied.value() : -1;
                                    return applied.ok();
                                },
                                {}));
    // Each material counts once, though its rows appear in several tables.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(library::appliedMessage(count), u"更新价格完成！本次共更新[3]项价格!"_s);
    EXPECT_NEAR(db.scalar(u"SELECT SUM(合计) FROM b4 WHERE 项目编号=?"_s, {project}).toDouble(),
                b4Before + growth, 1e-6);

    // Only the rows of the three materials changed, each to its new price in every table.
    const QStringList after = pricedRows(db);
    // Applying prices only updates rows, so both lists line up index by index.
    ASSERT_EQ(after.size(), before.size());
    QSet<QString> touched;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i) == before.at(i))
            continue;
        const QStringList f = after.at(i).split(u'|');
        const auto m = std::find_if(materials.begin(), materials.end(),
                                    [&](const Material &x) { return x.code == f.at(2); });
        // The per-source tables' fee and total lines follow; any other row is a fault.
        if (m == materials.end()) {
            EXPECT_TRUE(f.at(2).isEmpty()) << after.at(i).toStdString();
            continue;
        }
        EXPECT_NEAR(f.at(3).toDouble(), m->newPrice, 1e-6) << after.at(i).toStdString();
        // The key is table|code, so touched records which tables each material changed in.
        touched.insert(f.at(0) + u'|' + f.at(2));
    }
    // Every material must have changed both in b4 and in hlb.
    for (const Material &m : materials) {
        EXPECT_TRUE(touched.contains(u"b4|"_s + m.code)) << m.code.toStdString();
        EXPECT_TRUE(touched.contains(u"hlb|"_s + m.code)) << m.code.toStdString();
    }
    const double totalAfter = opened.total();
    EXPECT_GT(totalAfter, totalBefore);

    // Nothing is left pending: the whole recalculation of tables three, two, five and one
    // afterwards gives the same 表一 总计.
    Progress progress;
    // jsall recalculates everything, and the total may differ by at most 0.01 from the result of
    // applying prices.
    ASSERT_TRUE(budget::jsall(*opened.doc, &progress));
    EXPECT_NEAR(opened.total(), totalAfter, 0.01);

    // Again: nothing differs any more.
    const Result<int> again = library::applyPrices(*opened.doc, market);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), 0);
    EXPECT_EQ(pricedRows(db), after);

    // One undo step puts every table and the total back.
    ASSERT_EQ(stack.count(), 1);
    // Undoing the single command must restore every row string and the total to the snapshots
    // taken before the push.
    stack.undo();
    EXPECT_EQ(pricedRows(db), before);
    EXPECT_NEAR(opened.total(), totalBefore, 1e-6);
}

TEST_F(PriceFileSample, RefusesWhatIsNoPriceOrNoPriceFile)
{
    auto pf = library::PriceFile::open(prices);
    ASSERT_TRUE(pf);
    ASSERT_TRUE(pf.value()->setMarketPrice(u"M-1"_s, u"12.5"_s));
    // The inputs are a comma decimal with a unit, letters, empty text, a negative number and
    // infinity. Each must be refused as an input error.
    for (const QString &text : {u"12,5元"_s, u"abc"_s, u""_s, u"-3"_s, u"inf"_s}) {
        const Result<double> r = pf.value()->setMarketPrice(u"M-1"_s, text);
        EXPECT_FALSE(r) << text.toStdString();
        EXPECT_EQ(r.errorKind(), ErrorKind::Input);
    }
    // The refused inputs leave the last accepted price of 12.5.
    EXPECT_DOUBLE_EQ(pf.value()->marketPrices().value(u"M-1"_s), 12.5);
    // A price entry follows the market price of its number.
    const Result<qint64> note = pf.value()->addNote(u"M-1"_s);
    ASSERT_TRUE(note);
    // setNote takes the note id, the material code, a price text and a description. Setting the
    // market price afterwards carries 13 into the note.
    ASSERT_TRUE(pf.value()->setNote(note.value(), u"M-1"_s, u"1"_s, u"某地 2026 年 11 月"_s));
    ASSERT_TRUE(pf.value()->setMarketPrice(u"M-1"_s, u"13"_s));
    EXPECT_DOUBLE_EQ(pf.value()->notes(u"M-1"_s).value(0).price, 13);
    // A price text that is not a number is refused for a note too.
    EXPECT_FALSE(pf.value()->setNote(note.value(), u"M-1"_s, u"x"_s, u""_s));

    // A project file, a missing file and an empty one are no price files.
    const QString empty = copies.filePath(u"空.qvjg"_s);
    // Opening for writing creates a zero-length file.
    QFile(empty).open(QIODevice::WriteOnly);
    // The project file, a file that does not exist and the empty file must all fail to open as
    // price files.
    for (const QString &path : {file, copies.filePath(u"无.qvjg"_s), empty}) {
        const auto r = library::PriceFile::open(path);
        EXPECT_FALSE(r) << path.toStdString();
    }
    EXPECT_TRUE(library::PriceFile::open(file).error().contains(u"不是价格文件"_s));
    // Never copied onto itself.
    EXPECT_FALSE(library::PriceFile::createCopy(prices, prices, true));
    EXPECT_FALSE(library::PriceFile::createCopy(file, copies.filePath(u"x.qvjg"_s), true));
}

TEST_F(PriceFileSample, CopyKeepsOnlyDifferingPrices)
{
    store::Database lib(store::FileKind::Library);
    ASSERT_TRUE(lib.open(folder().libraryPath(), store::Database::OpenMode::ReadOnly));
    // Two clk rows of the library give a known code and price for the file.
    QSqlQuery q = lib.query(u"SELECT 材料编号, 单价 FROM clk ORDER BY id LIMIT 2"_s);
    QList<std::pair<QString, double>> two;
    while (q.next())
        two.append({q.value(0).toString(), q.value(1).toDouble()});
    ASSERT_EQ(two.size(), 2);
    auto pf = library::PriceFile::open(prices);
    ASSERT_TRUE(pf);
    // One price as the library's, one different.
    ASSERT_TRUE(pf.value()->setMarketPrice(two[0].first, QString::number(two[0].second, 'f', 6)));
    ASSERT_TRUE(pf.value()->setMarketPrice(two[1].first, QString::number(two[1].second + 7)));
    // With false, prices lists only entries that differ from the library, here just the second.
    const auto listed = pf.value()->prices(lib, false);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed.value().size(), 1);
    EXPECT_EQ(listed.value().first().code, two[1].first);
    EXPECT_TRUE(listed.value().first().differs);
    const auto all = pf.value()->prices(lib, true);
    ASSERT_TRUE(all);
    // With true, the list has one entry per clk row, so it covers library materials the file never
    // set.
    EXPECT_EQ(all.value().size(), lib.rowCount(u"clk"));

    // Saving onto the open file itself is refused.
    EXPECT_FALSE(pf.value()->saveDifferingCopy(lib, prices));
    const QString copy = copies.filePath(u"差价.qvjg"_s);
    const Result<int> kept = pf.value()->saveDifferingCopy(lib, copy);
    ASSERT_TRUE(kept) << kept.error().toStdString();
    // Only the price that differs is written to the copy. The copy also keeps the basis, and the
    // source still holds both prices.
    EXPECT_EQ(kept.value(), 1);
    auto reopened = library::PriceFile::open(copy);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened.value()->marketPrices().keys(), QList<QString>{two[1].first});
    EXPECT_EQ(reopened.value()->basis(), u"示例"_s);
    EXPECT_EQ(pf.value()->marketPrices().size(), 2);
}

class PriceCommand : public test::LineSampleTest
{
protected:
    struct Run
    {
        // code stays -1 unless the process returns a result.
        int code = -1;
        QString out, err;
    };
    Run cli(const QStringList &args)
    {
        QProcess p;
        // Every run gets --home home ahead of its arguments. Up to 300000 ms, five minutes, is
        // allowed before the wait fails.
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        EXPECT_TRUE(p.waitForFinished(300000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(PriceCommand, AppliesAFileAndRefusesWhatItCannotUse)
{
    const QString prices = copies.filePath(u"本期.qvjg"_s);
    ASSERT_EQ(cli({u"price"_s, u"new"_s, prices}).code, 0);
    // Creating over an existing price file must fail.
    EXPECT_NE(cli({u"price"_s, u"new"_s, prices}).code, 0);
    QStringList codes;
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(file, store::Database::OpenMode::ReadOnly));
        // This takes the first three codes in code order, not in row order as threeMaterials does.
        QSqlQuery q = db.query(u"SELECT DISTINCT 材料编号 FROM b4 WHERE 项目编号=? AND 数量>0 "
                               "AND 材料编号<>'' ORDER BY 材料编号 LIMIT 3"_s,
                               {project});
        while (q.next())
            codes << q.value(0).toString();
    }
    ASSERT_EQ(codes.size(), 3);
    for (const QString &code : codes)
        ASSERT_EQ(cli({u"price"_s, u"set"_s, prices, code, u"987.65"_s}).code, 0);

    // A price that is no number and a file that is no price file change nothing.
    const QByteArray priceBytes = hashOf(prices);
    const Run wrong = cli({u"price"_s, u"set"_s, prices, codes.first(), u"九十"_s});
    EXPECT_NE(wrong.code, 0);
    EXPECT_TRUE(wrong.err.contains(u"数字"_s)) << wrong.err.toStdString();
    EXPECT_EQ(hashOf(prices), priceBytes);
    const QByteArray projectBytes = hashOf(file);
    // The project file is passed where the price file belongs.
    const Run notPrices = cli({u"price"_s, u"apply"_s, file, u"--project"_s, project, file});
    EXPECT_NE(notPrices.code, 0);
    EXPECT_TRUE(notPrices.err.contains(u"不是价格文件"_s)) << notPrices.err.toStdString();
    EXPECT_EQ(hashOf(file), projectBytes);

    const Run shown = cli({u"price"_s, u"show"_s, prices});
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(u"编制依据"_s));

    const Run applied = cli({u"price"_s, u"apply"_s, file, u"--project"_s, project, prices});
    ASSERT_EQ(applied.code, 0) << applied.err.toStdString();
    EXPECT_TRUE(applied.out.contains(u"本次共更新[3]项价格"_s)) << applied.out.toStdString();
    // The output carries the 表一 total after a tab.
    EXPECT_TRUE(applied.out.contains(u"表一总计\t"_s));
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(file, store::Database::OpenMode::ReadOnly));
        // No hlb row of the three codes may be left at a price other than 987.65.
        for (const QString &code : codes)
            EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM hlb WHERE 项目编号=? AND 材料编号=? AND "
                                "单价<>987.65"_s,
                                {project, code})
                          .toInt(),
                      0);
    }
    const Run again = cli({u"price"_s, u"apply"_s, file, u"--project"_s, project, prices});
    ASSERT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.contains(u"本次共更新[0]项价格"_s)) << again.out.toStdString();

    // The copy never overwrites its source.
    EXPECT_NE(cli({u"--yes"_s, u"price"_s, u"copy"_s, prices, prices}).code, 0);
    const Run copied = cli({u"price"_s, u"copy"_s, prices, copies.filePath(u"副本.qvjg"_s)});
    EXPECT_EQ(copied.code, 0) << copied.err.toStdString();
}

} // namespace

namespace {

// The shipped sample price file: marked as an example, a dozen materials of the line sample, each
// at a price other than the library's; applying it changes them all.
TEST_F(PriceCommand, TheSamplePriceFileIsAnExampleForTheLineSample)
{
    // The sample ships under the home folder's 价格文件 directory.
    const QString sample = home + u"/价格文件/示例信息价.qvjg"_s;
    {
        auto file = library::PriceFile::open(sample);
        ASSERT_TRUE(file) << file.error().toStdString();
        EXPECT_TRUE(file.value()->basis().startsWith(u"示例价格文件"_s));
        store::Database library(store::FileKind::Library);
        ASSERT_TRUE(library.open(store::ProgramFolder(home).libraryPath(),
                                 store::Database::OpenMode::ReadOnly));
        // All 12 entries of the sample differ from the library, so applying them updates 12
        // prices.
        const auto differing = file.value()->prices(library, false);
        ASSERT_TRUE(differing);
        EXPECT_EQ(differing.value().size(), 12);
        EXPECT_EQ(file.value()->marketPrices().size(), 12);
    }
    // Here file is the fixture's project path, because the local price file above went out of
    // scope.
    const Run applied = cli({u"price"_s, u"apply"_s, file, u"--project"_s, project, sample});
    ASSERT_EQ(applied.code, 0) << applied.err.toStdString();
    EXPECT_TRUE(applied.out.contains(u"本次共更新[12]项价格"_s)) << applied.out.toStdString();
}

// Prices read from a workbook sheet, as .xlsx and as .xls: a price written as a number, one
// stored as text, an empty price, a material the library does not have, one matched by name,
// 规格程式 and unit only, and one at the price the file has already.
class PriceImport : public PriceCommand, public ::testing::WithParamInterface<imports::SourceKind>
{
protected:
    void SetUp() override
    {
        // After the base SetUp, each run starts from a fresh empty price file and a sheet in the
        // parameter's format.
        PriceCommand::SetUp();
        prices = copies.filePath(u"本期.qvjg"_s);
        ASSERT_TRUE(library::PriceFile::createEmpty(prices, u"示例"_s));
        sheet = copies.filePath(GetParam() == imports::SourceKind::Xls ? u"信息价.xls"_s
                                                                       : u"信息价.xlsx"_s);
        // The header takes sheet row 1, so the five data rows are rows 2 to 6. The second row has
        // no code and a price stored as text with a leading quote.
        ASSERT_TRUE(test::writeTableFixture(
            GetParam(), sheet, u"信息价"_s,
            {u"序号"_s, u"材料编号"_s, u"材料名称"_s, u"规格"_s, u"单位"_s, u"信息价"_s},
            {{u"1"_s, u"GC0323"_s, u"镀锌钢管"_s, u"φ100×4.0"_s, u"米"_s, u"75"_s},
             {u"2"_s, u""_s, u"机制砖"_s, u"240×115×53"_s, u"千块"_s, u"'410.5"_s},
             {u"3"_s, u"GL1072"_s, u"直埋光缆"_s, u"GYTA53-72B1"_s, u"米"_s, u""_s},
             {u"4"_s, u"XX9999"_s, u"不存在的材料"_s, u""_s, u"个"_s, u"12"_s},
             {u"5"_s, u"SL0105"_s, u"硅芯塑料管"_s, u"φ40/33"_s, u"米"_s, u"5.5"_s}}));
    }

    QString prices;
    QString sheet;
};

TEST_P(PriceImport, MatchesByNumberThenByNameAndListsWhatItLeftOut)
{
    const Result<QStringList> sheets = imports::sourceTables(sheet);
    ASSERT_TRUE(sheets) << sheets.error().toStdString();
    const Result<imports::SourceTable> table = imports::readSourceTable(sheet,
                                                                        sheets.value().first());
    ASSERT_TRUE(table) << table.error().toStdString();
    // The headers suggest every field: 材料名称 for 名称, 规格 for 规格程式, 信息价 for 单价.
    const library::ColumnMapping suggested = imports::suggestedPriceMapping(table.value());
    // Column indices count from zero, so 1 is column B and 5 is column F.
    EXPECT_EQ(suggested, (library::ColumnMapping{{u"材料编号"_s, 1},
                                                 {u"名称"_s, 2},
                                                 {u"规格程式"_s, 3},
                                                 {u"单位"_s, 4},
                                                 {u"单价"_s, 5}}));

    store::Database library(store::FileKind::Library);
    ASSERT_TRUE(library.open(store::ProgramFolder(home).libraryPath(),
                             store::Database::OpenMode::ReadOnly));
    auto file = library::PriceFile::open(prices);
    ASSERT_TRUE(file);

    // Without a 单价 column nothing is read.
    library::ColumnMapping noPrice = suggested;
    // With 单价 removed from the mapping, the import must fail as an input error. The price file's
    // bytes stay unchanged.
    noPrice.remove(u"单价"_s);
    const QByteArray before = hashOf(prices);
    const Result<imports::PriceImportReport> refused = imports::applyPriceImport(library,
                                                                                 *file.value(),
                                                                                 table.value(),
                                                                                 noPrice);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.errorKind(), ErrorKind::Input);
    EXPECT_EQ(hashOf(prices), before);

    const Result<imports::PriceImportReport> report = imports::applyPriceImport(library,
                                                                                *file.value(),
                                                                                table.value(),
                                                                                suggested);
    ASSERT_TRUE(report) << report.error().toStdString();
    using O = imports::PriceRowOutcome;
    // The empty code of row 3 is matched by name, 规格程式 and unit to SN0104. Row 4 has no price and
    // is skipped, and row 5 matches nothing. Row 6 is at the price already there, 5.5.
    const QList<std::tuple<int, QString, O>> expected{{2, u"GC0323"_s, O::Changed},
                                                      {3, u"SN0104"_s, O::Changed},
                                                      {4, u""_s, O::Skipped},
                                                      {5, u""_s, O::Unmatched},
                                                      {6, u"SL0105"_s, O::Unchanged}};
    ASSERT_EQ(report.value().rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const imports::PriceImportRow &row = report.value().rows.at(i);
        EXPECT_EQ(row.sheetRow, std::get<0>(expected.at(i)));
        EXPECT_EQ(row.material, std::get<1>(expected.at(i))) << row.name.toStdString();
        EXPECT_EQ(row.outcome, std::get<2>(expected.at(i))) << row.name.toStdString();
    }
    const QHash<QString, double> market = file.value()->marketPrices();
    EXPECT_DOUBLE_EQ(market.value(u"GC0323"_s), 75);
    // The text-stored '410.5 is read as the number 410.5.
    EXPECT_DOUBLE_EQ(market.value(u"SN0104"_s), 410.5);
    EXPECT_FALSE(market.contains(u"GL1072"_s));
    EXPECT_FALSE(market.contains(u"XX9999"_s));
    const QString text = imports::priceImportReportText(report.value());
    // Each report line is outcome, sheet row, code as given and name, separated by tabs.
    EXPECT_TRUE(text.contains(u"跳过\t第4行\tGL1072\t直埋光缆"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"未匹配\t第5行\tXX9999\t不存在的材料"_s)) << text.toStdString();
}

TEST_P(PriceImport, CommandLineImportsAndRefusesASheetWithoutPrices)
{
    const QByteArray before = hashOf(prices);
    const Run refused = cli(
        {u"price"_s, u"import"_s, prices, sheet, u"--map"_s, u"材料编号=B,名称=C"_s});
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains(u"单价"_s)) << refused.err.toStdString();
    EXPECT_EQ(hashOf(prices), before);
    EXPECT_NE(cli({u"price"_s, u"import"_s, prices, sheet, u"--map"_s, u"单价=Z"_s}).code, 0);
    EXPECT_EQ(hashOf(prices), before);

    // The letters B to F here match the suggested indices 1 to 5.
    const Run imported = cli({u"price"_s, u"import"_s, prices, sheet, u"--sheet"_s, u"1"_s,
                              u"--map"_s, u"材料编号=B,名称=C,规格程式=D,单位=E,单价=F"_s});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // For 机制砖 the code field is empty, since the sheet gave none.
    for (const QString &line :
         {u"更新\t第2行\tGC0323\t镀锌钢管"_s, u"更新\t第3行\t\t机制砖"_s,
          u"跳过\t第4行\tGL1072\t直埋光缆"_s, u"未匹配\t第5行\tXX9999\t不存在的材料"_s})
        EXPECT_TRUE(imported.out.contains(line)) << imported.out.toStdString();
    auto file = library::PriceFile::open(prices);
    ASSERT_TRUE(file);
    EXPECT_DOUBLE_EQ(file.value()->marketPrices().value(u"SN0104"_s), 410.5);
}

// Each PriceImport test runs twice, once per workbook format.
INSTANTIATE_TEST_SUITE_P(Workbooks, PriceImport,
                         ::testing::Values(imports::SourceKind::Xlsx, imports::SourceKind::Xls),
                         [](const auto &info) {
                             // The parameter gives each instance the suffix xls or xlsx.
                             return info.param == imports::SourceKind::Xls ? "xls" : "xlsx";
                         });

} // namespace
