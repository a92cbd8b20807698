// 造价计算 from the command line: recalc saves through the program's lifecycle, totals and show
// read back what it computed, and a recalc killed on its way leaves the user's file whole.

#include "store/database.h"
#include "store/transaction.h"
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

// One finished run: the exit code and both output streams decoded as UTF-8.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// The whole file as bytes, or an empty array if it cannot be opened. It is used to show a file is
// byte-for-byte unchanged.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test gets a project made by `new` and then filled directly through store::Database, so
// recalc starts from known rows.
class RecalcCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(u"home"_s);
        project = dir.filePath(u"工程.qvgc"_s);
        ASSERT_EQ(cli({u"new"_s, project}).code, 0);
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        // All seed rows go in one transaction, and the ASSERT on commit stops the test if they
        // could not be stored.
        store::Transaction tx(db);
        // Two single projects, each with table two's first line and table one's lines.
        for (const QString &number : {u"010101"_s, u"010102"_s}) {
            // The B2 formula 机械费+国内主材+技工总工日×48 is what ComputesSavesAndReadsBack checks the
            // construction total against.
            db.run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES (?, ?, ?)"_s,
                   {number, QString(u"单项"_s + number), number});
            db.run(u"INSERT INTO B2 (项目编号, sort, 费用名称, 依据和算法, OPTION, subsort) VALUES "
                   "(?, 1, '建筑安装工程费', '机械费+国内主材+技工总工日×48', 0, 1)"_s,
                   {number});
            // Two rows go in per project, so the number is bound to both placeholders. This gives
            // the two b1 rows the test later expects.
            db.run(u"INSERT INTO B1 (项目编号, sort, 表编号, 工程或费用名称, RecType, subsort, auto) VALUES "
                   "(?, 1, 'B2', '建筑安装工程费', 0, 4, 1), (?, 2, '', '总计', 4, 0, 1)"_s,
                   {number, number});
        }
        // The generated total lines of tables three and four that loading reads the totals from.
        db.run(u"INSERT INTO b3j (项目编号, 项目名称, mainsort, subsort) VALUES "
               "('010101', '小计', 1, 2), ('010101', '合计', 2, 3), ('010101', '总计', 3, 4)"_s);
        db.run(u"INSERT INTO b3y (项目编号, 项目名称, subsort) VALUES ('010101', '总计', 6)"_s);
        db.run(u"INSERT INTO yfset (项目编号, 费用名称, 费率, 材料类别, 来源, subsort, 是否) VALUES "
               "('010101', '总计', 1, '小计', '自购主材', 7, 1)"_s);
        ASSERT_TRUE(tx.commit());
    }

    // Same as the library test's runner, but with 120 s allowed because recalc can be slow.
    CliRun cli(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Output that is not valid JSON yields an empty object, so later value lookups read 0.
    QJsonObject totals(const QString &number)
    {
        const CliRun r = cli(
            {u"totals"_s, project, u"--project"_s, number, u"--format"_s, u"json"_s});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // Lists the files in home whose names begin with "~$", hidden ones included. After a finished
    // recalc the test expects none.
    QStringList workingCopies() const
    {
        return QDir(home).entryList({u"~$*"_s}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString home;
    QString project;
};

TEST_F(RecalcCommand, ComputesSavesAndReadsBack)
{
    // Quota TXL2-006 with quantity 3 gives 010101 machines, materials and skilled days that are
    // greater than zero.
    CliRun r = cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL2-006"_s, u"3"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    // Wrong arguments and unknown single projects change nothing.
    const QByteArray before = bytes(project);
    // Each of these is refused: recalc without --project or --all, both options together, an
    // unknown number, a malformed number, totals for an unknown number, and an unsupported format.
    // The byte comparison shows none of them wrote.
    EXPECT_EQ(cli({u"recalc"_s, project}).code, 2);
    EXPECT_EQ(cli({u"recalc"_s, project, u"--all"_s, u"--project"_s, u"010101"_s}).code, 2);
    EXPECT_EQ(cli({u"recalc"_s, project, u"--project"_s, u"999999"_s}).code, 2);
    EXPECT_EQ(cli({u"recalc"_s, project, u"--project"_s, u"01x"_s}).code, 2);
    EXPECT_EQ(cli({u"totals"_s, project, u"--project"_s, u"999999"_s}).code, 2);
    EXPECT_EQ(cli({u"totals"_s, project, u"--project"_s, u"010101"_s, u"--format"_s, u"xml"_s}).code,
              2);
    EXPECT_EQ(bytes(project), before);

    r = cli({u"recalc"_s, project, u"--project"_s, u"010101"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // recalc's last line is "number<TAB>total", split into its two fields.
    const QStringList printed = r.out.trimmed().split(u'\n').constLast().split(u'\t');
    ASSERT_EQ(printed.size(), 2) << r.out.toStdString();
    EXPECT_EQ(printed.at(0), u"010101"_s);
    EXPECT_TRUE(workingCopies().isEmpty());

    // What totals reads from the saved file is what recalc printed and what table one shows.
    const QJsonObject t = totals(u"010101"_s);
    const QJsonArray slots = t.value(u"slots"_s).toArray();
    // The slot positions are fixed: 0 skilled days, 2 machines, 3 materials, 12 construction. For
    // example, machines 100, materials 200 and 2.5 skilled days give 100+200+2.5×48 = 420.
    ASSERT_EQ(slots.size(), 23);
    EXPECT_EQ(slots.at(15).toObject().value(u"name"_s).toString(), u"引进需要安装设备"_s);
    const double construction = slots.at(12).toObject().value(u"value"_s).toDouble();
    const double machines = slots.at(2).toObject().value(u"value"_s).toDouble();
    const double materials = slots.at(3).toObject().value(u"value"_s).toDouble();
    const double skilledDays = slots.at(0).toObject().value(u"value"_s).toDouble();
    EXPECT_GT(machines, 0);
    EXPECT_GT(materials, 0);
    EXPECT_GT(skilledDays, 0);
    EXPECT_NEAR(construction, machines + materials + skilledDays * 48, 0.01);
    EXPECT_DOUBLE_EQ(t.value(u"表一总计"_s).toDouble(), construction);
    // The printed total is the construction slot with two decimals, so 420 prints as "420.00".
    EXPECT_EQ(QString::number(construction, 'f', 2), printed.at(1));

    // show covers every table of the five as its view shows it.
    for (const QString &table :
         {u"b1"_s, u"B2"_s, u"b3j"_s, u"b3y"_s, u"b3b"_s, u"b4"_s, u"B4J"_s, u"B4J_JL"_s,
          u"B4J_XY"_s, u"B4J_BX"_s, u"B4Y_ZC"_s, u"B4Y"_s, u"B4Y_BX"_s, u"B5J"_s, u"B5Y"_s}) {
        r = cli({u"show"_s, project, u"--project"_s, u"010101"_s, table, u"--format"_s, u"json"_s});
        ASSERT_EQ(r.code, 0) << table.toStdString();
        const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(shown.value(u"table"_s).toString().compare(table, Qt::CaseInsensitive), 0)
            << table.toStdString();
    }
    r = cli({u"show"_s, project, u"--project"_s, u"010101"_s, u"b1"_s, u"--format"_s, u"json"_s});
    const QJsonArray b1 = QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"rows"_s).toArray();
    ASSERT_EQ(b1.size(), 2);
    // show gives 总价值_人民币 as a string, so it is converted to a number before comparing.
    EXPECT_EQ(b1.at(1).toObject().value(u"总价值_人民币"_s).toString().toDouble(), construction);

    // Every single project at once: one line each, in tree order.
    r = cli({u"recalc"_s, project, u"--all"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Only the tail is checked. 010102 has no quotas and prints 0.00, after 010101's unchanged
    // total.
    EXPECT_TRUE(r.out.endsWith(u"\n010101\t"_s + printed.at(1) + u"\n010102\t0.00\n"_s))
        << r.out.toStdString();
}

// A recalc killed while it computes leaves the user's file whole: as it was, or (when the kill
// came after the save) fully recalculated; the next recalc gives the same figures.
TEST_F(RecalcCommand, KilledRecalcLeavesTheFileWhole)
{
    {
        // 3000 b3j rows, each with two hlb rows, make the computation long enough to be killed
        // partway through.
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        store::Transaction tx(db);
        for (int n = 1; n <= 3000; ++n) {
            // The new row's id becomes bh in its hlb rows. Quantities cycle through 1 to 7, and
            // material numbers through M0 to M49.
            const std::optional<qint64> id = db.insert(
                u"INSERT INTO b3j (项目编号, 序号, sort, 定额编号, 定额编号1, 项目名称, 数量, 单位技工, "
                "结算技工, 章号) VALUES ('010101', ?, ?, 'TXL3-901', 'TXL3-901', ?, ?, 1, ?, 'TXL3')"_s,
                {QString::number(n), n, u"行%1"_s.arg(n), n % 7 + 1, n % 7 + 1});
            ASSERT_TRUE(id);
            db.run(u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 单价, 数量, 系数, 类别, 来源, 输出) VALUES "
                   "(?, '010101', ?, '材料', 3, 1.5, 1, '钢材及其它', '自购主材', 0), "
                   "(?, '010101', 'J1', '机械', 200, 0.1, 1, '机械费', '', 1)"_s,
                   {*id, u"M%1"_s.arg(n % 50), *id});
        }
        ASSERT_TRUE(tx.commit());
    }
    const QByteArray before = bytes(project);

    QProcess victim;
    // Merged channels let the progress message be read whichever stream it is written to.
    victim.setProcessChannelMode(QProcess::MergedChannels);
    victim.start(QStringLiteral(TELVANTA_CLI),
                 {u"--home"_s, home, u"recalc"_s, project, u"--project"_s, u"010101"_s});
    ASSERT_TRUE(victim.waitForStarted());
    QByteArray err;
    // Read until 造价计算 appears, or until 60 s pass with no output. The kill then lands while the
    // computation runs.
    while (!err.contains("造价计算") && victim.waitForReadyRead(60000))
        err += victim.readAll();
    ASSERT_TRUE(err.contains("造价计算")) << err.toStdString();
    victim.kill();
    victim.waitForFinished();

    // Whatever point the kill reached, the file must still open as a database.
    ASSERT_TRUE(store::isValidDatabaseFile(project));
    const QByteArray after = bytes(project);
    // The total is read from the file as the kill left it, before any new recalc.
    const double killedTotal = totals(u"010101"_s).value(u"表一总计"_s).toDouble();

    const CliRun r = cli({u"recalc"_s, project, u"--project"_s, u"010101"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const double total = totals(u"010101"_s).value(u"表一总计"_s).toDouble();
    EXPECT_GT(total, 0);
    // An unchanged file still holds the seeded project, which was never computed, so its total
    // reads 0.
    if (after != before) // the kill came after the save: the file holds the complete result
        EXPECT_DOUBLE_EQ(killedTotal, total);
    else
        EXPECT_DOUBLE_EQ(killedTotal, 0);
}
