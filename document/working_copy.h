#pragma once

#include "base/result.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class ProgramFolder;
}

namespace telvanta::document {

// The working copy of a project file: "~$" + basename + ".qvgc" in the program folder. Beside it
// live its lock ("~$name.qvgc.lock"), the record of the project file it was made from
// ("~$name.qvgc.source") and, while SQLite writes, its side files ("-journal", "-wal", "-shm").
// The copy and all of these are made, recovered and deleted as one unit.
QString workingCopyPath(const store::ProgramFolder &folder, const QString &projectPath);

// The lock that marks a working copy as held by a running Telvanta: a lock file beside it
// ("~$name.qvgc.lock") holding the process id. A lock left by a process that no longer runs is
// stale and is taken over.
class WorkingCopyLock
{
public:
    explicit WorkingCopyLock(const QString &workingCopy);
    ~WorkingCopyLock();
    WorkingCopyLock(const WorkingCopyLock &) = delete;
    WorkingCopyLock &operator=(const WorkingCopyLock &) = delete;

    // Takes the lock; false when another live process holds it.
    bool acquire();
    void release();
    bool isLocked() const;

    static QString lockPath(const QString &workingCopy);
    // True when a live process (this one or another) holds the working copy's lock.
    static bool isHeld(const QString &workingCopy);

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The full path of the project file a working copy was made from, as recorded beside it; ""
// when there is no record (a copy made before copies kept one).
QString recordedSource(const QString &workingCopy);
// Records the project file a working copy is made from.
bool recordSource(const QString &workingCopy, const QString &projectPath);
// True when the working copy belongs to this project file: its record names the file, or it has
// no record.
bool isCopyOf(const QString &workingCopy, const QString &projectPath);

// Makes a new working copy of a project file under the caller's lock: stale side files of an
// earlier copy are removed first, so that SQLite never plays an old journal into the new copy.
Result<void> makeWorkingCopy(const QString &projectPath, const QString &workingCopy);
// Brings a leftover working copy to a consistent state under the caller's lock: it is opened
// through SQLite, which plays its own rollback journal back, and checked as a project file.
Result<void> settleWorkingCopy(const QString &workingCopy);
// Deletes a working copy with its side files and its record (not its lock, which its holder
// releases). True when nothing of it is left.
bool removeWorkingCopy(const QString &workingCopy);

// A project file opens as a database, passes a quick check and has the tables every project
// file has.
bool isProjectFile(const QString &path);
// Gives `to` the modification time of `from`, as the shell's copy does, so that an untouched
// working copy and its file still compare equal.
void copyModificationTime(const QString &from, const QString &to);
// Writes a consistent copy of a closed database file over target (its journal played back
// first), with the source's modification time.
Result<void> snapshotFile(const QString &source, const QString &target);

// The clean-up after a close: deletes the working copies this process made and has released
// (`released`, full paths) with their side files, unless another running Telvanta holds one by
// now; also side files and records whose copy is gone, and the temporary files of interrupted
// saves in the program folder and the project folder. A copy left by a crash is never deleted
// here: it holds the user's unsaved work until it is recovered. Returns the deleted working
// copies' file names.
QStringList cleanupWorkingCopies(const store::ProgramFolder &folder, const QStringList &released);

// Removes the temporary files that interrupted saves left in the program folder and the project
// folder, once they are an hour old (no running save takes that long).
void removeSaveLeftovers(const store::ProgramFolder &folder);

// Recovery after a crash: offers the working copies left in the program folder once; Yes writes
// each one to 我的工程 and deletes it. A file of 我的工程 that the copy was not made from is never
// overwritten: the copy then goes to a free name beside it. Returns the recovered files.
QStringList recoverWorkingCopies(const store::ProgramFolder &folder, Prompt &prompt);
// Recovers one leftover working copy (held by the caller's lock) as recoverWorkingCopies does.
Result<QString> recoverWorkingCopy(const store::ProgramFolder &folder, const QString &workingCopy);

} // namespace telvanta::document
