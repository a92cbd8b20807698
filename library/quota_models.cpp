/*
 * Two table models show the quota library in grids and store each edit at once through the
 * quota_library functions. QuotaListModel keeps a copy of the quota rows from a chapter or a
 * search, remembers which of the two it showed so reload can repeat it, and after a stored edit
 * reads the row again from the database. QuotaItemModel shows the materials and machines of one
 * quota number, followed by two entry rows, rows padded up to MinimumRows, and rows added by
 * appendEmptyRow. Typing a number in its 编号 column puts a library item into the quota through
 * addjg. Other cells go through setItemField. Failures are reported through the refused and
 * notFound signals, not returned.
 */
#include "library/quota_models.h"

#include "store/database.h"

#include <QColor>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// No kind gives an empty cell, as on the padding rows.
QString itemKindText(std::optional<ItemKind> kind)
{
    if (!kind)
        return {};
    return *kind == ItemKind::Material ? u"主材"_s : u"机械"_s;
}

QVariant numberText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Twelve significant digits hide floating-point noise: 0.30000000000000004 shows as "0.3", and
    // 3.0 shows as "3".
    return QString::number(value.toDouble(), 'g', 12);
}

} // namespace

QuotaListModel::QuotaListModel(store::Database &library, QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(library)
{
}

// A full reset, because the new list can differ in length and in content.
void QuotaListModel::setRows(QList<QuotaRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void QuotaListModel::showChapter(const QString &key)
{
    // Clearing the search mode makes reload show this chapter again.
    m_key = key;
    m_searching = false;
    setRows(quotasOfChapter(m_library, key));
}

int QuotaListModel::showSearch(const QString &text)
{
    m_search = text;
    m_searching = true;
    setRows(searchQuotas(m_library, text));
    return int(m_rows.size());
}

// Runs the last query again with its stored key or text, for example after a quota is inserted or
// deleted.
void QuotaListModel::reload()
{
    if (m_searching)
        showSearch(m_search);
    else
        showChapter(m_key);
}

// A linear scan; -1 when the quota is not among the rows shown.
int QuotaListModel::rowOfId(qint64 id) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).id == id)
            return r;
    }
    return -1;
}

int QuotaListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QuotaListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : QuotaColumnCount;
}

// Display and edit give the same text, so the editor starts from the shown value and setData can
// compare against it.
QVariant QuotaListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QuotaRow &row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case QuotaId:
            return row.id;
        case QuotaNumber:
            return row.number;
        case QuotaName:
            return row.name;
        case QuotaUnit:
            return row.unit;
        case QuotaSkilled:
            return numberText(row.skilled);
        case QuotaUnskilled:
            return numberText(row.unskilled);
        case QuotaNotes:
            return row.notes;
        default:
            return {};
        }
    // Only the 标志 column carries a check box.
    case Qt::CheckStateRole:
        if (column == QuotaSystem)
            return row.system ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (column == QuotaId || column == QuotaUnit || column == QuotaSystem)
            return int(Qt::AlignCenter);
        if (column == QuotaSkilled || column == QuotaUnskilled)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A system record's number cannot be changed: it is shown greyed.
        if (column == QuotaNumber && row.system)
            return QColor(Qt::darkGray);
        return {};
    case Qt::ToolTipRole:
        if (row.system && (column == QuotaNumber || column == QuotaSystem))
            return u"系统记录：编号不能修改，不能删除"_s;
        if (!row.system && column == QuotaSystem)
            return u"补充定额：可以修改编号，可以删除"_s;
        return {};
    case SystemRole:
        return row.system;
    default:
        return {};
    }
}

QVariant QuotaListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return quotaColumnName(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QuotaListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_rows.size())
        return f;
    const int column = index.column();
    if (column == QuotaSystem)
        return f; // shown, never changed here
    // 序号 is never editable, and the number of a system record is locked here as it is in
    // setQuotaField.
    if (column == QuotaId || (column == QuotaNumber && m_rows.at(index.row()).system))
        return f;
    return f | Qt::ItemIsEditable;
}

bool QuotaListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Flags are checked again, so a locked cell is refused even when setData is called directly.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QuotaRow &row = m_rows[index.row()];
    const QString text = value.toString();
    // The comparison is on untrimmed text, so " 1.5" against "1.5" still goes to the database and
    // is stored as the same number.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    const Result<void> stored = setQuotaField(m_library, row.id, index.column(), text);
    if (!stored) {
        Q_EMIT refused(stored.error());
        return false;
    }
    // The row is read back, so the grid shows the stored form, such as a trimmed number or parsed
    // labour days; if the row is gone, the old copy stays.
    if (const std::optional<QuotaRow> now = library::quota(m_library, row.id))
        row = *now;
    // The whole row is signalled, because a renumbered quota changes more than the edited cell.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), QuotaColumnCount - 1));
    return true;
}

QuotaItemModel::QuotaItemModel(store::Database &library, QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(library)
{
}

void QuotaItemModel::showQuota(const QString &number)
{
    beginResetModel();
    m_quota = number;
    // An empty number reads nothing, and the rows added by appendEmptyRow are dropped as well.
    m_items = number.isEmpty() ? QList<QuotaItem>() : quotaItems(m_library, number);
    m_extraRows = 0;
    endResetModel();
}

void QuotaItemModel::appendEmptyRow()
{
    // The new row goes after every current row, so rowCount grows by one.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    ++m_extraRows;
    endInsertRows();
}

// With 3 items, rows 0 to 2 take their items' kinds, row 3 is the material entry row, row 4 the
// machine entry row, and rows 5 and up have no kind.
std::optional<ItemKind> QuotaItemModel::kind(int row) const
{
    const int n = int(m_items.size());
    if (row < 0)
        return std::nullopt;
    if (row < n)
        return m_items.at(row).kind;
    if (m_quota.isEmpty())
        return std::nullopt;
    if (row == n)
        return ItemKind::Material;
    if (row == n + 1)
        return ItemKind::Machine;
    return std::nullopt;
}

QString QuotaItemModel::number(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).number : QString();
}

int QuotaItemModel::rowOf(ItemKind kind, const QString &number) const
{
    for (int r = 0; r < m_items.size(); ++r) {
        if (m_items.at(r).kind == kind && m_items.at(r).number == number)
            return r;
    }
    return -1;
}

QList<std::pair<int, int>> QuotaItemModel::kindSpans() const
{
    QList<std::pair<int, int>> spans;
    int first = 0;
    for (int r = 1; r <= rowCount(); ++r) {
        // Groups runs of equal kind. Materials, materials, machine, then the two entry rows give
        // only (0, 2): the machine row and the material entry row each stand alone.
        if (r == rowCount() || kind(r) != kind(first)) {
            // Runs without a kind and single rows are not merged.
            if (kind(first) && r - first > 1)
                spans.append({first, r - first});
            first = r;
        }
    }
    return spans;
}

int QuotaItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // One extra row with no quota and two with one. For example, 3 items give 5 rows, padded to
    // 19, and 25 items give 27, plus any appended rows.
    const int shown = int(m_items.size()) + (m_quota.isEmpty() ? 1 : 2);
    return std::max(shown, MinimumRows) + m_extraRows;
}

int QuotaItemModel::columnCount(const QModelIndex &parent) const
{
    // Seven columns, one for each ItemColumn value.
    return parent.isValid() ? 0 : 7;
}

QVariant QuotaItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (column == ItemKindColumn || column == ItemUnit || column == ItemClass)
            return int(Qt::AlignCenter);
        if (column == ItemPrice || column == ItemQuantity)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Any role other than alignment, display and edit is left empty.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The kind column is filled on entry rows too, so they show which kind they add.
    if (column == ItemKindColumn)
        return itemKindText(kind(row));
    // Entry and padding rows show empty text in every other column.
    if (row >= m_items.size())
        return QString();
    const QuotaItem &item = m_items.at(row);
    switch (column) {
    case ItemNumber:
        return item.number;
    case ItemName:
        return item.name;
    case ItemUnit:
        return item.unit;
    case ItemPrice:
        return numberText(item.price);
    case ItemQuantity:
        return numberText(item.quantity);
    case ItemClass:
        return item.kind == ItemKind::Material ? materialClassName(item.typeCode) : QString();
    default:
        return {};
    }
}

QVariant QuotaItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList captions{u"类别"_s, u"编号"_s, u"名称"_s, u"单位"_s,
                                      u"单价"_s, u"数量"_s, u"类别"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QuotaItemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || m_quota.isEmpty())
        return f;
    const int column = index.column();
    // 编号 is editable on every row, padding included, so typing a number on any row adds an item.
    if (column == ItemNumber)
        return f | Qt::ItemIsEditable;
    // Name, unit, price and quantity can be edited only on rows that hold an item.
    if (column == ItemKindColumn || column == ItemClass || index.row() >= m_items.size())
        return f;
    return f | Qt::ItemIsEditable;
}

bool QuotaItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    // The number is trimmed before lookup and comparison.
    const QString text = value.toString().trimmed();
    if (index.column() == ItemNumber) {
        const QString old = number(row);
        // Clearing a number or typing it again changes nothing and leaves the old value.
        if (text.isEmpty() || text == old)
            return false;
        // A padding row takes a material.
        const ItemKind itemKind = kind(row).value_or(ItemKind::Material);
        // On an entry row the typed number is also passed as `old`, so if the quota already has
        // that item, it is updated rather than added twice.
        const Result<bool> put = addjg(m_library, m_quota, itemKind, old.isEmpty() ? text : old,
                                       text);
        if (!put) {
            Q_EMIT refused(put.error());
            return false;
        }
        if (!*put) {
            Q_EMIT notFound(itemKind == ItemKind::Material
                                ? u"材料库中没有编号为[%1]的材料"_s.arg(text)
                                : u"机械库中没有编号为[%1]的机械"_s.arg(text));
            return false;
        }
        // The rows are read again in place: the grid's editor is still closing.
        Q_EMIT layoutAboutToBeChanged();
        m_items = quotaItems(m_library, m_quota);
        Q_EMIT layoutChanged();
        // The row is found again by kind and number, because reading the items again can move it.
        Q_EMIT placed(rowOf(itemKind, text));
        return true;
    }
    // Flags ensure this row holds an item.
    const QuotaItem &item = m_items.at(row);
    if (text == data(index, Qt::EditRole).toString())
        return true;
    // The untrimmed text is passed on; setItemField parses numbers and stores name and unit as
    // typed.
    const Result<void> stored = setItemField(m_library, m_quota, item.kind, item.number,
                                             index.column(), value.toString());
    if (!stored) {
        Q_EMIT refused(stored.error());
        return false;
    }
    const int shown = row;
    // The whole list is read again, but only the edited row is signalled, since a cell edit leaves
    // the row count and order unchanged.
    m_items = quotaItems(m_library, m_quota);
    Q_EMIT dataChanged(this->index(shown, 0), this->index(shown, 6));
    return true;
}

} // namespace telvanta::library
