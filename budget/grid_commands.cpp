// The table grid's commands: paste, move and delete rows.

#include "budget/grid_commands.h"

#include "base/prompt.h"
#include "budget/bookmarks.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/recompute.h"
#include "budget/table_model.h"
#include "store/database.h"
#include "store/material_queries.h"
#include "store/quota_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The columns of a table except the given ones, quoted and joined.
QString columnsExcept(store::Database &db, const QString &table, const QStringList &except)
{
    // The field list comes from the driver's record of the table. The exclusion is matched without
    // regard to case, and each kept name is quoted for the INSERT … SELECT statements that copy
    // rows.
    const QSqlRecord record = db.sql().record(table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        if (!except.contains(record.fieldName(i), Qt::CaseInsensitive))
            names << store::quoted(record.fieldName(i));
    }
    return names.join(u", "_s);
}

// Deletes quota rows with their detail rows and quantity lines.
void deleteQuotaRows(store::Database &db, const QList<qint64> &ids)
{
    // The b3j row is deleted only when its subsort is 1. Its quantity lines (gcl by 记录号) and
    // detail rows are deleted for every id given.
    for (qint64 id : ids) {
        db.run(u"DELETE FROM b3j WHERE id=? AND subsort=1"_s, {id});
        db.run(u"DELETE FROM gcl WHERE 记录号=?"_s, {id});
        store::deleteDetailRows(db, id);
    }
}

// Writes sort = 1, 2, 3 … in the given order.
void writeOrder(store::Database &db, const QString &table, const QList<qint64> &ids)
{
    // Positions are 1-based, so the first id gets sort 1. The table name is used as given, so
    // callers pass the name db.table has already resolved.
    for (int i = 0; i < ids.size(); ++i)
        db.run(u"UPDATE "_s + table + u" SET sort=? WHERE id=?"_s, {i + 1, ids.at(i)});
}

bool isOutlineTable(const QString &table)
{
    // B2 and B5J are outline tables, and the name is matched without regard to case. Rows of these
    // tables move together with the rows under them.
    return table.compare(u"B2"_s, Qt::CaseInsensitive) == 0
           || table.compare(u"B5J"_s, Qt::CaseInsensitive) == 0;
}

// Moves the outline node at `row` (from 0) with the rows under it past its sibling; the new
// order of the ids, empty when there is no sibling on that side.
QList<qint64> outlineMove(const TableModel &grid, int row, bool up)
{
    // `end` is the last row of the node's subtree. Moving up, the scan stops at a shallower row,
    // the parent, so a first child has no sibling. Rotating [sibling, end] puts the node's block
    // first. For example, levels a1 b2 c1 d2 with row 2 give c d a b.
    QList<qint64> ids = grid.ids();
    const int level = grid.outlineLevel(row);
    const int end = grid.subtreeEnd(row);
    if (up) {
        int sibling = -1;
        for (int r = row - 1; r >= 0; --r) {
            if (grid.outlineLevel(r) < level)
                break;
            if (grid.outlineLevel(r) == level) {
                sibling = r;
                break;
            }
        }
        if (sibling < 0)
            return {};
        std::rotate(ids.begin() + sibling, ids.begin() + row, ids.begin() + end + 1);
        return ids;
    }
    // Only the row right after the subtree can be the next sibling. The rotation swaps the two
    // subtrees, so a1 b2 c1 d2 with row 0 become c d a b.
    const int sibling = end + 1;
    if (sibling >= ids.size() || grid.outlineLevel(sibling) != level)
        return {};
    const int siblingEnd = grid.subtreeEnd(sibling);
    std::rotate(ids.begin() + row, ids.begin() + sibling, ids.begin() + siblingEnd + 1);
    return ids;
}

// The value of a row of the grid in the table column `column`.
QVariant cell(const TableModel &grid, int row, const QString &column)
{
    return grid.value(row, grid.view().indexOf(column));
}

// The names of the selected rows in a confirmation, from the given table columns: "a b" for one
// row, "\ra b\rc d" for more.
QString names(const TableModel &grid, int top, int bottom, const QStringList &columns)
{
    QString text;
    for (int r = top; r <= bottom; ++r) {
        QStringList parts;
        for (const QString &c : columns)
            parts << cell(grid, r, c).toString();
        // The "\r" prefix is added only when more than one row is selected. Each row then starts
        // on a new line of the confirmation.
        text += (top == bottom ? QString() : u"\r"_s) + parts.join(u' ');
    }
    return text;
}

// The table of a material source in table four's summary.
QString deletionSourceTable(const QString &source)
{
    // An unknown source gives an empty name, which the caller skips.
    static const QList<std::pair<QString, QString>> tables{{kBoughtMaterials, u"B4J"_s},
                                                           {kUninstalledEquipment, u"B4J_BX"_s},
                                                           {kSuppliedMaterials, u"B4J_JL"_s},
                                                           {kInstalledEquipment, u"B4J_XY"_s},
                                                           {kImportedMaterials, u"B4Y_ZC"_s},
                                                           {kImportedEquipment, u"B4Y"_s},
                                                           {kImportedUninstalledEquipment,
                                                            u"B4Y_BX"_s}};
    for (const auto &[name, table] : tables) {
        if (name == source)
            return table;
    }
    return QString();
}

Result<void> deleteMaterials(BudgetDocument &doc, const TableModel &grid, int top, int bottom)
{
    const QString table = grid.view().table;
    const bool summary = grid.view().key == View::MaterialSummary;
    // Yes deletes only this table's rows. No also deletes the project's detail rows (hlb) with the
    // same material code. Cancel stops before anything is written.
    const Prompt::Answer answer = doc.prompt().askYesNoCancel(
        u"【是】只删除当前表的主材,【否】彻底删除本表主材及定额关联主材？"_s + u"\r"_s
        + u"需删除的主材如下:"_s + names(grid, top, bottom, {u"材料编号"_s, u"名称"_s}));
    if (answer == Prompt::Answer::Cancel)
        return cancelled();
    store::Database &db = doc.projconn();
    const QString t = db.table(table);
    QString lastSource;
    store::Transaction tx(db);
    // Rows are handled from bottom to top. A row with id 0 deletes nothing from the table, but its
    // material code is still acted on.
    for (int r = bottom; r >= top; --r) {
        if (const qint64 id = grid.id(r))
            db.run(u"DELETE FROM "_s + t + u" WHERE id=?"_s, {id});
        const QString code = cell(grid, r, u"材料编号"_s).toString();
        if (answer == Prompt::Answer::No && !code.isEmpty()) {
            db.run(u"DELETE FROM hlb WHERE 材料编号=? AND 项目编号=?"_s, {code, doc.curprojno});
        }
        // In the summary view the material is also removed from its source table. Only the last
        // source met is remembered, and only that table is recomputed afterwards.
        if (summary) {
            const QString source = deletionSourceTable(cell(grid, r, u"SOURCE"_s).toString());
            if (!source.isEmpty()) {
                lastSource = source;
                store::removeMaterial(db, source, doc.curprojno, code);
            }
        }
    }
    TELVANTA_TRY(tx.commit());
    // Outside the summary view the view's own table is recomputed. In the summary view with no
    // known source the recompute is skipped, and newbh still runs on the view's table.
    if (!summary || !lastSource.isEmpty())
        TELVANTA_TRY(recomputeTable(doc, summary ? lastSource : table));
    return doc.newbh(table, 0, 0);
}

} // namespace

Result<void> pasteRows(BudgetDocument &doc, const ClipRange &clip, const QList<qint64> &displayIds,
                       int currentRow, Progress &progress)
{
    if (clip.mode.isEmpty())
        return cancelled(); // nothing was cut or copied
    // The clip range is 1-based over the displayed rows and may run in either direction. For
    // example, first 5 and last 3 over four rows take rows 3 and 4, which are displayIds 2 and 3.
    // Rows outside the range are skipped.
    const int first = std::min(clip.first, clip.last);
    const int last = std::max(clip.first, clip.last);
    QList<qint64> ids;
    for (int r = first; r <= last; ++r) {
        if (r >= 1 && r <= displayIds.size())
            ids << displayIds.at(r - 1);
    }
    store::Database &db = doc.projconn();
    // id and the link column are left out of the copied columns, so each copy gets a new id and
    // its detail rows (hlb by bh) and quantity lines (gcl by 记录号) can point at the new row.
    const QString rowColumns = columnsExcept(db, u"b3j"_s, {u"id"_s, u"sort"_s});
    const QString detailColumns = columnsExcept(db, u"hlb"_s, {u"id"_s, u"bh"_s});
    const QString lineColumns = columnsExcept(db, u"gcl"_s, {u"id"_s, u"记录号"_s});
    progress.setRange(0, int(ids.size()) + 5);
    progress.setValue(0);
    store::Transaction tx(db);
    int done = 0;
    for (int k = 0; k < ids.size(); ++k) {
        // The copies take sort values currentRow, currentRow+1 and so on, in clip order. A row
        // whose insert fails is skipped together with its detail rows and lines.
        const std::optional<qint64> added = db.insert(u"INSERT INTO b3j ("_s + rowColumns
                                                          + u", sort) SELECT "_s + rowColumns
                                                          + u", ? FROM b3j WHERE id=?"_s,
                                                      {currentRow + k, ids.at(k)});
        if (!added)
            continue;
        progress.setValue(++done);
        db.run(u"INSERT INTO hlb ("_s + detailColumns + u", bh) SELECT "_s + detailColumns
                   + u", ? FROM hlb WHERE bh=?"_s,
               {*added, ids.at(k)});
        db.run(u"INSERT INTO gcl ("_s + lineColumns + u", 记录号) SELECT "_s + lineColumns
                   + u", ? FROM gcl WHERE 记录号=?"_s,
               {*added, ids.at(k)});
    }
    progress.setValue(0);
    // Mode "0" (cut) deletes the source rows inside the same transaction, after they have been
    // copied.
    if (clip.mode == u"0"_s)
        deleteQuotaRows(db, ids);
    TELVANTA_TRY(tx.commit());
    doc.clstale = true;
    doc.jxstale = true;
    TELVANTA_TRY(doc.newbh(u"b3j"_s, 0, 0));
    return doc.jsb3();
}

int moveRows(BudgetDocument &doc, const QString &table, const TableModel &grid, int top, int bottom,
             bool up)
{
    // Rows are 1-based. The result is the new row of the selection's top, or 0 when nothing moved.
    if (top > bottom)
        std::swap(top, bottom);
    const int rows = grid.rowCount();
    if (top < 1 || bottom > rows)
        return 0;
    store::Database &db = doc.projconn();
    const QString t = db.table(table);
    if (t.isEmpty())
        return 0;
    if (isOutlineTable(table)) {
        const QList<qint64> order = outlineMove(grid, top - 1, up);
        if (order.isEmpty())
            return 0;
        store::Transaction tx(db);
        writeOrder(db, t, order);
        // The result is the 1-based position that the node's own id has in the new order.
        return tx.commit() ? int(order.indexOf(grid.id(top - 1))) + 1 : 0;
    }
    if (table.compare(u"b3j"_s, Qt::CaseInsensitive) == 0) {
        // The row next to the selection goes to its other side; only quota rows move.
        const int other = up ? top - 1 : bottom + 1;
        if (other < 1 || other > rows)
            return 0;
        const auto isQuotaRow = [&db](qint64 id) {
            return db.scalar(u"SELECT subsort FROM b3j WHERE id=?"_s, {id}).toInt() == 1;
        };
        if (!isQuotaRow(grid.id(other - 1)) || !isQuotaRow(grid.id(bottom - 1)))
            return 0;
        QList<qint64> order = grid.ids();
        const qint64 moved = order.takeAt(other - 1);
        order.insert(up ? bottom - 1 : top - 1, moved);
        store::Transaction tx(db);
        // Only the ids up to the furthest row touched get new sort values 1, 2, …. Rows after them
        // keep the sort they had.
        writeOrder(db, t, order.mid(0, std::max(bottom, other)));
        if (!tx.commit() || !doc.newbh(u"b3j"_s, 0, 0))
            return 0;
        return up ? top - 1 : top + 1;
    }
    // Any other table is handed to newbh with the grid's current order, and the selection stays
    // where it is.
    return doc.newbh(table, 0, 0, grid.ids()) ? top : 0;
}

Result<void> deleteRows(BudgetDocument &doc, const TableModel &grid, int top, int bottom,
                        int current)
{
    if (top > bottom)
        std::swap(top, bottom);
    // Rows from 0 below.
    --top;
    --bottom;
    --current;
    if (top < 0 || bottom >= grid.rowCount())
        return cancelled(); // no row selected
    const View key = grid.view().key;
    const QString table = grid.view().table;
    Prompt &prompt = doc.prompt();
    store::Database &db = doc.projconn();
    const QString t = db.table(table);
    const QString feeLine = u"是否删除当前费用行？"_s;

    if (isMaterialView(key))
        return deleteMaterials(doc, grid, top, bottom);

    QList<qint64> ids;
    // Table one deletes only the current row, and only when its auto column is false, whatever the
    // selection.
    if (key == View::TableOne) {
        if (!prompt.askYesNo(feeLine))
            return cancelled();
        if (current >= 0 && !cell(grid, current, u"auto"_s).toBool())
            ids << grid.id(current);
    } else if (key == View::TableTwo || key == View::OtherCosts || key == View::ImportedOtherCosts) {
        if (!prompt.askYesNo(feeLine))
            return cancelled();
        // Imported other costs delete just the selection. The other fee views extend to the end of
        // the last selected row's subtree, so the rows under it go too.
        const int end = key == View::ImportedOtherCosts ? bottom : grid.subtreeEnd(bottom);
        for (int r = top; r <= end; ++r)
            ids << grid.id(r);
    } else if (key == View::Quotas) {
        if (!prompt.askYesNo(u"是否删除["_s
                             + names(grid, top, bottom, {u"定额编号"_s, u"项目名称"_s})
                             + u"]子目?"_s))
            return cancelled();
        for (int r = top; r <= bottom; ++r)
            ids << grid.id(r);
        Progress &progress = prompt.progress();
        progress.setRange(0, int(ids.size()));
        store::Transaction tx(db);
        for (int i = 0; i < ids.size(); ++i) {
            deleteQuotaRows(db, {ids.at(i)});
            progress.setValue(i + 1);
        }
        progress.setValue(0);
        TELVANTA_TRY(tx.commit());
        doc.clstale = true;
        doc.jxstale = true;
        TELVANTA_TRY(doc.newbh(table, 0, 0));
        return recomputeTable(doc, table);
    } else if (key == View::Machines || key == View::Instruments) {
        if (!prompt.askYesNo(u"是否删除["_s + names(grid, top, bottom, {u"机械名称"_s})
                             + u"]机械或仪表?"_s))
            return cancelled();
        for (int r = top; r <= bottom; ++r)
            ids << grid.id(r);
        store::Transaction tx(db);
        for (qint64 id : ids)
            db.run(u"DELETE FROM "_s + t + u" WHERE id=? AND SUBSORT=1"_s, {id});
        TELVANTA_TRY(tx.commit());
        return recomputeTable(doc, table);
    } else {
        return cancelled(); // a view whose rows are not deleted here
    }
    // Rows without an id are dropped from the list. When none remain, nothing is asked of the
    // database and the call ends as cancelled.
    ids.removeAll(0);
    if (ids.isEmpty())
        return cancelled();
    store::Transaction tx(db);
    for (qint64 id : ids)
        db.run(u"DELETE FROM "_s + t + u" WHERE id=?"_s, {id});
    TELVANTA_TRY(tx.commit());
    // Table one's rows are not passed through newbh after a deletion; every other view's table is.
    if (key != View::TableOne)
        TELVANTA_TRY(doc.newbh(table, 0, 0));
    return recomputeTable(doc, table);
}

Result<void> beforeShowing(BudgetDocument &doc, const QString &table)
{
    const QString t = table.toLower();
    if (t != u"b3y"_s && t != u"b3b"_s)
        return {};
    // Only in b3y and b3b, rows of the current project with quantity 0 and subsort 1 are deleted
    // each time the view is to be shown.
    return doc.projconn().exec(u"DELETE FROM "_s + t
                                   + u" WHERE 数量=0 AND 项目编号=? AND subsort=1"_s,
                               {doc.curprojno});
}

qint64 addDetailRow(BudgetDocument &doc, qint64 rowId, bool material)
{
    if (rowId <= 0)
        return 0;
    // The new detail row is linked to the quota row through bh, with quantity 0 and factor 1. A
    // material row gets ZC01, kSteel and kBoughtMaterials with output 0. A machine row gets ZC01's
    // counterpart JX01, kMachineFee and a null source with output 1.
    const std::optional<qint64> id = doc.projconn().insert(
        u"INSERT INTO hlb (bh, 项目编号, 数量, 系数, 材料编号, 类别, 来源, 输出) VALUES (?, ?, 0, 1, ?, ?, ?, ?)"_s,
        {rowId, doc.curprojno, material ? u"ZC01"_s : u"JX01"_s, material ? kSteel : kMachineFee,
         material ? QVariant(kBoughtMaterials) : QVariant(), material ? 0 : 1});
    if (!id)
        return 0;
    // Only the flag for the kind of row added is set.
    if (material)
        doc.clstale = true;
    else
        doc.jxstale = true;
    return *id;
}

Result<void> deleteDetailRow(BudgetDocument &doc, qint64 detailId)
{
    if (detailId <= 0)
        return cancelled(); // no detail row selected
    if (!doc.projconn().exec(u"DELETE FROM hlb WHERE id=?"_s, {detailId}))
        return store::Database::lastFailure();
    // After a deletion both flags are set, since the row's kind is not looked up.
    doc.clstale = true;
    doc.jxstale = true;
    return {};
}

} // namespace telvanta::budget
