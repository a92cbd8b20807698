#pragma once

#include "base/result.h"
#include "document/project_tree.h"
#include "settings/confirmation.h"
#include "settings/project_settings.h"

#include <QString>

#include <optional>

namespace telvanta::navigation {

// The tree's nodes as the open file holds them (read by document::loadlist).
using document::ProjectNode;
using document::ProjectTree;

// The parent of each node: a group under the last construction project before it, a single
// project under the last group (or construction project) before it; -1 for a root.
QList<int> parentsOf(const ProjectTree &tree);
// The number of nodes directly under `node`.
int childCount(const ProjectTree &tree, int node);

// Enter in the name box: the gcxx row named `oldName` takes `newName`. Refused with
// "项目名称不能为空！" or newName + "的工程已存在！".
Result<void> renameNode(budget::BudgetDocument &doc, const QString &oldName, const QString &newName);

// What the dialog Frmnewgc was opened for: its caption.
enum class NodeDialog {
    NewGroup,     // "新建项目": a group under the construction project
    PasteProject, // "新建工程": the single project copied (copysource) pasted after the selection
    EditNode,     // "项目属性": the selected group's or construction project's number and name
};
QString caption(NodeDialog kind);

// Frmnewgc's OK. Refused, with the dialog staying open, for an empty 项目编号
// ("请输入项目编号!"), an empty 项目名称 ("请输入项目名称!") and, when creating, a 项目编号 that a gcxx row
// already has ("项目编号已存在,请重新输入!"; also when editing, for a number another node holds).
// A new group gets 索引 "01" + the next free two digits. A pasted single project goes
// after the selected one (the following ones of its group move down by one), or last
// in the selected group; it is named "[项目编号]name", its rows are copies of copysource's
// and it becomes the one shown (curprojno). Editing writes the number and name into
// the selected node's row. Everything is one unit of the project file. Gives the 项目名称
// to select in the tree, nothing when refused or failed.
std::optional<QString> confirmNode(budget::BudgetDocument &doc, const ProjectTree &tree,
                                   int selected, NodeDialog kind, const QString &number,
                                   const QString &name, const QString &copysource);

// Copies every row of single project `from` to single project `to` (tables one to five, the
// variables, the material fee settings and the detail rows hlb; b3b except in edition "1"), the
// copies' hlb rows pointing at the copied table-three rows; then gcxx.造价 from table one, T0 =
// `to`, T2 = `name`. Runs inside the caller's transaction.
void copySingleProject(budget::BudgetDocument &doc, const QString &from, const QString &to,
                       const QString &name);

// midele: deletes a node of the tree: its own gcxx row (by 索引) and, for a single project, every
// row it owns (its gcl quantity lines stay). False when a statement failed (nothing is deleted
// then).
Result<void> deleteNode(budget::BudgetDocument &doc, const ProjectNode &node);

// miesort: the single projects, in 项目编号 order, get the 索引 suffixes 01, 02, … .
Result<void> renumberSingleProjects(budget::BudgetDocument &doc);

} // namespace telvanta::navigation
