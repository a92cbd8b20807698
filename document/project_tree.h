#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta::budget {
class BudgetDocument;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::document {

// One node of the project tree, from a gcxx row.
struct ProjectNode
{
    QString number; // 项目编号
    QString name;   // 项目名称
    QString index;  // 索引: 2 characters the construction project, 4 a group, 6 a single project
    double cost = 0;

    int level() const { return index.size() <= 2 ? 0 : (index.size() <= 4 ? 1 : 2); }
    bool isLeaf() const { return index.size() == 6; }
};

// The tree as loadlist leaves it: the nodes in 索引 order and the selected one.
struct ProjectTree
{
    QList<ProjectNode> nodes;
    int selected = -1;
};

// The nodes of a project file's tree as gcxx holds them, in 索引 order (rows without a name left
// out).
QList<ProjectNode> readNodes(store::Database &db);

// The construction project (the first node, 索引 "01") takes the name.
Result<void> nameConstructionProject(store::Database &db, const QString &name);

// The 项目编号 of the node named `name` (the first gcxx row of that name); "" when there is none.
QString nodeNumber(store::Database &db, const QString &name);

// The 项目编号 of every single project of a file, in tree order.
QStringList singleProjectNumbers(store::Database &db);
// The 项目名称 of the single project numbered `number`; "" when the file has none.
QString singleProjectName(store::Database &db, const QString &number);

// The figures of a tree node shown under the tree: the frame caption "项目属性(项目编号)", 工程造价
// (table one's total, rectype 4) and 工程费 (table two's total line, option 0). A group and the
// construction project show the sums over the single projects under them.
struct NodeFigures
{
    QString caption;
    double cost = 0;
    double fee = 0;
};
NodeFigures nodeFigures(store::Database &db, const QList<ProjectNode> &nodes, int node);

// loadlist: reads the tree from gcxx and chooses the single project to show: the one named
// `name`, else the first single project, else the first node. Sets curprojname, curprojno and
// gcname of the document (both empty when the file has no single project).
ProjectTree loadlist(budget::BudgetDocument &doc, const QString &name);

// selectproj: makes the single project named `name` the one shown (gcname, curprojno). Returns
// false when no gcxx row has that name. The caller runs the pending recalculation before and
// reloads the window after.
bool selectproj(budget::BudgetDocument &doc, const QString &name);

} // namespace telvanta::document
