#pragma once

#include "budget/cell_edits.h"

#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

#include <functional>

class QTableView;

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// The layout of one column of a browser list: width in twips (-1 the default), alignment
// ("left", "center", "right" or "" for the default) and display pattern.
struct ListColumn
{
    int twips = -1;
    Qt::Alignment align = {};
    QString format;
    bool hidden = false;
};

// The model of a list: read-only, unless it is given the editor kind of each column and who
// stores an edited cell (row, column, text).
class EditableListModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    void setEditing(std::function<EditorKind(int column)> kind,
                    std::function<bool(int row, int column, const QString &text)> store,
                    const QStringList &units)
    {
        m_kind = std::move(kind);
        m_store = std::move(store);
        m_units = units;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    EditorKind kind(int column) const;
    std::function<EditorKind(int)> m_kind;
    std::function<bool(int, int, const QString &)> m_store;
    QStringList m_units;
};

// A list of the library bar: a table view over a query model, one row per record.
QTableView *makeListGrid(QWidget *parent, const QString &objectName);
// Runs a query with bound values into the list's model; false when it failed (the list then
// keeps what it showed).
bool fillList(QSqlQueryModel *model, store::Database &db, const QString &sql,
              const QVariantList &params = {});
// Applies column widths, alignment and patterns; the header is centred.
void layoutList(QTableView *view, const QList<ListColumn> &columns);

} // namespace telvanta::budget
