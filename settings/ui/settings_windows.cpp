#include "settings/ui/settings_windows.h"

#include "budget/budget_document.h"
#include "settings/new_single_project.h"
#include "settings/project_variables.h"
#include "settings/ui/fee_editors.h"
#include "settings/ui/frmset.h"
#include "store/process_state.h"

namespace telvanta::settings::ui {

bool openProjectSettings(QWidget *parent, budget::BudgetDocument &doc, int page,
                         const ConfirmHooks &hooks, const QString &title,
                         const QString &projectName)
{
    ProjectSettings model(doc.libconn(), doc.state().libedition);
    openSettings(doc, model);
    if (!projectName.isEmpty())
        model.setText(kConstructionProjectName, projectName);
    Frmset dialog(doc, model, doc.curprojname, hooks, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setPage(page);
    return dialog.exec() == QDialog::Accepted;
}

bool newSingleProject(QWidget *parent, budget::BudgetDocument &doc, const QString &selectedNode,
                      const ConfirmHooks &hooks)
{
    ProjectSettings model(doc.libconn(), doc.state().libedition);
    prepareNewSingleProject(doc, model, QString(), QString());
    Frmset dialog(doc, model, selectedNode, hooks, parent);
    dialog.setPage(0);
    return dialog.exec() == QDialog::Accepted;
}

bool openMaterialPriceFees(QWidget *parent, budget::BudgetDocument &doc,
                           const std::function<void()> &reload)
{
    Frmzcjs dialog(doc, reload, parent);
    return dialog.exec() == QDialog::Accepted;
}

void openFeeRates(QWidget *parent, store::Database &library, Prompt &prompt)
{
    Frmfl dialog(library, prompt, parent);
    dialog.exec();
}

} // namespace telvanta::settings::ui
