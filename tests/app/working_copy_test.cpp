#include "document/working_copy.h"
#include "tests/support/fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QSysInfo>

using namespace Qt::StringLiterals;
using namespace telvanta;

class WorkingCopies : public test::ProgramFolderTest
{
protected:
    QString touch(const QString &name)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    }
};

TEST_F(WorkingCopies, PathIsBesideTheProgramFolder)
{
    EXPECT_EQ(document::workingCopyPath(folder(), u"D:\\工程\\甲.qvgc"_s), path(u"~$甲.qvgc"_s));
    EXPECT_EQ(document::workingCopyPath(folder(), u"/x/y/乙.qvgc"_s), path(u"~$乙.qvgc"_s));
}

// The clean-up deletes only the working copies this process released: never one a live
// Telvanta holds by now, and never one a crash left (it holds the user's unsaved work).
TEST_F(WorkingCopies, CleanupTakesOnlyReleasedCopies)
{
    const QString released = touch(u"~$甲.qvgc"_s);
    const QString heldAgain = touch(u"~$乙.qvgc"_s);
    const QString crashed = touch(u"~$丙.qvgc"_s);
    touch(u"普通.qvgc"_s);

    document::WorkingCopyLock lock(heldAgain);
    ASSERT_TRUE(lock.acquire());
    EXPECT_TRUE(document::WorkingCopyLock::isHeld(heldAgain));
    document::WorkingCopyLock second(heldAgain);
    EXPECT_FALSE(second.acquire());

    // The crash's lock names a process that no longer runs.
    QFile staleLock(document::WorkingCopyLock::lockPath(crashed));
    ASSERT_TRUE(staleLock.open(QIODevice::WriteOnly));
    staleLock.write("2147480000\ntelvanta\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    staleLock.close();

    EXPECT_EQ(document::cleanupWorkingCopies(folder(), {released, heldAgain}),
              QStringList{u"~$甲.qvgc"_s});
    EXPECT_FALSE(QFile::exists(released));
    EXPECT_TRUE(QFile::exists(heldAgain));
    EXPECT_TRUE(QFile::exists(crashed));
    EXPECT_TRUE(QFile::exists(path(u"普通.qvgc"_s)));

    lock.release();
    EXPECT_FALSE(document::WorkingCopyLock::isHeld(heldAgain));
    EXPECT_EQ(document::cleanupWorkingCopies(folder(), {heldAgain}), QStringList{u"~$乙.qvgc"_s});
    EXPECT_TRUE(QFile::exists(crashed));
}

// Side files and records whose copy is gone, and temporary files that interrupted saves left an
// hour ago or more, are cleaned up with the copies; a save running now is left alone.
TEST_F(WorkingCopies, CleanupTakesSideFilesAndOldSaveLeftovers)
{
    const QString copy = touch(u"~$甲.qvgc"_s);
    touch(u"~$甲.qvgc-journal"_s);
    ASSERT_TRUE(document::recordSource(copy, u"/projects/甲.qvgc"_s));
    const QString orphanJournal = touch(u"~$乙.qvgc-journal"_s);
    const QString orphanRecord = touch(u"~$丙.qvgc.source"_s);
    QDir().mkpath(folder().projectsFolder());
    const QString oldLeftover = folder().projectsFolder() + u"/.丁.qvgc.aB3dE9"_s;
    const QString running = folder().projectsFolder() + u"/.丁.qvgc.Zz9Yy8"_s;
    for (const QString &p : {oldLeftover, running}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        QFile f(oldLeftover);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                      QFileDevice::FileModificationTime);
    }

    EXPECT_EQ(document::cleanupWorkingCopies(folder(), {copy}), QStringList{u"~$甲.qvgc"_s});
    for (const QString &gone : {copy, QString(copy + u"-journal"_s), QString(copy + u".source"_s),
                                orphanJournal, orphanRecord, oldLeftover})
        EXPECT_FALSE(QFile::exists(gone)) << gone.toStdString();
    EXPECT_TRUE(QFile::exists(running));
}
