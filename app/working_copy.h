#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace telvanta::store {
class ProgramFolder;
}

namespace telvanta::app {

// The working copy of a project file: "~$" + basename + ".qvgc" in the program folder.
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

// Deletes every leftover working copy (a *.qvgc file whose name contains "~$") of the program
// folder, except the ones a running Telvanta holds. Returns the deleted file names.
QStringList cleanupWorkingCopies(const store::ProgramFolder &folder);

} // namespace telvanta::app
