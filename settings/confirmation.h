#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace telvanta {
class Progress;
}
namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings {

// What the windows around the settings dialog do on its confirmation; each may be left empty.
struct ConfirmHooks
{
    // The main window's status bar shows the settings: "text3" … "text6" in this order.
    std::function<void(const QStringList &texts)> statusBar;
    // The project tree is loaded again and shows the single project named `name` (loadlist).
    std::function<void(const QString &name)> loadlist;
    // The budget window reloads the single project shown (loadfile with an empty argument).
    std::function<bool()> loadfile;
    // The report view is current: the selected report is loaded again.
    std::function<void()> reloadReport;
    // A row of the table-settings grid shown or hidden (its 显示 edited): the budget window shows
    // or hides that table's tab at once. Not part of the confirmation.
    std::function<void(qint64 id, bool shown)> tableShown;
    // Where the recalculation after the confirmation reports its steps.
    Progress *progress = nullptr;
    // Runs the confirmation of the settings of the single project shown as one step the budget
    // window can undo ("工程设置"); `confirm` gives true when it stored something.
    std::function<void(const std::function<bool()> &confirm)> undoable;
};

// How a confirmation ended.
enum class Confirmation {
    Done,    // stored (and recalculated as the flags asked)
    Refused, // a new single project was refused by addgc (its message was shown); nothing stored
    Failed,  // a statement failed: nothing of the settings is stored
    RecalculationFailed, // the settings are stored, the recalculation after them failed
};

// How a confirmation ended, and why when it was not Done.
struct ConfirmResult
{
    Confirmation outcome = Confirmation::Done;
    Error error; // the reason of Failed and RecalculationFailed (what Refused said was shown)

    bool operator==(Confirmation c) const { return outcome == c; }
};

// The four status-bar texts of the settings: in edition "1" C4, C5, C6, C7; in the others C7,
// T4 followed by "公里", C5, C14.
QStringList statusTexts(const ProjectSettings &model);

// Confirming ("确定") the settings dialog: for a new single project addgc first (under the tree
// node `selectedNode`) and every group regenerated, likewise for a converted project; then, as
// the change flags say and in this order, the table one lines, table two, table five, the
// adjustment lines of 表三甲 and of 表三乙/表三丙, the material fee lines, all from the model's
// values; then saveset. Everything up to here is one unit of the project file. Afterwards the
// budget window reloads; for an existing single project the materials are gathered again (rcj)
// when flag 4 is set and the whole recalculation runs (jsall) when any of flags 0 to 5 is set and
// the dialog is shown. A change of the exchange rate alone (flag 6) regenerates and recalculates
// nothing.
ConfirmResult confirmSettings(budget::BudgetDocument &doc, ProjectSettings &model,
                              const QString &selectedNode = QString(),
                              const ConfirmHooks &hooks = {});

} // namespace telvanta::settings
