#include "document/project_tree.h"

#include "budget/budget_document.h"
#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::document {

using namespace Qt::StringLiterals;

ProjectTree loadlist(budget::BudgetDocument &doc, const QString &name)
{
    ProjectTree tree;
    QSqlQuery q = doc.projconn().query(
        u"SELECT 项目编号, 项目名称, 索引, 造价 FROM gcxx ORDER BY 索引"_s);
    bool first = true;
    int matched = -1;
    int firstLeaf = -1;
    while (q.next()) {
        ProjectNode node{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toDouble()};
        if (first) {
            doc.curprojname = node.name;
            first = false;
        }
        if (node.name.isEmpty())
            continue;
        tree.nodes << node;
        const int at = int(tree.nodes.size()) - 1;
        if (node.name == name) {
            matched = at;
            doc.curprojno = node.number;
        }
        if (node.isLeaf() && firstLeaf < 0)
            firstLeaf = at;
    }
    if (first)
        return tree;
    if (matched >= 0) {
        tree.selected = matched;
        doc.gcname = name;
    } else if (firstLeaf >= 0) {
        tree.selected = firstLeaf;
        doc.gcname = tree.nodes.at(firstLeaf).name;
        doc.curprojno = tree.nodes.at(firstLeaf).number;
    } else {
        // No single project: none is shown (the names of a file opened before do not stay).
        tree.selected = tree.nodes.isEmpty() ? -1 : 0;
        doc.gcname.clear();
        doc.curprojno.clear();
    }
    return tree;
}

bool selectproj(budget::BudgetDocument &doc, const QString &name)
{
    QSqlQuery q = doc.projconn().query(u"SELECT 项目编号 FROM gcxx WHERE 项目名称=?"_s, {name});
    if (!q.next())
        return false;
    doc.gcname = name;
    const QString number = q.value(0).toString();
    if (!number.isEmpty())
        doc.curprojno = number;
    return true;
}

} // namespace telvanta::document
