#pragma once

#include "settings/confirmation.h"

#include <QString>

#include <functional>

class QWidget;

namespace telvanta {
class Prompt;
}
namespace telvanta::budget {
class BudgetDocument;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::settings::ui {

// The windows of the settings, opened modally over `parent`. The hooks tell the windows around
// them what changed (the status bar, the project tree, the budget window's reload).

// "工程设置": the settings of the single project shown (curprojno), opened on `page` (0 基本信息,
// 1 工程信息, 2 材料选项, 3 设置选项, 4 高级选项; see pageForView). The project tree and the
// quick wizard open it captioned `title` ("工程属性"); the wizard also enters a new file's name as
// the construction project's name (`projectName`, T1). True when confirmed.
bool openProjectSettings(QWidget *parent, budget::BudgetDocument &doc, int page,
                         const ConfirmHooks &hooks = {}, const QString &title = {},
                         const QString &projectName = {});

// "新建工程": a new single project through the settings dialog, under the project tree's node
// named `selectedNode` (the construction project or a group, or a single project of the group).
// The dialog starts from the settings of the single project shown, with 项目编号 and 单项工程名称
// empty and 建设项目名称 the construction project's name (curprojname). A refused number or
// name keeps the dialog open with the system's message. True when the single project was made:
// it is then the one shown (curprojno, gcname), every group of its fee lines generated and its
// variables stored, and hooks.loadlist and hooks.loadfile have run.
bool newSingleProject(QWidget *parent, budget::BudgetDocument &doc, const QString &selectedNode,
                      const ConfirmHooks &hooks = {});

// "材料价格计算费率设置" (Frmzcjs) for the single project shown; `reload` runs after a
// confirmation. True when confirmed.
bool openMaterialPriceFees(QWidget *parent, budget::BudgetDocument &doc,
                           const std::function<void()> &reload = {});

// "系统费率设置" (Frmfl) over the library's fee-rate table.
void openFeeRates(QWidget *parent, store::Database &library, Prompt &prompt);

} // namespace telvanta::settings::ui
