#include "app/working_copy.h"

#include "base/logging.h"
#include "base/shell.h"
#include "store/program_folder.h"

#include <QDir>
#include <QFile>

namespace telvanta::app {

using namespace Qt::StringLiterals;

QString workingCopyPath(const store::ProgramFolder &folder, const QString &projectPath)
{
    return folder.path(u"~$"_s + basename(projectPath) + u".qvgc"_s);
}

WorkingCopyLock::WorkingCopyLock(const QString &workingCopy)
    : m_lock(std::make_unique<QLockFile>(lockPath(workingCopy)))
{
    // Never treat a live holder's lock as stale by age; staleness is decided by the process id.
    m_lock->setStaleLockTime(0);
}

WorkingCopyLock::~WorkingCopyLock()
{
    release();
}

QString WorkingCopyLock::lockPath(const QString &workingCopy)
{
    return workingCopy + u".lock"_s;
}

bool WorkingCopyLock::acquire()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}

void WorkingCopyLock::release()
{
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

bool WorkingCopyLock::isLocked() const
{
    return m_lock->isLocked();
}

bool WorkingCopyLock::isHeld(const QString &workingCopy)
{
    const QString path = lockPath(workingCopy);
    if (!QFile::exists(path))
        return false;
    QLockFile probe(path);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        // Nobody held it (or the holder is gone): give it back.
        probe.unlock();
        return false;
    }
    // Held by someone; a lock file of this very process counts as held too.
    return probe.error() == QLockFile::LockFailedError;
}

QStringList cleanupWorkingCopies(const store::ProgramFolder &folder)
{
    QStringList deleted;
    const QDir dir(folder.root());
    const QStringList files = dir.entryList({u"*.qvgc"_s}, QDir::Files);
    for (const QString &name : files) {
        if (!name.contains(u"~$"_s))
            continue;
        const QString path = dir.filePath(name);
        if (WorkingCopyLock::isHeld(path)) {
            qCInfo(lcApp) << "working copy in use, kept:" << name;
            continue;
        }
        if (QFile::remove(path)) {
            QFile::remove(WorkingCopyLock::lockPath(path));
            deleted << name;
        }
    }
    return deleted;
}

} // namespace telvanta::app
