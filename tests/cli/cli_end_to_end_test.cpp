// The command line end to end on the shipped library: a project file made, quota items entered,
// chapters sorted, tables read back. Each changing command works through a working copy and
// leaves none behind.

#include "document/working_copy.h"
#include "store/database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

} // namespace

class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(u"home"_s);
        // The project file sits in the temporary folder beside home rather than inside it, so the
        // ~$ files listed in home by workingCopies are only those the commands make.
        project = dir.filePath(u"光缆工程.qvgc"_s);
    }

    // Each call starts a fresh process with --home pointing at this test's own program folder, so
    // no test reads or writes the user's real one.
    CliRun cli(const QStringList &args)
    {
        QProcess p;
        // Uses the fixture's environment rather than the system one, so a test can drop variables
        // for its own runs only.
        p.setProcessEnvironment(environment);
        // Keeps stderr out of stdout, so the JSON and CSV that callers parse hold nothing but the
        // command's output.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        // EXPECT rather than ASSERT because gtest's ASSERT cannot return from a function with a
        // value; after a timeout the exit code is still read and returned.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QJsonArray rows(const QString &table)
    {
        const CliRun r = cli(
            {u"show"_s, project, u"--project"_s, u"010101"_s, table, u"--format"_s, u"json"_s});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Output that is not valid JSON gives a null document and so an empty array, which shows
        // up as a wrong row count in the caller.
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"rows"_s).toArray();
    }

    QStringList workingCopies() const
    {
        // Working copies are recognised by the ~$ prefix and may be hidden files, so hidden
        // entries are listed too.
        return QDir(home).entryList({u"~$*"_s}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString home;
    QString project;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(CommandLine, MakesAProjectAndEntersQuotaItems)
{
    CliRun r = cli({u"new"_s, project, u"--name"_s, u"某市光缆线路工程"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(QFile::exists(project));
    {
        // The database is closed at the end of this block, before the next CLI run opens the same
        // file.
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        EXPECT_EQ(db.scalar(u"SELECT 项目名称 FROM gcxx WHERE 索引='01'"_s).toString(),
                  u"某市光缆线路工程"_s);
        // The single project comes from the settings dialog in the program; here it is written in.
        EXPECT_TRUE(db.exec(
            u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '直埋光缆', '010101')"_s));
    }

    r = cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL3-901"_s, u"12"_s,
             u"--adjust"_s, u"高原地区(海拔2000m以上)"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL1-001"_s, u"5.5"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Both successful commands must have removed the working copies they made.
    EXPECT_TRUE(workingCopies().isEmpty());

    // Wrong input changes nothing.
    const QByteArray before = [&] {
        // The file is read right away into before, so every refused command below is compared
        // against the same bytes.
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // As checked here, an unknown quota code or adjustment name exits 1, while an unknown project
    // number or missing arguments exit 2.
    EXPECT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"NOPE-1"_s, u"1"_s}).code,
              1);
    EXPECT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL3-901"_s, u"1"_s,
                   u"--adjust"_s, u"没有这种换算"_s})
                  .code,
              1);
    EXPECT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"999999"_s, u"TXL3-901"_s, u"1"_s}).code,
              2);
    EXPECT_EQ(cli({u"add-quota"_s, project}).code, 2);
    QFile after(project);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // A byte-for-byte match shows that no refused command wrote to the file.
    EXPECT_EQ(after.readAll(), before);
    EXPECT_TRUE(workingCopies().isEmpty());

    QJsonArray b3j = rows(u"b3j"_s);
    ASSERT_EQ(b3j.size(), 2);
    const QJsonObject pole = b3j.at(0).toObject();
    EXPECT_EQ(pole.value(u"定额编号"_s).toString(), u"TXL3-901"_s);
    EXPECT_TRUE(pole.value(u"项目名称"_s)
                    .toString()
                    .endsWith(u"{高原地区(海拔2000m以上)[工日*1.13;机械*1.29;]}"_s));
    // 7.458 = 12 × 0.55 × 1.13 and 8.136 = 12 × 0.6 × 1.13, so the settled values carry both the
    // quantity and the adjustment's 工日 factor.
    EXPECT_EQ(pole.value(u"结算技工"_s).toString(), u"7.458"_s);
    EXPECT_EQ(pole.value(u"结算普工"_s).toString(), u"8.136"_s);
    EXPECT_EQ(pole.value(u"系数1"_s).toString(), u"1.13"_s);
    EXPECT_EQ(b3j.at(1).toObject().value(u"序号"_s).toString(), u"2"_s);
    // 3.85 = 5.5 × 0.7; the second item has no adjustment, so its value scales by the quantity
    // alone.
    EXPECT_EQ(b3j.at(1).toObject().value(u"结算技工"_s).toString(), u"3.85"_s);

    // Chapter sorting puts the survey first, under its volume and chapter headings.
    r = cli({u"sort-chapters"_s, project, u"--project"_s, u"010101"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    b3j = rows(u"b3j"_s);
    QStringList order;
    for (const QJsonValue &row : b3j) {
        const QJsonObject o = row.toObject();
        // Heading rows have an empty 定额编号 and carry their code in 定额编号1; marking them with #
        // separates them from quota rows in the expected order.
        order << (o.value(u"定额编号"_s).toString().isEmpty()
                      ? u"#"_s + o.value(u"定额编号1"_s).toString()
                      : o.value(u"定额编号"_s).toString());
    }
    // One volume heading, then each chapter heading directly followed by its own items, with
    // chapter 1 before chapter 3.
    EXPECT_EQ(order, (QStringList{u"#TXL"_s, u"#TXL1"_s, u"TXL1-001"_s, u"#TXL3"_s, u"TXL3-901"_s}));

    // Other formats and tables read the same file.
    r = cli({u"show"_s, project, u"--project"_s, u"010101"_s, u"b3j"_s, u"--format"_s, u"csv"_s});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith(
        u"序号,定额编号,项目名称,单位,数量,单位技工,单位普工,结算技工,结算普工,系数1,系数2,备注,定额编号1,id\n"_s));
    // No item was ever added to b3y, so its JSON rows are empty.
    EXPECT_TRUE(rows(u"b3y"_s).isEmpty());
    r = cli({u"info"_s, project});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(u"010101  直埋光缆"_s)) << r.out.toStdString();
    // A file that does not exist exits 1, unlike an unknown project number in an existing file,
    // which exits 2.
    EXPECT_EQ(cli({u"show"_s, dir.filePath(u"没有.qvgc"_s), u"--project"_s, u"010101"_s, u"b3j"_s})
                  .code,
              1);
}

TEST_F(CommandLine, ShellRoutinesAndProgramFolder)
{
    CliRun r = cli({u"dxje"_s, u"123456789"_s});
    // The expected text is 123456789 written out in capital Chinese numerals, ending in 元.
    EXPECT_EQ(r.out.trimmed(), u"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元"_s);
    r = cli({u"init-home"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"library edition: \"\""_s)) << r.out.toStdString();
    // init-home creates the library file under 定额文件 inside the given home.
    EXPECT_TRUE(QFile::exists(home + u"/定额文件/db.qvde"_s));
    EXPECT_EQ(cli({u"no-such-command"_s}).code, 2);
    EXPECT_EQ(cli({u"--help"_s}).code, 0);
}

// Without a session's runtime folder (root shells, CI, containers) a clean run prints nothing
// but its own output, whether the command draws (a GUI application) or not.
TEST_F(CommandLine, PrintsNoPlatformNoiseWithoutARuntimeFolder)
{
    // Only this fixture's copy of the environment changes, so later tests still get the variable.
    environment.remove(u"XDG_RUNTIME_DIR"_s);
    ASSERT_EQ(cli({u"new"_s, project}).code, 0);
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        EXPECT_TRUE(db.exec(
            u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '直埋光缆', '010101')"_s));
    }
    const QList<QStringList> commands{
        {u"init-home"_s},
        {u"info"_s, project},
        {u"report"_s, project, u"--project"_s, u"010101"_s, u"--list"_s},
    };
    for (const QStringList &args : commands) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 0) << args.join(u' ').toStdString() << r.err.toStdString();
        // Any platform warning printed by the process would land in stderr, which must stay empty.
        EXPECT_TRUE(r.err.isEmpty())
            << args.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
}

// Bad input is refused before anything is touched, and a working copy the command did not make
// (a crash's) is never deleted, whether the command fails or succeeds.
TEST_F(CommandLine, RefusesBadInputAndKeepsCopiesItDidNotMake)
{
    ASSERT_EQ(cli({u"new"_s, project}).code, 0);
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        EXPECT_TRUE(db.exec(
            u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '直埋光缆', '010101')"_s));
    }
    const auto bytes = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // Covered here: a non-numeric quantity, a malformed project number, an unknown project number
    // in add-quota, sort-chapters and show, and an unknown table name. Each must exit 2 with a
    // message.
    const QList<QStringList> refused{
        {u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL3-901"_s, u"abc"_s},
        {u"add-quota"_s, project, u"--project"_s, u"01a"_s, u"TXL3-901"_s, u"1"_s},
        {u"add-quota"_s, project, u"--project"_s, u"999999"_s, u"TXL3-901"_s, u"1"_s},
        {u"sort-chapters"_s, project, u"--project"_s, u"999999"_s},
        {u"show"_s, project, u"--project"_s, u"010101"_s, u"b9"_s},
        {u"show"_s, project, u"--project"_s, u"999999"_s, u"b3j"_s},
    };
    for (const QStringList &args : refused) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(workingCopies().isEmpty());

    // A crash left the working copy with an edit.
    const QString copy = document::workingCopyPath(store::ProgramFolder(home), project);
    ASSERT_TRUE(document::makeWorkingCopy(project, copy).ok());
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(copy).ok());
        EXPECT_TRUE(
            db.exec(u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', '崩溃前的修改')"_s));
    }
    // This command fails, and the copy it did not make must still exist afterwards.
    EXPECT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"NOPE-1"_s, u"1"_s}).code,
              1);
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(bytes(), before);

    const CliRun r = cli(
        {u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL3-901"_s, u"1"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The successful command reports the path it saved to.
    EXPECT_TRUE(r.out.contains(u"saved "_s + project)) << r.out.toStdString();
    // The output must not include the 是否保存 question, so no confirmation is asked.
    EXPECT_FALSE(r.err.contains(u"是否保存"_s)) << r.err.toStdString();
    // Even after a successful save, the copy left by the crash is kept.
    EXPECT_TRUE(QFile::exists(copy));
    const QJsonArray b3j = rows(u"b3j"_s);
    EXPECT_EQ(b3j.size(), 2);
}

// add-material picks a library material into table four after its last row and types its
// quantity into 数量 as the grid does: 合计 and the table of its source follow. A material the
// single project has already, an unknown code or a quantity that is not a number change nothing.
TEST_F(CommandLine, EntersLibraryMaterialsWithTheirQuantities)
{
    ASSERT_EQ(cli({u"new"_s, project}).code, 0);
    // --new-single creates project 010101 and --set stores the C5 value; the material commands
    // below need both.
    CliRun r = cli({u"settings"_s, project, u"--new-single"_s, u"010101"_s, u"直埋光缆"_s,
                    u"--set"_s, u"C5=通信线路工程"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const auto &[code, quantity] :
         {std::pair{u"GL0004"_s, u"250"_s}, std::pair{u"SB0313"_s, u"2"_s}}) {
        r = cli({u"add-material"_s, project, u"--project"_s, u"010101"_s, code, quantity});
        ASSERT_EQ(r.code, 0) << code.toStdString() << r.err.toStdString();
    }
    // When no row has the code, an empty object is returned, so the value checks fail on empty
    // strings rather than crashing.
    const auto find = [](const QJsonArray &table, const QString &code) {
        for (const QJsonValue &row : table) {
            if (row.toObject().value(u"材料编号"_s).toString() == code)
                return row.toObject();
        }
        return QJsonObject();
    };
    const QJsonArray b4 = rows(u"b4"_s);
    ASSERT_EQ(b4.size(), 2);
    // In the order entered, each after the last row.
    EXPECT_EQ(b4.at(0).toObject().value(u"材料编号"_s).toString(), u"GL0004"_s);
    EXPECT_EQ(b4.at(1).toObject().value(u"材料编号"_s).toString(), u"SB0313"_s);
    struct Expected
    {
        QString code, source, table, quantity, amount;
    };
    // Amounts are the quantity times the unit price: 375 / 250 = 1.5 and 360000 / 2 = 180000. Each
    // material is checked in the b4 summary and in the table its source sends it to.
    for (const Expected &e :
         {Expected{u"GL0004"_s, u"自购主材"_s, u"B4J"_s, u"250"_s, u"375"_s},
          Expected{u"SB0313"_s, u"需要安装设备"_s, u"B4J_XY"_s, u"2"_s, u"360000"_s}}) {
        const QJsonObject summary = find(b4, e.code);
        EXPECT_EQ(summary.value(u"数量"_s).toString(), e.quantity) << e.code.toStdString();
        EXPECT_EQ(summary.value(u"合计"_s).toString(), e.amount) << e.code.toStdString();
        EXPECT_EQ(summary.value(u"材料来源"_s).toString(), e.source) << e.code.toStdString();
        const QJsonObject line = find(rows(e.table), e.code);
        EXPECT_EQ(line.value(u"数量"_s).toString(), e.quantity) << e.table.toStdString();
        EXPECT_EQ(line.value(u"合计"_s).toString(), e.amount) << e.table.toStdString();
    }

    const auto bytes = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // As checked here, a material already in the single project and an unknown code exit 1, while
    // a non-numeric quantity exits 2.
    const QList<std::pair<QStringList, int>> refused{
        {{u"GL0004"_s, u"3"_s}, 1},
        {{u"NOPE-1"_s, u"3"_s}, 1},
        {{u"GL0004B1"_s, u"abc"_s}, 2},
    };
    for (const auto &[args, code] : refused) {
        r = cli(QStringList{u"add-material"_s, project, u"--project"_s, u"010101"_s} + args);
        EXPECT_EQ(r.code, code) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(workingCopies().isEmpty());
}

// A 项目编号 is any text the user typed: the commands take P1 and a new single project A-1 as they
// take 010101; an unknown number exits 2 naming it, blank or control characters are refused
// before the file is opened.
TEST_F(CommandLine, ProjectNumbersAreText)
{
    ASSERT_EQ(cli({u"new"_s, project}).code, 0);
    CliRun r = cli({u"settings"_s, project, u"--new-single"_s, u"A-1"_s, u"直埋光缆"_s, u"--set"_s,
                    u"C5=通信线路工程"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        // Both gcxx and xtbl are renamed from A-1 to P1, so no row is left naming the old number.
        ASSERT_TRUE(db.exec(u"UPDATE gcxx SET 项目编号='P1' WHERE 项目编号='A-1'"_s));
        ASSERT_TRUE(db.exec(u"UPDATE xtbl SET 项目编号='P1' WHERE 项目编号='A-1'"_s));
    }
    r = cli({u"add-quota"_s, project, u"--project"_s, u"P1"_s, u"TXL3-901"_s, u"2"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({u"recalc"_s, project, u"--project"_s, u"P1"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({u"show"_s, project, u"--project"_s, u"P1"_s, u"b3j"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"TXL3-901"_s)) << r.out.toStdString();

    // An unknown but well-formed number exits 2, and the message must name that number.
    r = cli({u"show"_s, project, u"--project"_s, u"Q7"_s, u"b3j"_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"Q7"_s)) << r.err.toStdString();
    // A lone blank and a number with a tab in it are refused with exit 2 by both show and
    // settings.
    for (const QString &bad : {u" "_s, u"P\t1"_s}) {
        r = cli({u"show"_s, project, u"--project"_s, bad, u"b3j"_s});
        EXPECT_EQ(r.code, 2) << bad.toStdString();
        r = cli({u"settings"_s, project, u"--new-single"_s, bad, u"又一个"_s});
        EXPECT_EQ(r.code, 2) << bad.toStdString();
    }
    // The refused commands must leave no working copy behind, and neither must the successful
    // ones.
    EXPECT_TRUE(workingCopies().isEmpty());
}
