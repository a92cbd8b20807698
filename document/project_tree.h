#pragma once

#include <QList>
#include <QString>

namespace telvanta::budget {
class BudgetDocument;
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

// loadlist: reads the tree from gcxx and chooses the single project to show: the one named
// `name`, else the first single project, else the first node. Sets curprojname, curprojno and
// gcname of the document (both empty when the file has no single project).
ProjectTree loadlist(budget::BudgetDocument &doc, const QString &name);

// selectproj: makes the single project named `name` the one shown (gcname, curprojno). Returns
// false when no gcxx row has that name. The caller runs the pending recalculation before and
// reloads the window after.
bool selectproj(budget::BudgetDocument &doc, const QString &name);

} // namespace telvanta::document
