/*
 * Shows a price file's rows as a six-column grid and passes edits of 市场单价 back to that file. load
 * fills m_rows from PriceFile::prices inside a model reset and keeps the file. setData writes
 * through the file, then updates the cached row, so the grid shows what was stored without a
 * reload. Prices are shown, and edits compared, as text from priceText.
 */
#include "library/price_list_model.h"

#include "base/rounding.h"

#include <QFont>
#include <QRegularExpression>

#include <cmath>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

const QStringList headers{u"材料编号"_s, u"材料名称"_s, u"规格程式"_s,
                          u"单位"_s,     u"定额单价"_s, u"市场单价"_s};

// A price as the grid shows it: two decimals, more when the price has them.
QString priceText(double value)
{
    // For example, 3.5 formats as "3.50", which parses back to 3.5 and is kept. 1.23456 does not
    // survive two decimals, so it is shown with six decimals and trailing zeros removed:
    // "1.23456".
    const QString two = format(value, 2);
    if (std::fabs(two.toDouble() - value) < 1e-9)
        return two;
    return QString::number(value, 'f', 6).remove(QRegularExpression(u"0+$"_s));
}

} // namespace

PriceListModel::PriceListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

Result<void> PriceListModel::load(PriceFile *file, store::Database &library, bool all)
{
    beginResetModel();
    // The file is kept even when reading its prices fails; the rows then stay empty and the
    // failure is returned.
    m_file = file;
    m_rows.clear();
    Result<void> result;
    if (file) {
        Result<QList<PriceRow>> rows = file->prices(library, all);
        if (rows)
            m_rows = std::move(rows.value());
        else
            result = rows.failure();
    }
    endResetModel();
    return result;
}

void PriceListModel::clear()
{
    beginResetModel();
    m_file = nullptr;
    m_rows.clear();
    endResetModel();
}

int PriceListModel::rowOfCode(const QString &code) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).code == code)
            return r;
    }
    return -1;
}

int PriceListModel::findFrom(int current, const QString &text) const
{
    if (text.isEmpty())
        return -1;
    // The first character picks the column: "03" searches numbers, "水泥" searches names.
    const bool byCode = text.at(0).isDigit();
    // The search starts after current, so -1 searches from the top; there is no wrap back to the
    // start.
    for (int r = current + 1; r < m_rows.size(); ++r) {
        const PriceRow &row = m_rows.at(r);
        if ((byCode ? row.code : row.name).contains(text, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

int PriceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PriceRow &row = m_rows.at(index.row());
    // Edit gives the same text as display, so the editor opens on the shown price and setData can
    // spot an unchanged value by its text.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case Code:
            return row.code;
        case Name:
            return row.name;
        case Model:
            return row.model;
        case Unit:
            return row.unit;
        case LibraryPrice:
            return priceText(row.libraryPrice);
        case MarketPrice:
            return priceText(row.marketPrice);
        default:
            return {};
        }
    }
    if (role == Qt::FontRole && index.column() == MarketPrice && row.differs) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == LibraryPrice || index.column() == MarketPrice)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Unit)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    return {};
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < headers.size())
        return headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PriceListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editable only while a file is loaded.
    if (index.isValid() && index.column() == MarketPrice && m_file)
        f |= Qt::ItemIsEditable;
    return f;
}

bool PriceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_file || !index.isValid() || index.column() != MarketPrice
        || index.row() >= m_rows.size())
        return false;
    PriceRow &row = m_rows[index.row()];
    const QString text = value.toString();
    // Unchanged text, such as confirming "3.50" as it stands, writes nothing.
    if (text == priceText(row.marketPrice))
        return false;
    const Result<double> stored = m_file->setMarketPrice(row.code, text);
    if (!stored) {
        Q_EMIT refused(stored.error());
        return false;
    }
    row.marketPrice = stored.value();
    // Uses a 1e-9 tolerance. The row stays listed even when it no longer differs, until the next
    // load.
    row.differs = std::fabs(row.marketPrice - row.libraryPrice) >= 1e-9;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::FontRole});
    Q_EMIT priceChanged(row.code, row.marketPrice);
    return true;
}

} // namespace telvanta::library
