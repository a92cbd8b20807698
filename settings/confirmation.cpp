// Confirming the settings dialog: addgc, regeneration of the fee lines as the flags say, saveset,
// reload and recalculation.

#include "settings/confirmation.h"

#include "budget/budget_document.h"
#include "budget/recalculation.h"
#include "budget/table_four.h"
#include "settings/material_fee_lines.h"
#include "settings/new_single_project.h"
#include "settings/project_variables.h"
#include "settings/table_five_lines.h"
#include "settings/table_one_lines.h"
#include "settings/table_two_lines.h"
#include "store/database.h"
#include "store/transaction.h"

#include <functional>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

QStringList statusTexts(const ProjectSettings &model)
{
    const SettingsValues &v = model.values();
    if (model.libedition() == store::Edition::Earlier)
        return {v.contractorGrade(), v.engineeringType(), v.projectClass(), v.region()};
    return {v.region(), v.dispatchDistanceKm() + u"公里"_s, v.engineeringType(),
            v.installationType()};
}

ConfirmResult confirmSettings(budget::BudgetDocument &doc, ProjectSettings &model,
                              const QString &selectedNode, const ConfirmHooks &hooks)
{
    // The rollback below restores only the project file, so the project number, the name and the
    // distance are kept here to put back into doc and the model if the unit fails.
    const QString previousNumber = doc.curprojno;
    const QString previousName = doc.gcname;
    const QString previousT4 = model.values().dispatchDistanceKm();
    store::Database &db = doc.projconn();
    // Everything from addgc to saveset runs under this transaction and is kept only by the commit
    // below.
    store::Transaction tx(db);

    // 1, 2. A new single project, or a converted one: every group is generated.
    if (model.caption == Caption::NewProject) {
        // A cancelled addgc is a refusal whose message was already shown; any other failure is
        // reported as Failed.
        if (Result<void> added = addgc(doc, model, selectedNode); !added) {
            if (added.cancelled())
                return {Confirmation::Refused, added.failure()};
            return {Confirmation::Failed, added.failure()};
        }
    }
    // For new and converted projects, every flag from TableOneFlag up to but not including
    // ExchangeRateFlag is set, so every group regenerates. With the Settings caption, the flags
    // stay as the dialog's edits left them.
    if (model.caption != Caption::Settings) {
        for (int f = TableOneFlag; f < ExchangeRateFlag; ++f)
            model.setFlag(f);
    }
    // 3.
    doc.b5stale = true;

    // 4 to 9, reading the controls, before the variables are saved.
    SettingsValues &values = model.values();
    Result<void> stored;
    // A step runs only when its flag is set and every earlier step succeeded. The first failure is
    // kept in stored, and the rest are skipped.
    const auto generate = [&](int flag, const std::function<Result<void>()> &step) {
        if (stored && model.flag(flag))
            stored = step();
    };
    generate(TableOneFlag, [&] { return generateTableOne(doc, values); });
    // The status bar is updated right after table one, whether or not that step ran or succeeded.
    if (hooks.statusBar)
        hooks.statusBar(statusTexts(model));
    generate(TableTwoFlag, [&] { return generateTableTwo(doc, values); });
    generate(TableFiveFlag, [&] { return generateTableFive(doc, values); });
    generate(LabourAdjustFlag, [&] { return generateLabourAdjustments(doc, values); });
    generate(MachineAdjustFlag, [&] { return generateShiftAdjustments(doc, values); });
    generate(MaterialFeeFlag, [&] { return generateMaterialFees(doc, values); });
    // 10.
    if (stored)
        stored = saveset(doc, model);
    if (stored)
        stored = tx.commit();
    // On any failure up to the commit, the file is rolled back and the in-memory number, name and
    // distance are restored before Failed is returned with the first error.
    if (!stored) {
        tx.rollback();
        doc.curprojno = previousNumber;
        doc.gcname = previousName;
        values.dispatchDistanceKm() = previousT4;
        return {Confirmation::Failed, stored.failure()};
    }

    // 11.
    if (model.caption == Caption::NewProject || doc.gcname != previousName) {
        if (hooks.loadlist)
            hooks.loadlist(doc.gcname);
    }
    // If the reload reports false, the stored settings stay, but the recalculation, the report
    // reload and b2stale are all skipped.
    if (hooks.loadfile && !hooks.loadfile())
        return {Confirmation::RecalculationFailed, Error{u"工程文件无法重新载入"_s}};
    Result<void> recalculated;
    // A new project is not recalculated. jsall runs only if rcj, when its flag asked for it,
    // succeeded, some regeneration flag is set, and the dialog is visible.
    if (model.caption != Caption::NewProject) {
        if (model.flag(MaterialFeeFlag))
            recalculated = budget::rcj(doc);
        if (recalculated && model.anyRegeneration() && model.visible)
            recalculated = budget::jsall(doc, hooks.progress);
    }
    // The result is fixed here, so the report still reloads and b2stale is still set when the
    // recalculation failed.
    const ConfirmResult result = recalculated ? ConfirmResult{}
                                              : ConfirmResult{Confirmation::RecalculationFailed,
                                                              recalculated.failure()};
    // 12, 13.
    if (doc.curview == budget::View::Reports && hooks.reloadReport)
        hooks.reloadReport();
    doc.b2stale = true;
    return result;
}

} // namespace telvanta::settings
