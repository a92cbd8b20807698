/*
 * Keeps one project file open at a time for a BudgetDocument. Unless the file is on a network path
 * or opened in shared mode, edits go to a locked working copy in the program folder, and saving
 * snapshots that copy over the user's file. opengcfile settles any copy already there and the file
 * open so far, makes the copy and calls loadfile, which reconnects projconn, upgrades the format
 * and builds what the windows show. isModified compares the copy with m_savedDigest. Copies whose
 * removal failed wait in m_released for cleanupReleasedCopies.
 */
#include "document/project_file.h"

#include "document/project_tree.h"
#include "document/recent_files.h"
#include "base/logging.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "budget/table_views.h"
#include "budget/variable_names.h"
#include "store/content_digest.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/project_queries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <tuple>
#include <utility>

namespace telvanta::document {

using namespace Qt::StringLiterals;

namespace {

// The one message shown for most failures to open; where a cause is known, it goes only to the
// log.
const QString cannotOpen = u"无法正常打开工程文件!"_s;

bool isNetworkPath(const QString &path)
{
    // A doubled backslash anywhere in the path, or a leading "//", makes it a network path:
    // "\\host\share\a.qvgc" and "//host/share/a.qvgc" count, "D:/a/a.qvgc" does not.
    return path.contains(u"\\\\"_s) || path.startsWith(u"//"_s);
}

} // namespace

ProjectFile::ProjectFile(budget::BudgetDocument &doc, RecentFiles *recent)
    : m_doc(doc)
    , m_recent(recent)
{
}

ProjectFile::~ProjectFile() = default;

bool ProjectFile::isOpen() const
{
    // Both are needed: loadfile clears workpath on each failure and close always clears it.
    return !m_doc.workpath.isEmpty() && m_doc.projconn().isOpen();
}

bool ProjectFile::isShared(const QString &path) const
{
    return m_doc.sharedopen || isNetworkPath(path);
}

// When isCopyOf says the copy was made from another path, the person must recover it first or the
// open is refused. When it is this path's own copy, it is settled and recorded again as path's,
// and true lets opengcfile reuse it.
bool ProjectFile::takeLeftoverCopy(const QString &path, const QString &copy)
{
    Prompt &prompt = m_doc.prompt();
    if (!isCopyOf(copy, path)) {
        // Left by another file of the same name: it is that file's work, never this one's.
        const QString other = recordedSource(copy);
        if (!prompt.askYesNo(u"系统检测到你上次意外退出,是否恢复上次文件？"_s)) {
            prompt.warn(u"程序文件夹中有同名工程["_s + other
                        + u"]未保存的工作副本，恢复或清理之前不能打开本工程。"_s);
            return false;
        }
        // After a recovery, opengcfile tests again whether the copy is still there to decide
        // between opening it as a leftover and making a fresh one.
        if (Result<QString> r = recoverWorkingCopy(m_doc.state().folder(), copy); !r) {
            prompt.warn(u"恢复失败："_s + r.error());
            return false;
        }
        return true;
    }
    if (Result<void> r = settleWorkingCopy(copy); !r) {
        qCWarning(lcApp) << "leftover working copy not usable:" << r.error();
        prompt.warn(cannotOpen);
        return false;
    }
    recordSource(copy, path);
    return true;
}

std::optional<ViewState> ProjectFile::opengcfile(const QString &path)
{
    Prompt &prompt = m_doc.prompt();
    if (!fileexists(path)) {
        prompt.inform(u"当前要打开的工程文件不存在!"_s);
        return std::nullopt;
    }
    const QString name = basename(path);
    const QString copy = workingCopyPath(m_doc.state().folder(), path);
    const QString alreadyOpen = u"对不起！当前["_s + name + u"]工程已经打开！"_s;

    if (isOpen() && m_doc.workpath == copy) {
        prompt.warn(alreadyOpen);
        return std::nullopt;
    }
    const bool shared = isShared(path);
    std::unique_ptr<WorkingCopyLock> lock;
    bool leftover = false;
    if (shared) {
        if (!isProjectFile(path)) {
            prompt.warn(cannotOpen);
            return std::nullopt;
        }
    } else {
        // Everything below is done under the copy's lock; a copy that another running Telvanta
        // holds is that program's open file.
        lock = std::make_unique<WorkingCopyLock>(copy);
        if (!lock->acquire()) {
            prompt.warn(alreadyOpen);
            return std::nullopt;
        }
        if (QFileInfo::exists(copy) && !takeLeftoverCopy(path, copy))
            return std::nullopt;
        // Tested again after takeLeftoverCopy: a copy still present is opened as it is instead of
        // being made afresh, and the project-file check on path is then skipped.
        leftover = QFileInfo::exists(copy);
        // Nothing is touched for a file that cannot be opened as a project file.
        if (!leftover && !isProjectFile(path)) {
            prompt.warn(cannotOpen);
            return std::nullopt;
        }
    }

    // The file open so far is settled first: when the user wants it kept and it cannot be
    // written, it stays open and the new file is not opened.
    const bool hadFile = isOpen();
    const QString previousWork = m_doc.workpath;
    const QString previousPath = m_doc.gcpath;
    // Only a file edited through a working copy can hold unsaved work; one edited in place
    // (workpath equal to gcpath) is never asked about.
    const bool previousIsCopy = hadFile && previousWork != previousPath;
    if (previousIsCopy && isModified()) {
        // 取消 leaves the open file as it is and opens nothing.
        const Prompt::Answer answer = prompt.askYesNoCancel(
            u"打开新文件,是否保存["_s + basename(previousPath) + u"]工程？"_s);
        if (answer == Prompt::Answer::Cancel)
            return std::nullopt;
        if (answer == Prompt::Answer::Yes && !writeBack(previousWork, previousPath))
            return std::nullopt;
    }

    QString workingPath = path;
    if (!shared) {
        if (!leftover) {
            if (Result<void> r = makeWorkingCopy(path, copy); !r) {
                qCWarning(lcApp) << r.error();
                prompt.warn(cannotOpen);
                return std::nullopt;
            }
        }
        workingPath = copy;
    }
    // The new lock and leftover flag are installed before loadfile, and gcpath is set because
    // loadfile takes its caption from it. The previous values are kept so a failed load can put
    // them back.
    std::unique_ptr<WorkingCopyLock> previousLock = std::exchange(m_lock, std::move(lock));
    const bool previousLeftover = std::exchange(m_leftoverCopy, leftover);
    m_doc.gcpath = path;

    std::optional<ViewState> view = loadfile(workingPath);
    if (!view) {
        // Only a copy this call made is removed; a leftover copy holds work and stays.
        if (!shared && !leftover)
            removeWorkingCopy(copy);
        m_lock = std::move(previousLock);
        m_leftoverCopy = previousLeftover;
        m_doc.gcpath = previousPath;
        // Back to the file that was open, which is still whole in its working copy.
        if (hadFile && !loadfile(previousWork))
            qCWarning(lcApp) << "cannot reopen" << previousWork;
        return std::nullopt;
    }

    // The previous copy is released only after the new file loaded, and while its lock is still
    // held.
    if (previousIsCopy)
        release(previousWork);
    previousLock.reset();

    if (m_recent)
        m_recent->opened(name, path);
    if (leftover) {
        // A copy left behind holds work the file may not have: the file's own rows decide.
        store::Database saved(store::FileKind::Project);
        // If the file cannot be opened read-only, the digest stays empty and isModified reports
        // the copy as modified until a save.
        m_savedDigest = saved.open(path, store::Database::OpenMode::ReadOnly)
                            ? store::contentDigest(saved)
                            : QByteArray();
    } else {
        markSaved();
    }
    return view;
}

void ProjectFile::markSaved()
{
    m_savedDigest = store::contentDigest(m_doc.projconn());
}

bool ProjectFile::isModified()
{
    if (!isOpen() || m_doc.workpath == m_doc.gcpath)
        return false;
    // An empty digest makes the copy count as modified; otherwise its contents are digested again
    // and compared.
    return m_savedDigest.isEmpty() || store::contentDigest(m_doc.projconn()) != m_savedDigest;
}

std::optional<ViewState> ProjectFile::loadfile(const QString &workingPath)
{
    store::Database &db = m_doc.projconn();
    ViewState view;
    view.caption = m_doc.gcpath;
    // An empty path keeps the current connection: only the shown name is stored, then the common
    // tail below refreshes the rest for the newly chosen single project.
    if (workingPath.isEmpty()) {
        // A name not written is logged by the store; the file itself is unharmed.
        std::ignore = store::storeShownProjectName(db, m_doc.gcname);
        view.reloaded = true;
    } else {
        // Set before the checks and cleared on every failure, so isOpen stays false for a file
        // that was not connected.
        m_doc.workpath = workingPath;
        if (!fileexists(workingPath)) {
            m_doc.prompt().warn(cannotOpen);
            m_doc.workpath.clear();
            return std::nullopt;
        }
        // The previous connection is closed before the new open, so a caller that wants the
        // previous file back must load it again, as opengcfile does.
        db.close();
        if (Result<void> r = db.open(workingPath); !r) {
            qCWarning(lcApp) << "project not opened:" << r.error();
            m_doc.prompt().warn(cannotOpen);
            m_doc.workpath.clear();
            return std::nullopt;
        }

        // loadlist matches node names against this name to pick the single project shown.
        const QString shownName = db.scalar(u"SELECT nr FROM xtxx WHERE mc='工程名称'"_s).toString();

        const std::optional<QString> stored = storedVersion(db);
        // hasversion records whether a 版本 row existed before the upgrade; an absent row is passed
        // on with an empty version.
        m_doc.hasversion = stored.has_value();
        const Result<QString> upgraded = upgradeFormat(m_doc, stored.has_value(),
                                                       stored.value_or(QString()), upgradeHooks);
        if (!upgraded) {
            // A file that cannot be upgraded is not opened; it is as it was.
            qCWarning(lcApp) << "project not upgraded:" << upgraded.error();
            m_doc.prompt().warn(upgraded.error());
            db.close();
            m_doc.workpath.clear();
            return std::nullopt;
        }
        view.formatVersion = *upgraded;

        // newgc is a one-shot flag: the first load after it is set names the construction project
        // from the caption, which is gcpath.
        if (m_doc.newgc) {
            m_doc.newgc = false;
            std::ignore = nameConstructionProject(db, basename(view.caption));
        }

        view.tree = document::loadlist(m_doc, shownName);
        view.hiddenButtons = hiddenButtons();
    }

    m_doc.b2stale = false;
    m_doc.b5stale = false;
    view.status = statusTexts();
    readVariables();
    // True when b3j has at least one row for curprojno, which loadlist has just set.
    view.hasQuotaRows = db.scalar(u"SELECT count(*) FROM b3j WHERE 项目编号=?"_s, {m_doc.curprojno},
                                  0)
                            .toInt()
                        > 0;
    // The totals vector, slot 13 (table five's 总计) among them.
    m_doc.loadhj();
    return view;
}

// Maps each bgset row with 显示=0, in id order, to its view for the library edition; a table name
// with no such view is skipped.
QList<budget::View> ProjectFile::hiddenButtons()
{
    QList<budget::View> keys;
    QSqlQuery hidden = m_doc.projconn().query(
        u"SELECT 数据表 FROM bgset WHERE 显示=0 ORDER BY id"_s);
    while (hidden.next()) {
        const std::optional<budget::TableView> view = budget::findView(hidden.value(0).toString(),
                                                                       m_doc.state().libedition);
        if (view)
            keys << view->key;
    }
    return keys;
}

StatusTexts ProjectFile::statusTexts()
{
    StatusTexts status;
    status.text2 = u"工程名称:"_s + m_doc.gcname;
    // take fills a panel only when the variable exists, so a missing one leaves the panel empty;
    // for example, a T distance of "12" shows as "12公里".
    const auto take = [this](std::optional<QString> &panel, const QString &group, int number,
                             const QString &suffix = QString()) {
        bool found = false;
        const QString value = m_doc.variable(group, number, &found);
        if (found)
            panel = value + suffix;
    };
    if (m_doc.state().libedition == store::Edition::Earlier) {
        take(status.text3, u"C"_s, kContractorGrade);
        take(status.text4, u"C"_s, kEngineeringType);
        take(status.text5, u"C"_s, kProjectClass);
        take(status.text6, u"C"_s, kRegion);
    } else {
        take(status.text3, u"C"_s, kRegion);
        take(status.text4, u"T"_s, kDispatchDistanceKm, u"公里"_s);
        take(status.text5, u"C"_s, kEngineeringType);
        take(status.text6, u"C"_s, kInstallationType);
    }
    return status;
}

void ProjectFile::readVariables()
{
    bool found = false;
    const QString rate = m_doc.variable(u"T"_s, kYuanAmount, &found);
    m_doc.exrate = found ? rate.toDouble() : 0.0;

    // A missing variable gives false and a trimmed number is compared with 1; anything else gives
    // nullopt. So " 1 " gives true, "0" false and "yes" nullopt, which cableequip then reads as
    // false.
    const auto isOne = [this](int number) -> std::optional<bool> {
        bool has = false;
        const QString v = m_doc.variable(u"K"_s, number, &has);
        if (!has)
            return false;
        bool numeric = false;
        const double d = v.trimmed().toDouble(&numeric);
        if (!numeric)
            return std::nullopt;
        return d == 1.0;
    };
    m_doc.cableequip = isOne(kCablesAsEquipment).value_or(false);
    // A value that cannot be compared counts as supplied.
    m_doc.cablesupplied = isOne(kCablesSupplied).value_or(true);
}

Result<void> ProjectFile::copyBack(const QString &workingCopy, const QString &target)
{
    // When the copy is the open connection, the snapshot comes from the connection and the copy's
    // modification time is carried to the target; otherwise the file on disk is snapshotted.
    if (workingCopy == m_doc.workpath && m_doc.projconn().isOpen()) {
        if (Result<void> r = m_doc.projconn().snapshotTo(target); !r)
            return r;
        copyModificationTime(workingCopy, target);
        return {};
    }
    return snapshotFile(workingCopy, target);
}

bool ProjectFile::writeBack(const QString &workingCopy, const QString &target)
{
    const Result<void> r = copyBack(workingCopy, target);
    if (!r) {
        qCWarning(lcApp) << "not saved:" << target << r.error();
        m_doc.prompt().warn(u"保存失败："_s + r.error());
    }
    return r.ok();
}

Result<void> ProjectFile::save()
{
    if (!isOpen())
        return Error{u"没有打开的工程文件"_s};
    if (m_doc.workpath == m_doc.gcpath)
        return {};
    if (!writeBack(m_doc.workpath, m_doc.gcpath))
        return Error{u"保存失败："_s + m_doc.gcpath};
    // The digest is taken only after a successful write, so a failed save keeps the copy modified.
    markSaved();
    return {};
}

bool ProjectFile::saveAs()
{
    const QString folder = QFileInfo(m_doc.gcpath).absolutePath();
    const QString path = choosefile(m_doc.prompt(), QString(), u"2"_s, folder, u"另存工程文件"_s,
                                    u"通信工程|*.qvgc|"_s, u"qvgc"_s);
    if (path.isEmpty())
        return false;
    return saveAsPath(path);
}

bool ProjectFile::saveAsPath(const QString &newPath)
{
    if (!isOpen())
        return false;
    // The recalculation runs first; when it fails, nothing is moved.
    if (!pendingRecalculation())
        return false;
    const QString name = basename(newPath);
    const QString previousWork = m_doc.workpath;
    const bool previousWasCopy = m_doc.workpath != m_doc.gcpath;
    store::Database &db = m_doc.projconn();

    QString newWork;
    std::unique_ptr<WorkingCopyLock> lock;
    // A shared new path is worked on in place; otherwise its working copy is locked, unless it is
    // the one already connected.
    if (isShared(newPath)) {
        newWork = newPath;
    } else {
        newWork = workingCopyPath(m_doc.state().folder(), newPath);
        if (newWork != previousWork) {
            lock = std::make_unique<WorkingCopyLock>(newWork);
            if (!lock->acquire()) {
                m_doc.prompt().warn(u"对不起！当前["_s + name + u"]工程已经打开！"_s);
                return false;
            }
        }
    }
    // When the new path maps to the copy already connected, nothing is copied; that copy is only
    // recorded as the new path's below.
    if (newWork != previousWork) {
        // A copy of that name left behind goes as a whole, its journal included, so that nothing
        // of it is played into the new copy.
        if (lock)
            removeWorkingCopy(newWork);
        if (Result<void> r = db.snapshotTo(newWork); !r) {
            qCWarning(lcApp) << r.error();
            m_doc.prompt().warn(u"保存失败："_s + r.error());
            return false;
        }
        db.close();
        // If the new copy cannot be opened, the previous file is reopened and the path fields stay
        // as they were.
        if (Result<void> r = db.open(newWork); !r) {
            qCWarning(lcApp) << r.error();
            if (!db.open(previousWork))
                qCWarning(lcApp) << "cannot reopen" << previousWork;
            return false;
        }
        if (previousWasCopy)
            removeWorkingCopy(previousWork);
        if (lock)
            m_lock = std::move(lock);
        else
            m_lock.reset();
        m_leftoverCopy = false;
    }
    if (!isShared(newPath))
        recordSource(newWork, newPath);
    m_doc.gcpath = newPath;
    m_doc.workpath = newWork;
    // The file at the new path is written by the next save (or Yes when closing).
    if (!isShared(newPath))
        m_savedDigest.clear();
    if (m_recent)
        m_recent->savedAs(name, newPath, listedRecentCount);
    return true;
}

bool ProjectFile::close(CloseMode mode)
{
    const QString name = basename(m_doc.gcpath);
    const QString work = m_doc.workpath;
    // Judged from the work path: no connection, a network work path or shared mode. Such a file is
    // never asked about.
    const bool shared = work.isEmpty() || isNetworkPath(work) || m_doc.sharedopen;
    bool yes = false;
    if (mode == CloseMode::Ask && !shared && isModified()) {
        // Asked only when something is unsaved; 取消 keeps the file open as it is.
        const Prompt::Answer answer = m_doc.prompt().askYesNoCancel(u"退出本系统，是否保存["_s
                                                                    + name + u"]工程文件！"_s);
        if (answer == Prompt::Answer::Cancel)
            return false;
        yes = answer == Prompt::Answer::Yes;
    }
    // The pending recalculation runs where its result is kept: in the file itself, or in a
    // working copy that is written back. A copy thrown away or left as it is gets none.
    const bool kept = yes || (!work.isEmpty() && work == m_doc.gcpath);
    // Skipped for KeepCopy, for a copy not kept, and for a local file in shared mode closed
    // without Yes. Shared mode on "D:/x.qvgc" skips it, while "//host/x.qvgc" edited in place runs
    // it.
    if (mode != CloseMode::KeepCopy && kept && !(m_doc.sharedopen && !isNetworkPath(work) && !yes)
        && !pendingRecalculation()) {
        return false; // the file stays open as it is
    }
    // The working copy goes only once what the user wants kept is in the file.
    if (yes && !writeBack(work, m_doc.gcpath))
        return false;
    m_doc.projconn().close();
    // Released only after the connection is closed. KeepCopy leaves the copy, and a file edited in
    // place has none.
    if (!work.isEmpty() && work != m_doc.gcpath && mode != CloseMode::KeepCopy)
        release(work);
    m_lock.reset();
    m_leftoverCopy = false;
    m_doc.workpath.clear();
    return true;
}

bool ProjectFile::pendingRecalculation()
{
    // With no zjs set, nothing runs and this counts as success; otherwise zjs's result goes to
    // reportFailure.
    return !zjs || reportFailure(m_doc.prompt(), u"造价计算"_s, zjs(m_doc));
}

void ProjectFile::release(const QString &workingCopy)
{
    // A copy that cannot be removed now is remembered once for cleanupReleasedCopies.
    if (!removeWorkingCopy(workingCopy) && !m_released.contains(workingCopy))
        m_released << workingCopy;
}

QStringList ProjectFile::cleanupReleasedCopies()
{
    const QStringList deleted = cleanupWorkingCopies(m_doc.state().folder(), m_released);
    // Only copies still on disk stay listed, to be tried again at the next clean-up.
    m_released.removeIf([](const QString &copy) { return !QFileInfo::exists(copy); });
    return deleted;
}

} // namespace telvanta::document
