#pragma once

#include "library/price_library.h"

#include <QAbstractTableModel>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The list of the library window: materials (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, 类别,
// 标志) of one material list (clk or clk_yh), or machines and instruments (序号, 机械编号,
// 机械名称, 单位, 台班单价, 备注, 标志). In maintenance it edits the rows in place
// (setLibraryItemField); a picker shows them read-only.
class LibraryItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit LibraryItemModel(store::Database &library, QObject *parent = nullptr);

    // The rows and the list (clk, clk_yh or jxk) they come from.
    void setRows(ListKind kind, const QString &list, QList<LibraryItem> rows);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    ListKind kind() const { return m_kind; }
    QString list() const { return m_list; }
    const LibraryItem &item(int row) const { return m_rows.at(row); }
    // The row's number (材料编号 or 机械编号).
    QString number(int row) const;
    int rowOfId(qint64 id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString &message);

private:
    int systemColumn() const { return columnCount() - 1; }

    store::Database &m_library;
    ListKind m_kind = ListKind::Materials;
    QString m_list;
    QList<LibraryItem> m_rows;
    bool m_readOnly = false;
};

} // namespace telvanta::library
