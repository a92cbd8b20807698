/*
 * Installs the budget engine's pending recalculation and its all-project parent-link step as
 * callbacks on a ProjectFile, for its save, close and format upgrade.
 */
#include "document/engine_hooks.h"

#include "document/project_file.h"
#include "budget/recalculation.h"
#include "budget/table_two.h"

namespace telvanta::document {

void connectEngine(ProjectFile &file)
{
    file.zjs = [](budget::BudgetDocument &doc) { return budget::zjs(doc); };
    file.upgradeHooks.parentLinks = [](budget::BudgetDocument &doc) {
        return budget::sjfyb(doc, budget::ParentLinks::AllProjects);
    };
}

} // namespace telvanta::document
