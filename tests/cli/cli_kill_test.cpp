// Changing commands killed at random moments on a large project file. Whatever happens to the
// working copy afterwards (used again, cleaned up, deleted by hand without its journal, or
// recovered), the user's file stays whole and holds a consistent state: never rows of one state
// mixed into another.

#include "document/working_copy.h"
#include "base/scripted_prompt.h"
#include "store/database.h"
#include "store/transaction.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

constexpr int bigRows = 20000;
const QStringList codes{u"TXL1-001"_s, u"TXL1-002"_s, u"TXL2-001"_s, u"TXL3-901"_s};

// What the test reads back from a project file.
struct State
{
    bool whole = false;
    int quotaRows = 0;    // rows with a quota number (the big rows and those the commands add)
    QString inconsistent; // the first row whose fields do not belong together, if any
};

State readState(const QString &path)
{
    State s;
    s.whole = store::isValidDatabaseFile(path);
    if (!s.whole)
        return s;
    store::Database db(store::FileKind::Project);
    if (!db.open(path, store::Database::OpenMode::ReadOnly)) {
        s.whole = false;
        return s;
    }
    s.quotaRows = db.scalar(u"SELECT count(*) FROM b3j WHERE subsort=1 AND mainsort=0"_s).toInt();
    // Every big row still carries its own number in its name, quantity and quota; a row of
    // another state played into the file breaks this.
    QSqlQuery q = db.query(u"SELECT 项目名称, 数量, 定额编号1 FROM b3j WHERE 项目名称 LIKE '行%'"_s);
    int big = 0;
    while (q.next()) {
        ++big;
        const int n = q.value(0).toString().mid(1).toInt();
        if (q.value(1).toInt() != n || q.value(2).toString() != codes.at(n % codes.size())) {
            s.inconsistent = q.value(0).toString();
            break;
        }
    }
    if (s.inconsistent.isEmpty() && big != bigRows)
        s.inconsistent = u"%1 of %2 numbered rows"_s.arg(big).arg(bigRows);
    // The rows the commands added are whole quota items.
    if (s.inconsistent.isEmpty()
        && db.scalar(u"SELECT count(*) FROM b3j WHERE mainsort=0 AND 项目名称 NOT LIKE '行%' "
                     "AND (定额编号1<>'TXL1-001' OR 数量<>1)"_s)
                   .toInt()
               > 0) {
        s.inconsistent = u"an added row"_s;
    }
    return s;
}

} // namespace

// One run: a big project in the project folder, then killed commands each followed by one way
// of dealing with the leftover working copy and by a command that must succeed.
class KilledCommands : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(u"home"_s);
        ASSERT_EQ(run({u"init-home"_s}).exitCode(), 0);
        folder = store::ProgramFolder(home);
        project = folder.projectsFolder() + u"/大工程.qvgc"_s;
        ASSERT_EQ(run({u"new"_s, project}).exitCode(), 0);
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        store::Transaction tx(db);
        db.run(
            u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '光缆线路', '010101')"_s);
        for (int n = 1; n <= bigRows; ++n) {
            const QString code = codes.at(n % codes.size());
            db.run(u"INSERT INTO b3j (项目编号, 序号, sort, 定额编号, 定额编号1, 项目名称, 数量, 章号, 结算技工) "
                   "VALUES ('010101', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {QString::number(n), n, code, code, u"行%1"_s.arg(n), n, code.left(4), 0.5});
        }
        ASSERT_TRUE(tx.commit());
    }

    QStringList command(int i) const
    {
        if (i % 3 == 2)
            return {u"sort-chapters"_s, project, u"--project"_s, u"010101"_s};
        return {u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL1-001"_s, u"1"_s};
    }

    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        return p;
    }

    QProcess &run(const QStringList &args)
    {
        finished.reset(start(args));
        EXPECT_TRUE(finished->waitForFinished(120000));
        return *finished;
    }

    QTemporaryDir dir;
    QString home;
    store::ProgramFolder folder;
    QString project;
    std::unique_ptr<QProcess> finished;
};

TEST_P(KilledCommands, LeaveTheFileWholeAndConsistent)
{
    const QString copy = document::workingCopyPath(folder, project);
    const quint32 seed = test::testSeed();
    SCOPED_TRACE("TELVANTA_TEST_SEED=" + std::to_string(seed));
    QRandomGenerator rng(seed);
    State state = readState(project);
    ASSERT_TRUE(state.whole);
    ASSERT_TRUE(state.inconsistent.isEmpty()) << state.inconsistent.toStdString();

    // How long a command takes here, to kill the next ones anywhere in their run.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(run(command(0)).exitCode(), 0);
    const int duration = int(timer.elapsed());
    state = readState(project);
    ASSERT_EQ(state.quotaRows, bigRows + 1);

    const int kills = 10;
    int leftoverCopies = 0;
    for (int i = 0; i < kills; ++i) {
        const int way = (GetParam() + i) % 4;
        const int before = state.quotaRows;
        std::unique_ptr<QProcess> victim(start(command(i)));
        ASSERT_TRUE(victim->waitForStarted());
        // The command is at work once it holds the working copy's lock; it is killed at a random
        // moment of the time such a command takes, however busy the machine is.
        const QString lock = document::WorkingCopyLock::lockPath(copy);
        QElapsedTimer waiting;
        waiting.start();
        while (!QFile::exists(lock) && victim->state() == QProcess::Running
               && waiting.elapsed() < 60000)
            QThread::msleep(2);
        QThread::msleep(rng.bounded(duration + 1));
        victim->kill();
        victim->waitForFinished();

        state = readState(project);
        ASSERT_TRUE(state.whole) << "kill " << i;
        ASSERT_TRUE(state.inconsistent.isEmpty())
            << "kill " << i << ": " << state.inconsistent.toStdString();
        ASSERT_GE(state.quotaRows, before) << "kill " << i;
        ASSERT_LE(state.quotaRows, before + 1) << "kill " << i;

        if (QFile::exists(copy))
            ++leftoverCopies;
        switch (way) {
        case 0: // the next command finds the leftover copy and goes on with it
            break;
        case 1: // the copy is thrown away with its side files
            document::removeWorkingCopy(copy);
            break;
        case 2: // the user deletes the copy by hand and leaves its journal
            QFile::remove(copy);
            break;
        case 3: { // the user accepts the recovery
            ScriptedPrompt yes;
            yes.defaultYes = true;
            document::recoverWorkingCopies(folder, yes);
            EXPECT_FALSE(QFile::exists(copy));
            break;
        }
        }
        state = readState(project);
        ASSERT_TRUE(state.whole) << "kill " << i << " way " << way;
        ASSERT_TRUE(state.inconsistent.isEmpty()) << "kill " << i << " way " << way;

        const int afterKill = state.quotaRows;
        QProcess &next = run(command(i + 1));
        ASSERT_EQ(next.exitCode(), 0) << "kill " << i << " way " << way;
        state = readState(project);
        ASSERT_TRUE(state.whole) << "after kill " << i << " way " << way;
        ASSERT_TRUE(state.inconsistent.isEmpty())
            << "after kill " << i << " way " << way << ": " << state.inconsistent.toStdString();
        // The next command adds its row to what was saved, or to what the reused copy held.
        const int added = (i + 1) % 3 == 2 ? 0 : 1;
        ASSERT_GE(state.quotaRows, afterKill + added) << "after kill " << i << " way " << way;
        ASSERT_LE(state.quotaRows, afterKill + added + (way == 0 ? 1 : 0))
            << "after kill " << i << " way " << way;
    }
    // The kills really hit commands at work: some left their working copy behind.
    EXPECT_GT(leftoverCopies, 0);
}

// Named after the way of dealing with the leftover copy that the run starts with.
std::string startingWay(const ::testing::TestParamInfo<int> &info)
{
    static const char *const ways[] = {"Reuse", "Discard", "DeleteByHand", "Recover"};
    return std::string("From") + ways[info.param % 4] + (info.param >= 4 ? "Again" : "");
}

// Five runs of ten kills, each run starting at another of the four ways.
INSTANTIATE_TEST_SUITE_P(FiftyKills, KilledCommands, ::testing::Range(0, 5), startingWay);

// A rollback journal taken from an earlier state of the file, lying where the working copy will
// be made, is never played into the new copy.
TEST(StaleJournal, IsNotPlayedIntoANewWorkingCopy)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(u"home"_s);
    const auto cli = [&](const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    const QString project = dir.filePath(u"日志.qvgc"_s);
    ASSERT_EQ(cli({u"new"_s, project}), 0);
    const auto fill = [&](const QString &text) {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        store::Transaction tx(db);
        db.run(u"DELETE FROM b3j"_s);
        for (int n = 1; n <= 3000; ++n) {
            db.run(u"INSERT INTO b3j (项目编号, 项目名称, 数量, sort) VALUES ('010101', ?, ?, ?)"_s,
                   {QString(text + QString::number(n)), n, n});
        }
        ASSERT_TRUE(tx.commit());
    };
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        ASSERT_TRUE(db.exec(
            u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '光缆', '010101')"_s));
    }
    fill(u"旧"_s);

    // A journal written while the file held the old rows: a transaction that had to spill its
    // changes to the file, caught before it ended.
    QByteArray journal;
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(project).ok());
        ASSERT_TRUE(db.exec(u"PRAGMA cache_size=5"_s));
        store::Transaction tx(db);
        db.run(u"UPDATE b3j SET 项目名称='改'||id"_s);
        QFile f(project + u"-journal"_s);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        journal = f.readAll();
        ASSERT_GT(journal.size(), 512);
    }
    // The file moves on to a new state, and the old journal is left where the copy will be.
    fill(u"新"_s);
    const QString copy = document::workingCopyPath(store::ProgramFolder(home), project);
    QFile planted(copy + u"-journal"_s);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(journal);
    planted.close();
    ASSERT_FALSE(QFile::exists(copy));

    ASSERT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL1-001"_s, u"2"_s}), 0);
    ASSERT_TRUE(store::isValidDatabaseFile(project));
    store::Database db(store::FileKind::Project);
    ASSERT_TRUE(db.open(project, store::Database::OpenMode::ReadOnly).ok());
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM b3j WHERE 项目名称='新'||CAST(数量 AS INTEGER)"_s)
                  .toInt(),
              3000);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM b3j WHERE 定额编号1='TXL1-001'"_s).toInt(), 1);
    EXPECT_FALSE(QFile::exists(copy + u"-journal"_s));
}
