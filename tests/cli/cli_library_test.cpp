// telvanta-cli library: the supplements of a colleague's library file taken into the program
// folder's library (a copy of the shipped one in a temporary folder), once, and listed.

#include "base/workbook.h"
#include "reports/workbook_writer.h"
#include "store/data_files.h"
#include "store/database.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// One finished run of the command-line program: its exit code and its standard output and error,
// each read as UTF-8. In these tests 0 means success and 2 means refused input.
struct CliResult
{
    int code = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary folder with a home inside it that init-home fills. Every
// command runs against that home, so the libraries a test writes are copies and never the shipped
// file.
class LibraryCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the ASSERT ends SetUp and Google Test skips
        // the test body rather than writing nowhere.
        ASSERT_TRUE(dir.isValid());
        // This is only a path: the init-home call below is what fills it, and later tests expect
        // the library at home/定额文件/db.qvde.
        home = dir.filePath(u"home"_s);
        // The fixture's own cli() is used here, so init-home already gets the --home option that
        // all later commands share.
        ASSERT_EQ(cli({u"init-home"_s}).code, 0);
    }
    // Prepends --home so every command works on this test's home. It waits up to 60 s; a timeout
    // is recorded as a test failure, but whatever output was captured is still returned.
    CliResult cli(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // SHA-256 of a file's bytes, used to prove a file was not written by comparing it before and
    // after. A file that cannot be opened gives an empty QByteArray rather than an error.
    static QByteArray digest(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    }
    // A colleague's library with a supplementary quota (materials and machines), a user material
    // and a user machine, made here.
    QString colleaguesLibrary()
    {
        // The file sits beside home, not inside it, so the import reads a file that the program's
        // own library does not share.
        const QString path = dir.filePath(u"同事的定额库.qvde"_s);
        // createEmptyFile lays down the library's tables; the rows are then inserted through a
        // separate connection.
        EXPECT_TRUE(store::createEmptyFile(store::FileKind::Library, path).ok());
        store::Database db(store::FileKind::Library);
        EXPECT_TRUE(db.open(path).ok());
        // Of the two dek rows, only BC-001 carries 标志 0, and the test expects exactly one imported
        // quota. TXL1-001 is flagged 1. BC-001's material BCL-001 and machine BJX-001 also exist
        // in clk_yh and jxk, which gives the listing its "materials 1, machines 1". The doubled
        // quote is SQL escaping, and the listing must show it back as a single quote.
        for (const QString &sql :
             {u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 索引, 标志) VALUES "
              "('BC-001', 'O''Brien 接头', '个', 1.5, 'TXL1-001', 0), ('TXL1-001', '系统', '个', 1, 'TXL1-001', 1)"_s,
              u"INSERT INTO dezck (定额编号, 材料编号, 材料名称, 数量) VALUES ('BC-001', 'BCL-001', '补充胶', 2)"_s,
              u"INSERT INTO dejxk (定额编号, 机械编号, 机械名称, 台班数量) VALUES ('BC-001', 'BJX-001', '补充机', 0.5)"_s,
              u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 单位, 单价, type, 标志) VALUES "
              "('05', 'BCL-001', '补充胶', '支', 15, '6', 0)"_s,
              u"INSERT INTO jxk (机械编号, 机械名称, 单位, 台班单价, 备注, 标志) VALUES "
              "('BJX-001', '补充机', '台班', 100, '机械费', 0)"_s})
            EXPECT_TRUE(db.exec(sql)) << sql.toStdString();
        return path;
    }

    QTemporaryDir dir;
    QString home;
};

// The shipped file's digest is taken first so the end of the test can show the import touched only
// the copy in home.
TEST_F(LibraryCommand, ImportsAColleaguesSupplementsOnceAndListsThem)
{
    const QString shipped = test::shareDir() + u"/定额文件/db.qvde"_s;
    const QByteArray shippedBefore = digest(shipped);
    CliResult r = cli({u"library"_s, u"list-supplements"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A home that init-home has just made holds no supplements.
    EXPECT_EQ(r.out, u"quotas: 0\nmaterials: 0\nmachines: 0\n"_s);

    const QString other = colleaguesLibrary();
    const QByteArray otherBefore = digest(other);
    r = cli({u"library"_s, u"import-supplements"_s, other});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"imported: 1 quotas, 1 materials, 1 machines\n"_s);
    // The same file imported again adds nothing: every record is already present, so all three
    // counts are 0 and the later listing still shows one of each.
    r = cli({u"library"_s, u"import-supplements"_s, other});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"imported: 0 quotas, 0 materials, 0 machines\n"_s);

    r = cli({u"library"_s, u"list-supplements"_s});
    ASSERT_EQ(r.code, 0);
    // Each quota line gives number, name, unit and the counts of its materials and machines. The
    // material line has an empty field between its name and its unit.
    EXPECT_EQ(r.out, u"quotas: 1\n  BC-001\tO'Brien 接头\t个\tmaterials 1, machines 1\n"
                     "materials: 1\n  BCL-001\t补充胶\t\t支\n"
                     "machines: 1\n  BJX-001\t补充机\t台班\n"_s);
    // The import reads the colleague's file without changing a byte of it.
    EXPECT_EQ(digest(other), otherBefore);
    EXPECT_EQ(digest(shipped), shippedBefore);
}

TEST_F(LibraryCommand, RefusesWhatIsNoLibraryFile)
{
    // The name has the library extension but the content is plain text, so the refusal has to come
    // from reading the content.
    QFile notes(dir.filePath(u"notes.qvde"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("不是定额库");
    notes.close();
    CliResult r = cli({u"library"_s, u"import-supplements"_s, notes.fileName()});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"无法导入可能定额格式不对"_s)) << r.err.toStdString();
    // A path that does not exist is also refused with 2.
    r = cli({u"library"_s, u"import-supplements"_s, dir.filePath(u"missing.qvde"_s)});
    EXPECT_EQ(r.code, 2);
    // Importing the home's own library into itself is refused.
    r = cli({u"library"_s, u"import-supplements"_s, home + u"/定额文件/db.qvde"_s});
    EXPECT_EQ(r.code, 2);
    // "import" is not one of the library subcommands, so it exits 2.
    EXPECT_EQ(cli({u"library"_s, u"import"_s}).code, 2);
    // After all four refusals the library still has no supplements.
    r = cli({u"library"_s, u"list-supplements"_s});
    EXPECT_EQ(r.out, u"quotas: 0\nmaterials: 0\nmachines: 0\n"_s);
}

// A workbook of quotas made here: a new quota in chapter TXL1 (by its 章号) with a material and
// a machine of the shipped lists, and a row naming a system quota. --dry-run reports and stores
// nothing; the import stores once; a file that is no workbook or lacks a column is refused (2);
// a statement that fails rolls everything back (1).
TEST_F(LibraryCommand, ImportsQuotasFromAWorkbook)
{
    // The first row of each sheet is its header, so data rows start at sheet row 2.
    Workbook book;
    // Copies rows into the sheet cell by cell, with row r and column c taken straight from the
    // list indices.
    const auto sheet = [](const QString &name, const QList<QVariantList> &rows) {
        Sheet s;
        s.name = name;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                s.setValue(r, c, rows.at(r).at(c));
        return s;
    };
    // BC-201 is a new quota, dry-run row 2. TXL1-001 names a system quota and must be refused,
    // dry-run row 3.
    book.sheets << sheet(u"定额"_s,
                         {{u"编号"_s, u"名称"_s, u"单位"_s, u"技工工日"_s, u"普工工日"_s, u"章号"_s},
                          {u"BC-201"_s, u"O'Neil 测量"_s, u"百米"_s, 0.5, 0.25, u"TXL1"_s},
                          {u"TXL1-001"_s, u"改系统子目"_s, u"百米"_s, 1.0, 1.0, u"TXL1"_s}})
                << sheet(u"材料"_s, {{u"定额编号"_s, u"材料编号"_s, u"数量"_s},
                                     {u"BC-201"_s, u"GL0004"_s, 1.02}})
                << sheet(u"机械"_s, {{u"定额编号"_s, u"机械编号"_s, u"台班数量"_s},
                                     {u"BC-201"_s, u"TXJ001"_s, 0.1}});
    const QString file = dir.filePath(u"定额清单.xlsx"_s);
    ASSERT_TRUE(reports::writeWorkbook(book, file).ok());
    // This is the home's copy; its digest shows that --dry-run stores nothing.
    const QString library = home + u"/定额文件/db.qvde"_s;
    const QByteArray before = digest(library);

    CliResult r = cli({u"library"_s, u"import-quotas"_s, file, u"--dry-run"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Rows are numbered as on the sheet, counting the header as row 1: "quota 2" is BC-201, and
    // "machine 2" is the first data row of 机械.
    EXPECT_TRUE(r.out.contains(u"quota 2\tBC-201\tO'Neil 测量\t新增"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"quota 3\tTXL1-001\t改系统子目\t拒绝\t系统定额不能修改"_s));
    // The machine row is reported even though no --machines option names the 机械 sheet.
    EXPECT_TRUE(r.out.contains(u"machine 2\tBC-201\tTXJ001\t新增"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"dry run: nothing was stored"_s));
    EXPECT_EQ(digest(library), before);

    // A trigger refuses the machine row: the quota and material stored before it go too.
    {
        store::Database db(store::FileKind::Library);
        ASSERT_TRUE(db.open(library).ok());
        ASSERT_TRUE(db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON dejxk "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    }
    r = cli({u"library"_s, u"import-quotas"_s, file});
    // Exit code 1 marks a failed store, as opposed to the 2 for refused input.
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(u"导入失败"_s)) << r.err.toStdString();
    // No quota is listed, so the quota and material inserted before the machine row were rolled
    // back with it.
    EXPECT_EQ(cli({u"library"_s, u"list-supplements"_s}).out,
              u"quotas: 0\nmaterials: 0\nmachines: 0\n"_s);
    {
        store::Database db(store::FileKind::Library);
        ASSERT_TRUE(db.open(library).ok());
        ASSERT_TRUE(db.exec(u"DROP TRIGGER refuse"_s));
    }

    // The summary counts new, updated, unchanged and refused: BC-201 is new and TXL1-001 is
    // refused.
    r = cli({u"library"_s, u"import-quotas"_s, file, u"--machines"_s, u"机械"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"定额：新增 1，更新 0，无变化 0，拒绝 1"_s)) << r.out.toStdString();
    // Only the first two lines are compared: the quota count and the BC-201 line.
    EXPECT_EQ(cli({u"library"_s, u"list-supplements"_s}).out.section(u'\n', 0, 1),
              u"quotas: 1\n  BC-201\tO'Neil 测量\t百米\tmaterials 1, machines 1"_s);
    r = cli({u"library"_s, u"import-quotas"_s, file});
    ASSERT_EQ(r.code, 0);
    // The second import finds BC-201 identical and counts it unchanged, and TXL1-001 is refused
    // again.
    EXPECT_TRUE(r.out.contains(u"定额：新增 0，更新 0，无变化 1，拒绝 1"_s)) << r.out.toStdString();

    QFile text(dir.filePath(u"清单.xlsx"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Comma-separated text under an .xlsx name is not a workbook and is refused with 2.
    text.write("编号,名称\n");
    text.close();
    EXPECT_EQ(cli({u"library"_s, u"import-quotas"_s, text.fileName()}).code, 2);
    // --quotas points the quota import at the 材料 sheet, whose header lacks the named columns. The
    // single error message lists both.
    r = cli({u"library"_s, u"import-quotas"_s, file, u"--quotas"_s, u"材料"_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"定额工作表[材料]中没有[名称]、[章节]列"_s)) << r.err.toStdString();
    // --sheet given without a value is refused.
    EXPECT_EQ(cli({u"library"_s, u"import-quotas"_s, file, u"--sheet"_s}).code, 2);
}

} // namespace
