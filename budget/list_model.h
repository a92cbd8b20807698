#pragma once

#include "base/result.h"
#include "budget/cell_edits.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// The rows of a list of the library bar: the column captions (the statement's column names) and
// one list of values a row.
struct ListRows
{
    QStringList captions;
    QList<QVariantList> rows;
};

// Reads the rows of a list statement with bound values; the failure when the file is not open or
// the statement fails.
Result<ListRows> readListRows(store::Database &db, const QString &statement,
                              const QVariantList &params = {});

// The model of a list of the library bar (the quota and material lists, the detail tabs): the
// rows it was given, read-only unless it is given the editor kind of each column and who stores
// an edited cell (row, column, text).
class ListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows other rows (a reset of the model).
    void setRows(ListRows rows);
    void setEditing(std::function<EditorKind(int column)> kind,
                    std::function<bool(int row, int column, const QString &text)> store,
                    const QStringList &units);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    EditorKind kind(int column) const;

    ListRows m_rows;
    std::function<EditorKind(int)> m_kind;
    std::function<bool(int, int, const QString &)> m_store;
    QStringList m_units;
};

} // namespace telvanta::budget
