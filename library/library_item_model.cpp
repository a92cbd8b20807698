#include "library/library_item_model.h"

#include "budget/material_class.h"
#include "library/quota_models.h"
#include "store/database.h"

#include <QColor>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

QStringList classNames()
{
    QStringList names;
    for (int code = 2; code <= 14; code += 2)
        names << budget::materialClass(QString::number(code)).type;
    return names;
}

} // namespace

LibraryItemModel::LibraryItemModel(store::Database &library, QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(library)
{
}

void LibraryItemModel::setRows(ListKind kind, const QString &list, QList<LibraryItem> rows)
{
    beginResetModel();
    m_kind = kind;
    m_list = list;
    m_rows = std::move(rows);
    endResetModel();
}

QString LibraryItemModel::number(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).values.value(0).toString() : QString();
}

int LibraryItemModel::rowOfId(qint64 id) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).id == id)
            return r;
    }
    return -1;
}

int LibraryItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LibraryItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(libraryItemColumns(m_kind).size()) + 2;
}

QVariant LibraryItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LibraryItem &row = m_rows.at(index.row());
    const int column = index.column();
    const QString name = headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return row.id;
        if (column == systemColumn())
            return {};
        if (name == u"单价"_s || name == u"台班单价"_s) {
            const QVariant v = row.values.value(column - 1);
            return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 12);
        }
        return row.values.value(column - 1).toString();
    case Qt::CheckStateRole:
        if (column == systemColumn())
            return row.system ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (column == 0 || name == u"单位"_s || column == systemColumn())
            return int(Qt::AlignCenter);
        if (name == u"单价"_s || name == u"台班单价"_s)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (column == 1 && row.system)
            return QColor(Qt::darkGray);
        return {};
    case Qt::ToolTipRole:
        if (row.system && (column == 1 || column == systemColumn()))
            return u"系统记录：编号不能修改，不能删除"_s;
        return {};
    case ChoicesRole:
        if (m_kind == ListKind::Materials && name == u"类别"_s)
            return classNames();
        if (m_kind == ListKind::Machines && name == u"备注"_s)
            return QStringList{u"机械费"_s, u"仪表费"_s};
        return {};
    case SystemRole:
        return row.system;
    default:
        return {};
    }
}

QVariant LibraryItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == 0)
            return u"序号"_s;
        const QStringList columns = libraryItemColumns(m_kind);
        if (section - 1 < columns.size())
            return columns.at(section - 1);
        return u"标志"_s;
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LibraryItemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_rows.size())
        return f;
    const int column = index.column();
    if (column == systemColumn())
        return f; // shown, never changed here
    if (m_readOnly || column == 0 || (column == 1 && m_rows.at(index.row()).system))
        return f;
    return f | Qt::ItemIsEditable;
}

bool LibraryItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    if (text == data(index, Qt::EditRole).toString())
        return true;
    LibraryItem &row = m_rows[index.row()];
    const Result<void> stored = setLibraryItemField(m_library, m_list, row.id, index.column() - 1,
                                                    text);
    if (!stored) {
        Q_EMIT refused(stored.error());
        return false;
    }
    // The row as stored (the class shown by its name, a price as a number).
    if (const std::optional<LibraryItem> now = libraryItem(m_library, m_list, row.id))
        row = *now;
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace telvanta::library
