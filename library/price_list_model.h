#pragma once

#include "library/price_file.h"

#include <QAbstractTableModel>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The price grid of the price file window (showprices): the library's materials (材料编号,
// 材料名称, 规格程式, 单位, 定额单价, 市场单价) with the market price of the open price file. A
// market price that differs from the library's is shown in bold. Only 市场单价 is editable: the
// typed text is written into the price file, and text that is no price is refused (the old price
// stays and `refused` says why).
class PriceListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Code, Name, Model, Unit, LibraryPrice, MarketPrice, ColumnCount };

    explicit PriceListModel(QObject *parent = nullptr);

    // Lists the library's materials beside the prices of `file`: every one when `all`, else only
    // those whose market price differs. Without a file the list is empty.
    [[nodiscard]] Result<void> load(PriceFile *file, store::Database &library, bool all);
    void clear();

    const PriceRow &priceRow(int row) const { return m_rows.at(row); }
    // The row of material `code`, or -1.
    int rowOfCode(const QString &code) const;
    // find: from the row after `current`, the first row whose 材料编号 (when `text` begins with a
    // digit) or 材料名称 (otherwise) contains `text`; -1 when there is none.
    int findFrom(int current, const QString &text) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString &message);
    // A market price was stored.
    void priceChanged(const QString &code, double price);

private:
    PriceFile *m_file = nullptr;
    QList<PriceRow> m_rows;
};

} // namespace telvanta::library
