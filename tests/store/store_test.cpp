/*
 * Store-layer tests run against real SQLite files, each made fresh in a temporary directory. Every
 * test creates an empty file of a given kind with createEmptyFile, opens it through a Database of
 * the same FileKind, and then checks one behaviour: the schema, column defaults, name checks and
 * bound values, transactions (including nested ones), insert ids, snapshots that replace a target
 * file, refusal of non-database files, the shipped template, and kept statements with temporary
 * tables. Transaction objects wrap a Database and roll back on destruction unless commit()
 * succeeded, and several tests depend on that order.
 */
#include "store/data_files.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/transaction.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::store;

TEST(Store, EveryKindCreatesAnOpenableFileWithItsTables)
{
    QTemporaryDir dir;
    // Each kind is paired with a file name whose extension fits it.
    const std::pair<FileKind, QString> kinds[] = {
        {FileKind::Project, u"p.qvgc"_s},    {FileKind::Library, u"db.qvde"_s},
        {FileKind::Settings, u"qvsd.sys"_s}, {FileKind::PriceFile, u"p.qvjg"_s},
        {FileKind::SurveyFee, u"dl.sjk"_s},  {FileKind::TemplateSettings, u"模板设置.qvst"_s},
    };
    for (const auto &[kind, name] : kinds) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(createEmptyFile(kind, path).ok()) << name.toStdString();
        Database db(kind);
        ASSERT_TRUE(db.open(path).ok());
        for (const Table &t : tables(kind)) {
            EXPECT_TRUE(db.hasTable(t.name)) << t.name.toStdString();
            // Table names are checked lower-cased and column names upper-cased, so the lookups
            // must ignore case.
            for (const Column &c : t.columns)
                EXPECT_TRUE(db.hasColumn(t.name.toLower(), c.name.toUpper()))
                    << c.name.toStdString();
        }
        EXPECT_TRUE(db.integrityOk());
    }
    // A table file holds the one table its extension names.
    for (const auto &[ext, table] :
         {std::pair{u"qvb1"_s, u"B1"_s}, {u"qvb2"_s, u"B2"_s}, {u"qvb5"_s, u"B5J"_s}}) {
        // The extension chooses the one table: qvb1 gives B1, qvb2 gives B2 and qvb5 gives B5J.
        // The count leaves out SQLite's internal tables.
        const QString path = dir.filePath(u"表."_s + ext);
        ASSERT_TRUE(createEmptyFile(FileKind::TableFile, path).ok());
        Database db(FileKind::TableFile);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_TRUE(db.hasTable(table));
        EXPECT_EQ(
            db.scalar(
                  u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"_s)
                .toInt(),
            1);
    }
}

// Defaults matter to every computation: subsort 1, mainsort 0, hlb's 输出/单价/备注, counters.
TEST(Store, ProjectDefaultsAndCaseInsensitiveNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());

    // insert returns the new row's id. The second statement uses other letter cases for the
    // keywords and the table, and gets first + 1.
    const std::optional<qint64>
        added = db.insert(u"INSERT INTO b3j (项目编号, 项目名称) VALUES (?, ?)"_s,
                          {u"010101"_s, u"敷设光缆"_s});
    ASSERT_TRUE(added);
    const qint64 first = *added;
    EXPECT_EQ(db.insert(u"insert into B3J (项目编号) values (?)"_s, {u"010101"_s}), first + 1);
    // Unset columns take their defaults: SUBSORT 1, mainsort 0 and AUTO 0.
    QSqlQuery q = db.query(u"SELECT SUBSORT, mainsort, AUTO FROM b3J WHERE id=?"_s, {first});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 1.0);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toInt(), 0);

    // hlb defaults: 输出 1, 单价 0, 备注 an empty string rather than NULL, and 系数 1.
    ASSERT_TRUE(db.exec(u"INSERT INTO hlb (bh, 材料编号) VALUES (?, ?)"_s, {first, u"GL001"_s}));
    q = db.query(u"SELECT 输出, 单价, 备注, 系数, 数量 FROM HLB"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toDouble(), 0.0);
    EXPECT_EQ(q.value(2).toString(), u""_s);
    EXPECT_FALSE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toDouble(), 1.0);

    // b4j, B4j and B4J name one table; column names match in any case.
    EXPECT_EQ(db.table(u"b4j"), u"\"B4J\""_s);
    EXPECT_EQ(db.column(u"B4j", u"type"), u"\"TYPE\""_s);
    EXPECT_TRUE(db.exec(u"INSERT INTO b4j (名称, type, source) VALUES (?, ?, ?)"_s,
                        {u"光缆"_s, u"光缆"_s, u"自购主材"_s}));
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM B4J"_s).toInt(), 1);
}

TEST(Store, NamesFromDataAreCheckedAndValuesBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());

    // Names that are not in the schema give an empty result, even when they carry SQL text, and
    // sqlite_master is refused too. b2 existing afterwards shows nothing was run.
    EXPECT_TRUE(db.table(u"b1; DROP TABLE b2").isEmpty());
    EXPECT_TRUE(db.column(u"b1", u"x\" OR 1=1 --").isEmpty());
    EXPECT_TRUE(db.table(u"sqlite_master").isEmpty());

    // A text with apostrophes is stored and read back unchanged.
    const QString name = u"O'Brien's 'quoted' 名称 ''"_s;
    ASSERT_TRUE(db.exec(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES (?, ?, ?)"_s,
                        {u"01"_s, name, u"01"_s}));
    EXPECT_EQ(db.scalar(u"SELECT 项目名称 FROM gcxx WHERE 项目名称=?"_s, {name}).toString(), name);
    EXPECT_TRUE(db.hasTable(u"b2"));

    // A failing statement is reported, and the next one still runs.
    EXPECT_FALSE(db.exec(u"UPDATE no_such_table SET x=1"_s));
    EXPECT_TRUE(db.exec(u"UPDATE gcxx SET 造价=?"_s, {12.5}));
}

TEST(Store, TransactionRollsBackUnlessCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());
    {
        // The Transaction is destroyed without commit, so its insert is rolled back.
        Transaction tx(db);
        EXPECT_TRUE(db.exec(u"INSERT INTO xtxx (mc, nr) VALUES ('a', 'b')"_s));
    }
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM xtxx"_s).toInt(), 0);
    {
        Transaction tx(db);
        EXPECT_TRUE(db.exec(u"INSERT INTO xtxx (mc, nr) VALUES ('a', 'b')"_s));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM xtxx"_s).toInt(), 1);
}

TEST(Store, SnapshotIsConsistentAndReplacesTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.qvgc"_s);
    const QString target = dir.filePath(u"用户.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    // The target starts as non-database bytes that the snapshot must replace.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a database");
    old.close();

    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());
    // This transaction is committed, so the 版本 row is part of the snapshot.
    Transaction tx(db);
    EXPECT_TRUE(db.exec(u"INSERT INTO xtxx (mc, nr) VALUES ('版本', '5')"_s));
    ASSERT_TRUE(tx.commit());
    {
        // An open, uncommitted transaction is not part of the snapshot.
        Transaction pending(db);
        EXPECT_TRUE(db.exec(u"INSERT INTO xtxx (mc, nr) VALUES ('x', 'y')"_s));
        ASSERT_TRUE(db.snapshotTo(target).ok());
    }
    EXPECT_TRUE(isValidDatabaseFile(target));
    Database copy(FileKind::Project);
    ASSERT_TRUE(copy.open(target).ok());
    EXPECT_EQ(copy.scalar(u"SELECT nr FROM xtxx WHERE mc='版本'"_s).toString(), u"5"_s);
    EXPECT_EQ(copy.scalar(u"SELECT count(*) FROM xtxx"_s).toInt(), 1);
    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Store, OpenRefusesWhatIsNotADatabase)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(u"text.qvgc"_s);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello, this is not SQLite at all");
    f.close();
    Database db(FileKind::Project);
    // Neither an unreadable file nor a missing path opens, and the 32-byte text file is not
    // written to.
    EXPECT_FALSE(db.open(text).ok());
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.open(dir.filePath(u"missing.qvgc"_s)).ok());
    // The file is left as it was.
    EXPECT_EQ(QFileInfo(text).size(), 32);
}

// The shipped template: every project table, the 15 table settings, the version and the root.
TEST(Store, ShippedTemplateHasEveryTableAndItsRows)
{
    Database db(FileKind::Project);
    // The template must have all project tables, 15 bgset rows all shown, version 5 and one gcxx
    // row with 索引 '01'.
    ASSERT_TRUE(db.open(test::shareDir() + u"/模板文件/空白工程.qvgc"_s).ok());
    for (const Table &t : tables(FileKind::Project))
        EXPECT_TRUE(db.hasTable(t.name)) << t.name.toStdString();
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM bgset"_s).toInt(), 15);
    EXPECT_EQ(db.scalar(u"SELECT 报表标题 FROM bgset WHERE 数据表='B3J'"_s).toString(),
              u"建筑安装工程量预算表（表三）甲"_s);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM bgset WHERE 显示=1"_s).toInt(), 15);
    EXPECT_EQ(db.scalar(u"SELECT nr FROM xtxx WHERE mc='版本'"_s).toString(), u"5"_s);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM gcxx WHERE 索引='01'"_s).toInt(), 1);
    EXPECT_TRUE(QFile::exists(test::shareDir() + u"/模板文件/模板设置.qvst"_s));
}

// One operation made of nested units is stored whole or not at all: a failed statement anywhere
// inside makes every enclosing unit refuse to commit.
TEST(Store, NestedTransactionsAreOneUnit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());
    const auto rows = [&] { return db.scalar(u"SELECT count(*) FROM xtxx"_s).toInt(); };

    {
        Transaction outer(db);
        // run() inside a transaction gives no result, so counts are checked through rows().
        db.run(u"INSERT INTO xtxx (mc, nr) VALUES ('a', '1')"_s);
        {
            Transaction inner(db);
            db.run(u"INSERT INTO xtxx (mc, nr) VALUES ('b', '2')"_s);
            EXPECT_TRUE(inner.commit());
        }
        // Both rows are visible inside the open outer unit but vanish when it ends uncommitted.
        EXPECT_EQ(rows(), 2);
        // Not committed: the inner unit's work goes with the outer one.
    }
    EXPECT_EQ(rows(), 0);

    {
        Transaction outer(db);
        db.run(u"INSERT INTO xtxx (mc, nr) VALUES ('a', '1')"_s);
        {
            Transaction inner(db);
            // The failed statement marks the unit failed. The inner commit is refused, and so is
            // the outer one despite its later successful insert.
            db.run(u"INSERT INTO no_such_table VALUES (1)"_s);
            EXPECT_TRUE(inner.hasFailed());
            EXPECT_FALSE(inner.commit());
        }
        db.run(u"INSERT INTO xtxx (mc, nr) VALUES ('c', '3')"_s);
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(rows(), 0);

    // Outside a transaction, run() refuses; a later unit starts clean.
    db.run(u"INSERT INTO xtxx (mc, nr) VALUES ('d', '4')"_s);
    EXPECT_EQ(rows(), 0);
    Transaction tx(db);
    db.run(u"INSERT INTO xtxx (mc, nr) VALUES ('e', '5')"_s);
    EXPECT_TRUE(tx.commit());
    EXPECT_EQ(rows(), 1);
}

// An insert gives the id of its own row, never one of an earlier statement.
TEST(Store, InsertGivesItsOwnRowOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());
    const std::optional<qint64> quota = db.insert(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s);
    ASSERT_TRUE(quota);
    // The trigger aborts every hlb insert, so insert has to return an empty optional rather than
    // the earlier b3j id. Exactly one failure is counted.
    ASSERT_TRUE(db.exec(
        u"CREATE TRIGGER refuse BEFORE INSERT ON hlb BEGIN SELECT RAISE(ABORT, 'full'); END"_s));
    const quint64 failures = db.failureCount();
    EXPECT_FALSE(db.insert(u"INSERT INTO hlb (bh) VALUES (?)"_s, {*quota}));
    EXPECT_EQ(db.failureCount(), failures + 1);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb"_s).toInt(), 0);
}

// A snapshot that is not whole never replaces the target; a good one keeps the target's
// permissions and clears what interrupted saves left beside it.
TEST(Store, SnapshotNeverReplacesAFileWithADamagedCopy)
{
    QTemporaryDir dir;
    const QString work = dir.filePath(u"work.qvgc"_s);
    const QString target = dir.filePath(u"用户.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, work).ok());
    {
        Database db(FileKind::Project);
        ASSERT_TRUE(db.open(work).ok());
        Transaction tx(db);
        // 2000 rows make the file long enough that its midpoint lies well past the first page.
        for (int i = 0; i < 2000; ++i)
            db.run(u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', ?)"_s,
                   {u"敷设光缆%1"_s.arg(i)});
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(QFile::copy(work, target));
    // Owner-only permissions; after the snapshot they must still hold, with no group or other
    // read.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    // A hidden file beside the target and its -journal companion, which a good snapshot must
    // remove.
    const QString leftover = dir.filePath(u".用户.qvgc.Ab12Cd"_s);
    for (const QString &name : {leftover, QString(leftover + u"-journal"_s)}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(work).ok());
    ASSERT_TRUE(db.exec(u"UPDATE b3j SET 项目名称='新' WHERE id=1"_s));
    ASSERT_TRUE(db.snapshotTo(target).ok());
    const QFile::Permissions kept = QFile::permissions(target);
    EXPECT_TRUE(kept.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(kept & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(leftover + u"-journal"_s));
    // Closed before the raw overwrite; it is reopened afterwards to snapshot the damaged copy.
    db.close();

    // Pages in the middle of the working copy go bad; the first page still opens.
    QFile damaged(work);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.seek(damaged.size() / 2));
    // 8192 bytes are overwritten at the midpoint. The snapshot must fail, leave the target
    // byte-for-byte unchanged and leave only the two files.
    damaged.write(QByteArray(8192, '\x5a'));
    damaged.close();
    QFile good(target);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();

    ASSERT_TRUE(db.open(work).ok());
    EXPECT_FALSE(db.snapshotTo(target).ok());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    EXPECT_EQ(good.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Statements are prepared once and kept; a later run with too few values never takes the values
// of an earlier one. rows() gives every row of a kept statement, each run with its own values; a
// temporary table is filled anew each time, inside the transaction, and rolled back with it.
TEST(Store, KeptStatementsTakeOnlyTheirOwnValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.qvgc"_s);
    ASSERT_TRUE(createEmptyFile(FileKind::Project, path).ok());
    Database db(FileKind::Project);
    ASSERT_TRUE(db.open(path).ok());
    const QString insert = u"INSERT INTO xtxx (mc, nr) VALUES (?, ?)"_s;
    ASSERT_TRUE(db.exec(insert, {u"a"_s, u"1"_s}));
    ASSERT_TRUE(db.exec(insert, {u"b"_s, u"2"_s}));
    // Two placeholders with one value fail instead of reusing an earlier run's values, so no "c"
    // row exists.
    EXPECT_FALSE(db.exec(insert, {u"c"_s}));
    EXPECT_EQ(db.scalar(u"SELECT group_concat(mc || nr, ',') FROM xtxx"_s).toString(), u"a1,b2"_s);
    // The same kept statement run with different values gives each run's own row.
    EXPECT_EQ(db.scalar(u"SELECT nr FROM xtxx WHERE mc=?"_s, {u"b"_s}).toString(), u"2"_s);
    EXPECT_EQ(db.scalar(u"SELECT nr FROM xtxx WHERE mc=?"_s, {u"a"_s}).toString(), u"1"_s);
    // A kept read does not hold the file: a commit after it goes through.
    {
        Transaction tx(db);
        db.run(insert, {u"d"_s, u"4"_s});
        EXPECT_EQ(db.scalar(u"SELECT count(*) FROM xtxx"_s).toInt(), 3);
        EXPECT_TRUE(tx.commit());
    }

    ASSERT_TRUE(db.exec(insert, {u"b"_s, u"3"_s}));
    const QString byName = u"SELECT mc, nr FROM xtxx WHERE mc=? ORDER BY nr"_s;
    // rows() returns each row as a list of its column values, here ordered by nr.
    EXPECT_EQ(db.rows(byName, {u"b"_s}), (QList<QVariantList>{{u"b"_s, u"2"_s}, {u"b"_s, u"3"_s}}));
    EXPECT_EQ(db.rows(byName, {u"a"_s}), (QList<QVariantList>{{u"a"_s, u"1"_s}}));
    EXPECT_TRUE(db.rows(byName, {u"z"_s}).isEmpty());
    const quint64 failures = db.failureCount();
    // A failing query gives no rows and adds one to the failure count.
    EXPECT_TRUE(db.rows(u"SELECT no_such_column FROM xtxx"_s).isEmpty());
    EXPECT_EQ(db.failureCount(), failures + 1);

    // The temporary table is emptied and refilled each time. The NULL key numbers rows from 1, so
    // refilling with "a" gives k=1 again rather than k=3.
    const auto fill = [&](const QString &name) {
        db.fillTemporary(u"names"_s, u"k INTEGER PRIMARY KEY, mc"_s,
                         u"SELECT NULL, mc FROM xtxx WHERE mc=? ORDER BY nr"_s, {name});
        return db.rows(u"SELECT k, mc FROM temp.names ORDER BY k"_s);
    };
    {
        Transaction tx(db);
        EXPECT_EQ(fill(u"b"_s), (QList<QVariantList>{{1, u"b"_s}, {2, u"b"_s}}));
        EXPECT_EQ(fill(u"a"_s), (QList<QVariantList>{{1, u"a"_s}}));
        EXPECT_TRUE(tx.commit());
    }
    {
        Transaction tx(db);
        EXPECT_EQ(fill(u"b"_s).size(), 2);
        // Rolling back undoes the refill with "b", leaving the committed "a" row.
        tx.rollback();
    }
    EXPECT_EQ(db.rows(u"SELECT mc FROM temp.names"_s), (QList<QVariantList>{{u"a"_s}}));
}
