/*
 * Keeps the project tree stored in gcxx of the open project file: it works out parent links from
 * node order and levels, renames, creates, edits, deletes and renumbers nodes, and copies all rows
 * of one single project to another. A group's 索引 has four characters and a single project's six,
 * the last two giving its place. confirmNode checks the number, makes room, inserts the gcxx row
 * and, for a pasted project, calls copySingleProject and rebuilds the table-two and table-five
 * parent links inside one transaction. Copy statements are built from the schema's column list,
 * limited to the columns this file has.
 */
#include "navigation/single_projects.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/table_two.h"
#include "settings/new_single_project.h"
#include "settings/project_settings.h"
#include "settings/project_variables.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/project_queries.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

namespace {

// Pads 1 to 9 with a leading zero so 索引 suffixes keep two characters: 7 gives "07", 12 gives "12";
// from 100 up the result has three digits.
QString twoDigits(int n)
{
    return (n < 10 ? u"0"_s : QString()) + QString::number(n);
}

// The tables that hold the rows of a single project, in the order they are copied.
QStringList rowTables(store::Edition edition)
{
    QStringList tables{u"B1"_s,     u"B2"_s,     u"b3j"_s,    u"b3y"_s,  u"b4"_s,     u"B4J"_s,
                       u"B4J_BX"_s, u"B4J_JL"_s, u"B4J_XY"_s, u"B4Y"_s,  u"B4Y_BX"_s, u"B4Y_ZC"_s,
                       u"B5J"_s,    u"B5Y"_s,    u"xtbl"_s,   u"yfset"_s};
    // Edition "1" has no instrument table; the detail rows (hlb) follow table three in every
    // edition, or the next gathering of materials would find none.
    if (edition != store::Edition::Earlier)
        tables << u"b3b"_s;
    // Kept last: copySingleProject's hlb pass needs the old-to-new b3j id map that the b3j pass
    // fills earlier in this order. deleteNode walks the same list.
    tables << u"hlb"_s;
    return tables;
}

// The quoted columns of a project table except id, as the schema names them.
QStringList copiedColumns(store::Database &db, const QString &table)
{
    QStringList columns;
    const store::Table *t = store::findTable(store::FileKind::Project, table);
    // A table the schema does not describe gives an empty list.
    if (!t)
        return columns;
    for (const store::Column &c : t->columns) {
        // A schema column this file lacks is left out, so each file copies only the columns it
        // has; db.column gives the name in the form used in the SQL.
        if (c.name.compare(u"id"_s, Qt::CaseInsensitive) != 0 && db.hasColumn(table, c.name))
            columns << db.column(table, c.name);
    }
    return columns;
}

// INSERT INTO table (columns) SELECT columns FROM table WHERE …, the columns named in `replaced`
// taking a bound value instead (in the order given).
QString copyStatement(store::Database &db, const QString &table, const QStringList &replaced,
                      const QString &where)
{
    // Placeholders appear in the table's column order, then those of `where`, and bound values are
    // matched in that order. Example: B1 with columns a, 项目编号, b, replaced {项目编号} and where
    // "项目编号=?" gives "INSERT INTO B1 (a, 项目编号, b) SELECT a, ?, b FROM B1 WHERE 项目编号=?", bound {to,
    // from}.
    const QStringList columns = copiedColumns(db, table);
    QStringList selected;
    for (const QString &c : columns) {
        bool bound = false;
        for (const QString &r : replaced)
            bound = bound || c == db.column(table, r);
        selected << (bound ? u"?"_s : c);
    }
    return u"INSERT INTO "_s + db.table(table) + u" ("_s + columns.join(u", "_s) + u") SELECT "_s
           + selected.join(u", "_s) + u" FROM "_s + db.table(table) + u" WHERE "_s + where;
}

} // namespace

QList<int> parentsOf(const ProjectTree &tree)
{
    QList<int> parents;
    // Tracks the last root and last group seen; lastGroup is reset at each root so a single
    // project directly under a root attaches to it. Example: levels 0, 1, 2, 2, 0, 2 give parents
    // -1, 0, 1, 1, -1, 4.
    int lastRoot = -1;
    int lastGroup = -1;
    for (int i = 0; i < tree.nodes.size(); ++i) {
        switch (tree.nodes.at(i).level()) {
        case 0:
            parents << -1;
            lastRoot = i;
            lastGroup = -1;
            break;
        case 1:
            parents << lastRoot;
            lastGroup = i;
            break;
        default:
            parents << (lastGroup >= 0 ? lastGroup : lastRoot);
        }
    }
    return parents;
}

int childCount(const ProjectTree &tree, int node)
{
    // Rebuilds the whole parent list on each call; passing -1 counts the roots.
    return int(parentsOf(tree).count(node));
}

Result<void> renameNode(budget::BudgetDocument &doc, const QString &oldName, const QString &newName)
{
    if (newName.isEmpty()) {
        doc.prompt().inform(u"项目名称不能为空！"_s);
        return cancelled(u"项目名称不能为空！"_s);
    }
    store::Database &db = doc.projconn();
    // Uniqueness is checked by name across all gcxx rows because the UPDATE below matches on 项目名称;
    // renaming a node to its current name is refused too.
    if (db.scalar(u"SELECT count(*) FROM gcxx WHERE 项目名称=?"_s, {newName}, 0).toInt() > 0) {
        doc.prompt().inform(newName + u"的工程已存在！"_s);
        return cancelled(newName + u"的工程已存在！"_s);
    }
    return db.exec(u"UPDATE gcxx SET 项目名称=? WHERE 项目名称=?"_s, {newName, oldName});
}

QString caption(NodeDialog kind)
{
    switch (kind) {
    case NodeDialog::NewGroup:
        return u"新建项目"_s;
    case NodeDialog::PasteProject:
        return u"新建工程"_s;
    case NodeDialog::EditNode:
        break;
    }
    return u"项目属性"_s;
}

std::optional<QString> confirmNode(budget::BudgetDocument &doc, const ProjectTree &tree,
                                   int selected, NodeDialog kind, const QString &number,
                                   const QString &name, const QString &copysource)
{
    // Both prompts come before the range check, so an out-of-range `selected` is refused silently
    // only once both boxes are filled.
    if (number.isEmpty()) {
        doc.prompt().inform(u"请输入项目编号!"_s);
        return std::nullopt;
    }
    if (name.isEmpty()) {
        doc.prompt().inform(u"请输入项目名称!"_s);
        return std::nullopt;
    }
    if (selected < 0 || selected >= tree.nodes.size())
        return std::nullopt;
    const ProjectNode &node = tree.nodes.at(selected);
    store::Database &db = doc.projconn();
    // The number is checked before anything moves: a refused number leaves the tree as it was.
    // No two nodes share a number, groups included: deleting or editing one must never reach
    // another.
    const QString own = kind == NodeDialog::EditNode ? node.index : QString();
    if (db.scalar(u"SELECT count(*) FROM gcxx WHERE 项目编号=? AND 索引 IS NOT ?"_s, {number, own},
                  0)
            .toInt()
        > 0) {
        doc.prompt().inform(u"项目编号已存在,请重新输入!"_s);
        return std::nullopt;
    }
    // Editing writes one row and returns before any transaction is opened.
    if (kind == NodeDialog::EditNode) {
        if (!db.exec(u"UPDATE gcxx SET 项目编号=?, 项目名称=? WHERE 索引=?"_s,
                     {number, name, node.index}))
            return std::nullopt;
        return name;
    }
    // From here the insert, the moves and the copy form one unit, committed only by tx.commit()
    // below.
    store::Transaction tx(db);
    QString index;
    QString fullName = name;
    if (kind == NodeDialog::NewGroup) {
        // Example: with groups 0103 and 0207 and root 01 selected, the highest suffix is 7 and the
        // new group gets 0108; the search spans every root's groups.
        int highest = 0;
        QSqlQuery q = db.query(u"SELECT 索引 FROM gcxx WHERE length(索引)=4"_s);
        while (q.next())
            highest = std::max(highest, q.value(0).toString().mid(2).toInt());
        index = node.index.left(2) + twoDigits(highest + 1);
    } else {
        fullName = u"["_s + number + u"]"_s + name;
        if (node.isLeaf()) {
            // Room after the selected single project: the ones after it in its group move down.
            qsizetype end = selected + 1;
            while (end < tree.nodes.size() && tree.nodes.at(end).index.size() >= 6)
                ++end;
            for (qsizetype i = end - 1; i > selected; --i) {
                const ProjectNode &next = tree.nodes.at(i);
                db.run(u"UPDATE gcxx SET 索引=? WHERE 项目名称=?"_s,
                       {QString(next.index.left(4) + twoDigits(next.index.mid(4).toInt() + 1)),
                        next.name});
            }
            index = node.index.left(4) + twoDigits(node.index.right(2).toInt() + 1);
        } else {
            // A selected group takes its 索引 from settings::newSingleIndex.
            index = settings::newSingleIndex(db, node.index);
        }
    }
    // 造价 starts at 0; copySingleProject may replace it from table one.
    db.run(u"INSERT INTO gcxx (索引, 项目编号, 项目名称, 造价) VALUES (?, ?, ?, 0)"_s,
           {index, number, fullName});
    // The shown project switches to the new one before the copy and the parent-link rebuild; the
    // saved pair restores it when the unit fails.
    const QString shown = doc.curprojno;
    const QString shownName = doc.gcname;
    // done starts as a default Result and only the paste steps overwrite it before commit.
    Result<void> done;
    if (kind == NodeDialog::PasteProject) {
        doc.curprojno = number;
        doc.gcname = fullName;
        if (!copysource.isEmpty()) {
            // copySingleProject returns nothing; a failing statement inside it surfaces when
            // tx.commit() refuses.
            copySingleProject(doc, copysource, number, name);
            // The parent links of tables two and five of the copy.
            done = budget::sjfyb(doc, budget::ParentLinks::TableTwo);
            if (done)
                done = budget::sjfyb(doc, budget::ParentLinks::TableFive);
        }
    }
    if (done)
        done = tx.commit();
    // When reportFailure gives false the document goes back to the project shown before and
    // nothing is selected.
    if (!reportFailure(doc.prompt(), caption(kind), done)) {
        doc.curprojno = shown;
        doc.gcname = shownName;
        return std::nullopt;
    }
    return fullName;
}

void copySingleProject(budget::BudgetDocument &doc, const QString &from, const QString &to,
                       const QString &name)
{
    store::Database &db = doc.projconn();
    const QStringList tables = rowTables(doc.state().libedition);
    QHash<qint64, qint64> copied; // b3j: old id → new id
    for (const QString &table : tables) {
        if (!db.hasTable(table))
            continue;
        if (table == u"b3j"_s) {
            // All ids are read and the query finished before the inserts into the same table
            // start.
            QList<qint64> ids;
            QSqlQuery q = db.query(u"SELECT id FROM b3j WHERE 项目编号=? ORDER BY id"_s, {from});
            while (q.next())
                ids << q.value(0).toLongLong();
            q.finish();
            // Rows are copied one at a time by id so db.insert gives each new id; bound values are
            // {to, old id}.
            const QString statement = copyStatement(db, table, {u"项目编号"_s}, u"id=?"_s);
            for (qint64 id : ids) {
                const std::optional<qint64> made = db.insert(statement, {to, id});
                if (made) // a failed insert makes the enclosing unit refuse to commit
                    copied.insert(id, *made);
            }
        } else if (table == u"hlb"_s) {
            const QString linked = copyStatement(db, table, {u"bh"_s, u"项目编号"_s},
                                                 u"项目编号=? AND bh=?"_s);
            // Each copied b3j row's hlb rows are copied with bh set to the new id; bound values
            // are {new id, to, from, old id}.
            for (auto it = copied.cbegin(); it != copied.cend(); ++it)
                db.run(linked, {it.value(), to, from, it.key()});
            // Rows that belong to no table-three row of the single project keep their bh.
            db.run(copyStatement(db, table, {u"项目编号"_s},
                                 u"项目编号=? AND bh NOT IN (SELECT id FROM b3j WHERE 项目编号=?)"_s),
                   {to, from, from});
        } else {
            db.run(copyStatement(db, table, {u"项目编号"_s}, u"项目编号=?"_s), {to, from});
        }
    }
    // The rectype 4 row of table one holds the total; when none is found the gcxx cost stays at 0.
    const QVariant cost = db.scalar(u"SELECT 总价值_人民币 FROM B1 WHERE 项目编号=? AND rectype=4"_s,
                                    {to});
    if (cost.isValid())
        store::storeProjectCost(db, to, cost);
    // T0 and T2 are deleted then inserted because the xtbl pass above copied those of `from`;
    // afterwards each exists once with the new values.
    for (const auto &[number, value] : {std::pair{0, to}, std::pair{2, name}}) {
        db.run(u"DELETE FROM xtbl WHERE 项目编号=? AND 变量='T' AND 编号=?"_s, {to, number});
        db.run(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, 'T', ?, ?)"_s,
               {to, number, value});
    }
}

Result<void> deleteNode(budget::BudgetDocument &doc, const ProjectNode &node)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    // The node's own row, by its 索引; the rows of the tables only for a single project, whose
    // number no other node holds.
    db.run(u"DELETE FROM gcxx WHERE 索引=?"_s, {node.index});
    if (node.isLeaf()) {
        for (const QString &table : rowTables(doc.state().libedition)) {
            if (db.hasTable(table))
                db.run(u"DELETE FROM "_s + db.table(table) + u" WHERE 项目编号=?"_s, {node.number});
        }
    }
    // Any failed statement above makes the commit refuse, leaving every row in place.
    return tx.commit();
}

Result<void> renumberSingleProjects(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    QList<std::pair<QString, QString>> rows;
    // Only six-character 索引 rows, the single projects, are renumbered.
    QSqlQuery q = db.query(
        u"SELECT 项目编号, 索引 FROM gcxx WHERE length(索引)=6 ORDER BY 项目编号"_s);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    store::Transaction tx(db);
    // k is not reset per group: three projects under 0101 and two under 0102 give 010101 to
    // 010103, then 010204 and 010205, each keeping its own first four characters.
    int k = 0;
    for (const auto &[number, index] : rows)
        db.run(u"UPDATE gcxx SET 索引=? WHERE 项目编号=?"_s,
               {QString(index.left(4) + twoDigits(++k)), number});
    return tx.commit();
}

} // namespace telvanta::navigation
