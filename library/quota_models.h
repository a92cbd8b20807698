#pragma once

#include "library/quota_library.h"

#include <QAbstractTableModel>
#include <QList>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The roles the library's grids give besides Qt's.
enum GridRole {
    ChoicesRole = Qt::UserRole + 1, // QStringList: the values a cell offers in a drop-down
    SystemRole,                     // bool: the row is a record of the library itself
};

// The quota grid of the quota library window: the quotas of a chapter or of a search, edited
// in place. An edit is stored at once (setQuotaField); a refused one keeps the old value and
// is reported through refused().
class QuotaListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QuotaListModel(store::Database &library, QObject *parent = nullptr);

    void showChapter(const QString &key);
    // Gives how many quotas were found.
    int showSearch(const QString &text);
    // The rows again as the last showChapter or showSearch chose them.
    void reload();

    const QuotaRow &quota(int row) const { return m_rows.at(row); }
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
    void setRows(QList<QuotaRow> rows);

    store::Database &m_library;
    QList<QuotaRow> m_rows;
    QString m_key;
    QString m_search;
    bool m_searching = false;
};

// The materials and machines grid of the current quota: its materials, its machines, an empty
// "主材" row and an empty "机械" row for new entries, and rows without a kind up to 19 rows.
// Typing a number into 编号 puts that library material (a row without a kind counts as "主材")
// or machine into the quota in place of the row's item (addjg); the other cells of an item are
// stored into it; the two 类别 columns are not editable.
class QuotaItemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int MinimumRows = 19;

    explicit QuotaItemModel(store::Database &library, QObject *parent = nullptr);

    // The items of quota `number` ("" for none: the grid is emptied).
    void showQuota(const QString &number);
    void reload() { showQuota(m_quota); }
    // butcr on this grid: one more empty row.
    void appendEmptyRow();
    QString quotaNumber() const { return m_quota; }

    // The kind of a row: an item's or an entry row's; nothing for the rows without a kind.
    std::optional<ItemKind> kind(int row) const;
    // The number of the row's item ("" for an entry row).
    QString number(int row) const;
    // The row of an item; -1 when the grid does not show it.
    int rowOf(ItemKind kind, const QString &number) const;
    // The rows of each kind, as (first row, count), for the merged 类别 cells.
    QList<std::pair<int, int>> kindSpans() const;
    int itemCount() const { return int(m_items.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void refused(const QString &message);
    // A number typed found nothing in the library.
    void notFound(const QString &message);
    // An item was put into the quota (addjg): its row.
    void placed(int row);

private:
    store::Database &m_library;
    QString m_quota;
    QList<QuotaItem> m_items;
    int m_extraRows = 0; // rows appended by butcr
};

} // namespace telvanta::library
