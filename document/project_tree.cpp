/*
 * Reads the project tree from gcxx, where the length of 索引 gives a node's level. loadlist picks
 * the single project to show and writes curprojname, curprojno and gcname into the document.
 * selectproj switches that project by name. nodeFigures sums table totals over the single projects
 * whose 索引 begins with a node's own.
 */
#include "document/project_tree.h"

#include "budget/budget_document.h"
#include "store/database.h"
#include "store/project_queries.h"

#include <QSqlQuery>

namespace telvanta::document {

using namespace Qt::StringLiterals;

namespace {

// Every gcxx row, the ones without a name included.
QList<ProjectNode> allRows(store::Database &db)
{
    QList<ProjectNode> nodes;
    // Ordered by 索引, a prefix sorts before what extends it: "01" before "0102" before "010201".
    QSqlQuery q = db.query(u"SELECT 项目编号, 项目名称, 索引, 造价 FROM gcxx ORDER BY 索引"_s);
    while (q.next()) {
        nodes << ProjectNode{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toDouble()};
    }
    return nodes;
}

} // namespace

QList<ProjectNode> readNodes(store::Database &db)
{
    QList<ProjectNode> nodes = allRows(db);
    nodes.removeIf([](const ProjectNode &n) { return n.name.isEmpty(); });
    return nodes;
}

Result<void> nameConstructionProject(store::Database &db, const QString &name)
{
    return db.exec(u"UPDATE gcxx SET 项目名称=? WHERE 索引='01'"_s, {name});
}

QString nodeNumber(store::Database &db, const QString &name)
{
    return store::projectNumberNamed(db, name).value_or(QString());
}

QStringList singleProjectNumbers(store::Database &db)
{
    QStringList numbers;
    // Uses allRows, so a single project without a name still gives its number.
    for (const ProjectNode &n : allRows(db)) {
        if (n.isLeaf())
            numbers << n.number;
    }
    return numbers;
}

QString singleProjectName(store::Database &db, const QString &number)
{
    return db.scalar(u"SELECT 项目名称 FROM gcxx WHERE 项目编号=? AND length(索引)=6"_s, {number})
        .toString();
}

NodeFigures nodeFigures(store::Database &db, const QList<ProjectNode> &nodes, int node)
{
    NodeFigures f;
    // An index outside nodes gives empty figures.
    if (node < 0 || node >= nodes.size())
        return f;
    const ProjectNode &n = nodes.at(node);
    f.caption = u"项目属性("_s + n.number + u")"_s;
    // A single project's own figures; a group's or the construction project's the sums over the
    // single projects whose 索引 begins with its own.
    const QString cost
        = u"SELECT coalesce(sum(总价值_人民币), 0) FROM B1 WHERE rectype=4 AND 项目编号 IN "
          "(SELECT 项目编号 FROM gcxx WHERE length(索引)=6 AND substr(索引, 1, ?)=?)"_s;
    const QString fee = u"SELECT coalesce(sum(合计), 0) FROM B2 WHERE option=0 AND 项目编号 IN "
                        "(SELECT 项目编号 FROM gcxx WHERE length(索引)=6 AND substr(索引, 1, ?)=?)"_s;
    // The prefix length and the prefix: for group "0102", the sums cover "010201", "010202" and so
    // on, while a single project "010201" matches only itself.
    const QVariantList under{n.index.size(), n.index};
    f.cost = db.scalar(cost, under, 0).toDouble();
    f.fee = db.scalar(fee, under, 0).toDouble();
    return f;
}

ProjectTree loadlist(budget::BudgetDocument &doc, const QString &name)
{
    ProjectTree tree;
    const QList<ProjectNode> rows = allRows(doc.projconn());
    bool first = true;
    int matched = -1;
    int firstLeaf = -1;
    for (const ProjectNode &node : rows) {
        // The first row's name in 索引 order, taken even when that name is empty.
        if (first) {
            doc.curprojname = node.name;
            first = false;
        }
        if (node.name.isEmpty())
            continue;
        tree.nodes << node;
        const int at = int(tree.nodes.size()) - 1;
        // Any node may match, not only a single project; with duplicate names, the last one wins,
        // curprojno included.
        if (node.name == name) {
            matched = at;
            doc.curprojno = node.number;
        }
        if (node.isLeaf() && firstLeaf < 0)
            firstLeaf = at;
    }
    // With no gcxx row at all, the tree is empty and gcname and curprojno are left as they were.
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
    const std::optional<QString> number = store::projectNumberNamed(doc.projconn(), name);
    if (!number)
        return false;
    doc.gcname = name;
    // A row found with an empty 项目编号 still sets gcname but leaves curprojno as it was.
    if (!number->isEmpty())
        doc.curprojno = *number;
    return true;
}

} // namespace telvanta::document
