#pragma once

#include "document/format_upgrade.h"
#include "document/view_state.h"
#include "document/working_copy.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace telvanta {
class Prompt;
}
namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::document {

class RecentFiles;

// How the open file is closed.
enum class CloseMode {
    Ask,      // the budget window's close: asks, writes back on Yes
    Discard,  // throws the working copy's changes away without asking
    KeepCopy, // leaves the working copy as it is (one this process did not make) and asks nothing
};

// The life of the open project file: open (working copy), connect and show, save, save as,
// close. Every edit goes to the working copy "~$name.qvgc" in the program folder; saving writes
// a consistent snapshot of it over the user's file. Files on a network path, and files opened in
// shared mode, are edited in place.
class ProjectFile
{
public:
    ProjectFile(budget::BudgetDocument &doc, RecentFiles *recent = nullptr);
    ~ProjectFile();

    // The pending recalculation (zjs), run before save as and close; set by the budget engine.
    // When it fails, the person is told and the save as or close does not go ahead.
    std::function<Result<void>(budget::BudgetDocument &)> zjs;
    // The steps of the format upgrade that other engine parts provide.
    UpgradeHooks upgradeHooks;
    // Number of entries the quick wizard's recent list shows (for the ids of save as).
    int listedRecentCount = 0;

    // opengcfile: opens a project file and gives what the windows show of it; nothing when it
    // was not opened (a message says why).
    std::optional<ViewState> opengcfile(const QString &path);
    // loadfile: connects to a working path and loads the file; "" reloads the current file after
    // a change of single project. Nothing when the file could not be connected.
    std::optional<ViewState> loadfile(const QString &workingPath);
    // miFSave: writes the working copy over the file (nothing in shared mode). A failure is
    // shown as "保存失败：…" and leaves the file as it was.
    Result<void> save();
    // miFSaveAs: asks for a new path and moves the working copy there; the file at the new path
    // is written by the next save.
    bool saveAs();
    // saveAs with the path already chosen (the dialog's checks done).
    bool saveAsPath(const QString &newPath);
    // The budget window's close: asks when something is unsaved (是/否/取消), writes back or not,
    // deletes the working copy. False when the person chose 取消 (nothing changes), or when the
    // pending recalculation of a file to be kept or writing back failed: the file then stays
    // open with its working copy, until it is saved elsewhere or closed with Discard.
    bool close(CloseMode mode = CloseMode::Ask);

    // The clean-up after a close: deletes the working copies this process released that are
    // still there (a removal that failed at the close), never one another process holds or a
    // crash left. Returns the deleted copies' file names.
    QStringList cleanupReleasedCopies();

    bool isOpen() const;
    // True when the working copy holds something the file does not: an edit since it was opened
    // or last saved. A file edited in place (shared mode) has nothing unsaved.
    bool isModified();
    // True when the open file's working copy was there before it was opened (left by a crash or
    // by another window) rather than made by this open.
    bool openedLeftoverCopy() const { return m_leftoverCopy; }
    // True when a path is edited in place: a network path or shared mode.
    bool isShared(const QString &path) const;

private:
    // Runs zjs; false (after "造价计算失败：…") when it failed.
    bool pendingRecalculation();
    // Deletes a working copy this process is done with; one that cannot be deleted now is left
    // to the clean-up after the close.
    void release(const QString &workingCopy);
    Result<void> copyBack(const QString &workingCopy, const QString &target);
    // Writes back what the user chose to keep; false (after "保存失败：…") when it failed.
    bool writeBack(const QString &workingCopy, const QString &target);
    // Settles an existing working copy of path before it is used; false (with a message) when
    // it cannot be.
    bool takeLeftoverCopy(const QString &path, const QString &copy);
    StatusTexts statusTexts();
    void readVariables();
    QList<budget::View> hiddenButtons();

    budget::BudgetDocument &m_doc;
    RecentFiles *m_recent;
    std::unique_ptr<WorkingCopyLock> m_lock;
    bool m_leftoverCopy = false;
    // The digest of what the file holds as last opened or saved; empty when the working copy
    // is known to differ (a leftover copy, a file saved under a new name and not yet written).
    QByteArray m_savedDigest;
    // Remembers the working copy's rows as the file's.
    void markSaved();
    // Working copies this process made and let go of whose removal has not yet succeeded.
    QStringList m_released;
};

} // namespace telvanta::document
