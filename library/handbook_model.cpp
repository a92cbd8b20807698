#include "library/handbook_model.h"

#include <QBrush>
#include <QColor>

namespace telvanta::library {

HandbookModel::HandbookModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void HandbookModel::setPage(const HandbookPage &page)
{
    beginResetModel();
    m_page = page;
    m_stored = page;
    endResetModel();
}

void HandbookModel::clear()
{
    setPage(HandbookPage());
}

void HandbookModel::markSaved()
{
    m_stored = m_page;
}

void HandbookModel::setFixed(bool fixed)
{
    if (fixed == m_fixed)
        return;
    m_fixed = fixed;
    Q_EMIT dataChanged(index(0, 0), index(HandbookPage::Rows - 1, HandbookPage::Columns - 1));
}

int HandbookModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : HandbookPage::Rows;
}

int HandbookModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : HandbookPage::Columns;
}

bool HandbookModel::isFixedCell(const QModelIndex &index) const
{
    return m_fixed && (index.row() == 0 || index.column() == 0);
}

QVariant HandbookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_page.cell(index.row(), index.column());
    case Qt::BackgroundRole:
        if (isFixedCell(index))
            return QBrush(QColor(0xe4, 0xe4, 0xe4));
        return {};
    case Qt::TextAlignmentRole:
        if (index.row() == 0 && index.column() > 0)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags HandbookModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || isFixedCell(index))
        return f;
    return f | Qt::ItemIsEditable;
}

bool HandbookModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    if (text == m_page.cell(index.row(), index.column()))
        return true;
    m_page.cells[index.row()][index.column()] = text;
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace telvanta::library
