#pragma once

#include "app/format_upgrade.h"
#include "app/working_copy.h"
#include "navigation/project_tree.h"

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

namespace telvanta::app {

class RecentFiles;

// The status-bar texts the budget window shows for the open single project.
struct StatusTexts
{
    QString text2, text3, text4, text5, text6;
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
    std::function<void(budget::BudgetDocument &)> zjs;
    // The steps of the format upgrade that other engine parts provide.
    UpgradeHooks upgradeHooks;
    // Number of entries the quick wizard's recent list shows (for the ids of save as).
    int listedRecentCount = 0;

    // opengcfile: opens a project file. False when it was not opened (a message says why).
    bool opengcfile(const QString &path);
    // loadfile: connects to a working path and loads the file; "" reloads the current file after
    // a change of single project.
    bool loadfile(const QString &workingPath);
    // miFSave: writes the working copy over the file (nothing in shared mode).
    bool save();
    // miFSaveAs: asks for a new path and moves the working copy there; the file at the new path
    // is written by the next save.
    bool saveAs();
    // saveAs with the path already chosen (the dialog's checks done).
    bool saveAsPath(const QString &newPath);
    // The budget window's close: asks, writes back or not, deletes the working copy.
    void close();

    bool isOpen() const;
    // True when a path is edited in place: a network path or shared mode.
    bool isShared(const QString &path) const;

    // What the last load chose and found.
    navigation::ProjectTree tree;
    QStringList hiddenTables; // 数据表 of the bgset rows whose 显示 is false
    StatusTexts status;
    QString caption;          // the budget window's caption: gcpath
    QString formatVersion;    // 版本 after the upgrade
    bool commandsEnabled = false; // the document commands (closecd)

private:
    bool copyBack(const QString &workingCopy, const QString &target);
    void refreshStatus();
    void readVariables();

    budget::BudgetDocument &m_doc;
    RecentFiles *m_recent;
    std::unique_ptr<WorkingCopyLock> m_lock;
};

// Recovery after a crash: offers the working copies left in the program folder once; Yes copies
// each one to 我的工程 and deletes it. Returns the recovered files.
QStringList recoverWorkingCopies(const store::ProgramFolder &folder, Prompt &prompt);

} // namespace telvanta::app
