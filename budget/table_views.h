#pragma once

#include "base/result.h"
#include "budget/view_keys.h"
#include "store/edition.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QStringList>

#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// One column of a view: the table column (or expression) and the caption the grid shows.
struct ViewColumn
{
    QString column;
    QString caption;
};

// A view of the budget window: the view (its button), the table it shows, its columns in grid
// order (the last is id) and its order: columns, or expressions written in the code (never from
// data).
struct TableView
{
    View key;
    QString table;
    QString caption;
    QList<ViewColumn> columns;
    QStringList order;

    // The position of a table column (its name in the schema, any letter case) in the grid;
    // -1 when the view does not show it.
    int indexOf(const QString &column) const;
    // The table column shown at a grid position; "" outside the grid.
    QString columnAt(int index) const;
    // The value of a table column in a row read with the view's columns; nothing when the view
    // does not show it.
    QVariant value(const QVariantList &row, const QString &column) const;
};

// The views for a library edition, in button order (but11 … but52).
QList<TableView> tableViews(store::Edition edition);
// The table view of a view; the b3j view for a view that shows no table (reports, online pages).
TableView viewFor(View view, store::Edition edition);
// The view of a button key or of a table name (any letter case); the b3j view when none matches.
TableView viewFor(const QString &keyOrTable, store::Edition edition);
// The view of a button key or of a table name (any letter case), or nothing when none matches.
std::optional<TableView> findView(const QString &keyOrTable, store::Edition edition);
// The view's statement; its one parameter is the single project's 项目编号.
QString viewStatement(const TableView &view);
// The rows a view shows of a single project, each with the view's columns in order.
Result<QList<QVariantList>> readView(store::Database &db, const TableView &view,
                                     const QString &project);
// The view's ORDER BY list; rows with equal keys keep the order they were added in.
QString viewOrder(const TableView &view);

} // namespace telvanta::budget
