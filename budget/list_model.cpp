/*
 * Reads a list statement into captions and rows and shows them through a Qt table model. The
 * captions are the result's field names, so an aliased column such as 序号 shows its alias.
 * ListModel holds the rows plus two optional callbacks, the editor kind per column and a store
 * function; without both, every cell is read-only. Edits never change the held rows: setData only
 * passes the text to the store callback, and new rows must come through setRows.
 */
#include "budget/list_model.h"

#include "budget/table_model.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

Result<ListRows> readListRows(store::Database &db, const QString &statement,
                              const QVariantList &params)
{
    if (!db.isOpen())
        return Error{u"数据文件未打开"_s};
    QSqlQuery q = db.query(statement, params);
    // An inactive query means the statement failed, and the database's last failure is returned in
    // place of rows.
    if (!q.isActive())
        return store::Database::lastFailure();
    ListRows list;
    const QSqlRecord record = q.record();
    // Captions come from the record even when no row follows, so an empty result still shows its
    // columns.
    for (int c = 0; c < record.count(); ++c)
        list.captions << record.fieldName(c);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        list.rows << row;
    }
    return list;
}

void ListModel::setRows(ListRows rows)
{
    // A full reset, because the number of columns can change along with the rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ListModel::setEditing(std::function<EditorKind(int column)> kind,
                           std::function<bool(int row, int column, const QString &text)> store,
                           const QStringList &units)
{
    m_kind = std::move(kind);
    m_store = std::move(store);
    m_units = units;
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.captions.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    // value() on a short row yields an empty QVariant rather than reading past its end.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // The editor and choices roles answer before the display check, so the view learns each
    // column's editor kind even for read-only cells.
    if (role == TableModel::EditorRole)
        return int(kind(index.column()));
    if (role == TableModel::ChoicesRole)
        return choices(kind(index.column()), m_units);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_rows.rows.at(index.row()).value(index.column());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < columnCount())
        return m_rows.captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Both callbacks matter here: kind() counts as ReadOnly when no kind function is set.
    if (index.isValid() && m_store && kind(index.column()) != EditorKind::ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_store
        || kind(index.column()) == EditorKind::ReadOnly)
        return false;
    // The store callback's result is returned unchanged, and no dataChanged is emitted here.
    return m_store(index.row(), index.column(), value.toString());
}

EditorKind ListModel::kind(int column) const
{
    return m_kind ? m_kind(column) : EditorKind::ReadOnly;
}

} // namespace telvanta::budget
