#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

#include <QString>

namespace telvanta::budget {
class BudgetDocument;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::settings {

// addgc: the record of a new single project, from the settings dialog with the caption
// "新建工程": T0 is its 项目编号, T2 its name. Refused with "请输入项目编号!" (T0 empty), "请输入项目名称!"
// (T2 empty) or "项目编号已存在,请重新输入!" (a gcxx row has the number), shown through the prompt;
// nothing is created then and false is returned. Otherwise the pending recalculation of the
// single project shown runs (zjs), a gcxx row is added under the tree node named
// `selectedNode` (索引 from newSingleIndex, 项目名称 "[T0]T2"), and the new single project becomes
// the one shown (curprojno, gcname).
Result<void> addgc(budget::BudgetDocument &doc, const ProjectSettings &model,
                   const QString &selectedNode);

// The 索引 of a new single project under the tree node whose 索引 is `nodeIndex`: the group's key
// (the construction project's key followed by "01"; a single project's first four characters),
// followed by one more than the highest number already used under that key, two digits. Every
// 索引 stays unique, whichever node is selected.
QString newSingleIndex(store::Database &db, const QString &nodeIndex);

// The settings dialog opened for a new single project ("新建工程"): the settings of the single
// project shown, T0 and T2 emptied, T1 the construction project's name, then T0 = `number` and
// T2 = `name` entered.
void prepareNewSingleProject(budget::BudgetDocument &doc, ProjectSettings &model,
                             const QString &number, const QString &name);

} // namespace telvanta::settings
