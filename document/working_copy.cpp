#include "document/working_copy.h"

#include "base/logging.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "store/database.h"
#include "store/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace telvanta::document {

using namespace Qt::StringLiterals;

namespace {

QString sourceRecordPath(const QString &workingCopy)
{
    return workingCopy + u".source"_s;
}

QString normalPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isWorkingCopyName(const QString &name)
{
    return name.contains(u"~$"_s) && name.endsWith(u".qvgc"_s, Qt::CaseInsensitive);
}

// Temporary files of interrupted saves that are at least this old are left over for certain: no
// save of a running program takes this long.
constexpr qint64 leftoverAgeSeconds = 3600;

} // namespace

void removeSaveLeftovers(const store::ProgramFolder &folder)
{
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-leftoverAgeSeconds);
    for (const QString &dir : {folder.root(), folder.projectsFolder()}) {
        for (const QString &path : store::leftoverSnapshotFiles(dir, u".+\\.qvgc"_s)) {
            if (QFileInfo(path).lastModified() < cutoff && QFile::remove(path))
                qCInfo(lcApp) << "leftover of an interrupted save removed:" << path;
        }
    }
}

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

QString recordedSource(const QString &workingCopy)
{
    QFile f(sourceRecordPath(workingCopy));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool recordSource(const QString &workingCopy, const QString &projectPath)
{
    QSaveFile f(sourceRecordPath(workingCopy));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(normalPath(projectPath).toUtf8() + '\n');
    return f.commit();
}

bool isCopyOf(const QString &workingCopy, const QString &projectPath)
{
    const QString source = recordedSource(workingCopy);
    return source.isEmpty() || source == normalPath(projectPath);
}

bool isProjectFile(const QString &path)
{
    store::Database db(store::FileKind::Project);
    if (!db.open(path, store::Database::OpenMode::ReadOnly))
        return false;
    return db.hasTable(u"gcxx") && db.hasTable(u"xtxx") && db.hasTable(u"b3j")
           && db.quickCheck() == u"ok"_s;
}

void copyModificationTime(const QString &from, const QString &to)
{
    QFile target(to);
    if (target.open(QIODevice::ReadWrite))
        target.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
}

Result<void> snapshotFile(const QString &source, const QString &target)
{
    store::Database db(store::FileKind::Project);
    // Opened for writing, so that SQLite plays the file's own journal back before it is read.
    if (Result<void> r = db.open(source); !r)
        return r;
    Result<void> written = db.snapshotTo(target);
    db.close();
    if (written)
        copyModificationTime(source, target);
    return written;
}

Result<void> makeWorkingCopy(const QString &projectPath, const QString &workingCopy)
{
    // A journal or log whose copy is gone belongs to an earlier copy: never let it meet this one.
    store::removeOrphanSideFiles(workingCopy);
    if (!shellcopy(projectPath, workingCopy))
        return Error{u"cannot copy "_s + projectPath};
    copyModificationTime(projectPath, workingCopy);
    if (!recordSource(workingCopy, projectPath)) {
        removeWorkingCopy(workingCopy);
        return Error{u"cannot write beside "_s + workingCopy};
    }
    return {};
}

Result<void> settleWorkingCopy(const QString &workingCopy)
{
    const QFileInfo before(workingCopy);
    const QDateTime modified = before.lastModified();
    {
        store::Database db(store::FileKind::Project);
        if (Result<void> r = db.open(workingCopy); !r)
            return r;
    }
    // Playing a journal back rewrites the file; its time still tells whether it was changed
    // since it was copied, so that closing an untouched copy asks nothing.
    if (QFileInfo(workingCopy).lastModified() != modified) {
        QFile f(workingCopy);
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    if (!isProjectFile(workingCopy))
        return Error{u"damaged: "_s + workingCopy};
    return {};
}

bool removeWorkingCopy(const QString &workingCopy)
{
    const bool gone = store::removeDatabaseFile(workingCopy);
    QFile::remove(sourceRecordPath(workingCopy));
    return gone;
}

QStringList cleanupWorkingCopies(const store::ProgramFolder &folder, const QStringList &released)
{
    QStringList deleted;
    const QDir dir(folder.root());
    for (const QString &path : released) {
        const QString name = QFileInfo(path).fileName();
        if (!isWorkingCopyName(name) || !QFileInfo::exists(path))
            continue;
        // Released here, but another Telvanta may have opened the same file since.
        WorkingCopyLock lock(path);
        if (!lock.acquire()) {
            qCInfo(lcApp) << "working copy in use, kept:" << name;
            continue;
        }
        if (removeWorkingCopy(path))
            deleted << name;
    }
    // Side files, records and locks whose copy is gone.
    static const QRegularExpression
        orphan(u"^(.*~\\$.*\\.qvgc)(-journal|-wal|-shm|\\.source|\\.lock)$"_s,
               QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = orphan.match(name);
        if (!m.hasMatch())
            continue;
        const QString copy = dir.filePath(m.captured(1));
        if (QFileInfo::exists(copy))
            continue;
        WorkingCopyLock lock(copy);
        if (lock.acquire())
            removeWorkingCopy(copy);
    }
    removeSaveLeftovers(folder);
    return deleted;
}

Result<QString> recoverWorkingCopy(const store::ProgramFolder &folder, const QString &workingCopy)
{
    const QString name = basename(QFileInfo(workingCopy).fileName()).mid(2);
    const QString projects = folder.projectsFolder();
    QString target = projects + u'/' + name + u".qvgc"_s;
    // The copy goes back over its own file; another file of the same name is never replaced.
    const QString source = recordedSource(workingCopy);
    for (int n = 1; QFileInfo::exists(target) && source != normalPath(target); ++n) {
        target = projects + u'/' + name + (n == 1 ? u"(恢复)"_s : u"(恢复%1)"_s.arg(n))
                 + u".qvgc"_s;
    }
    if (Result<void> r = snapshotFile(workingCopy, target); !r)
        return Error{r.error()};
    removeWorkingCopy(workingCopy);
    return target;
}

QStringList recoverWorkingCopies(const store::ProgramFolder &folder, Prompt &prompt)
{
    QStringList recovered;
    const QDir dir(folder.root());
    bool asked = false;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        if (!isWorkingCopyName(file))
            continue;
        const QString copy = dir.filePath(file);
        // A copy that a running Telvanta holds is not left by a crash.
        WorkingCopyLock lock(copy);
        if (!lock.acquire())
            continue;
        if (!asked) {
            asked = true;
            if (!prompt.askYesNo(u"系统检测到你上次意外退出,是否恢复上次文件？"_s))
                return recovered;
        }
        Result<QString> r = recoverWorkingCopy(folder, copy);
        if (r) {
            recovered << *r;
        } else {
            // The copy stays where it is, to be offered again.
            qCWarning(lcApp) << "working copy not recovered:" << file << r.error();
            prompt.warn(u"恢复失败：["_s + file + u"] "_s + r.error());
        }
    }
    return recovered;
}

} // namespace telvanta::document
