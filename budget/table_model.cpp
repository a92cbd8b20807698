/*
 * Holds the rows of one view of a single project as lists of values whose last value is the row
 * id, and serves them to a grid as display text, colours, alignment, check boxes and editors. load
 * runs the view's query and swaps everything in one model reset. applyStyling then works out the
 * last linked row and the bookmark pictures from the new rows, and reloadRow refreshes a single
 * row by its id after an edit. Text goes through formatted and each column's pattern in the
 * layout. Edits go through each cell's rule and the injected editor callback, which does the
 * storing. Pictures are row indices from 0, while the bookmarks record row numbers from 1.
 */
#include "budget/table_model.h"

#include "base/logging.h"
#include "base/rounding.h"
#include "budget/bookmarks.h"
#include "store/database.h"

#include <QColor>
#include <QSqlQuery>
#include <QSqlRecord>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

const QColor lightYellow(255, 255, 200);
const QColor lightCyan(225, 255, 255);
// Column 0 of the data rows: the classic system colour of inactive captions' text.
const QColor fixedColumn(212, 208, 200);

// Counts the characters after the first '.', so "0.00" gives 2 and a pattern without a point, such
// as "0", gives 0.
int decimalsOf(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    return point < 0 ? 0 : int(format.size() - point - 1);
}

// Only integer and double types count as numbers; a number held as text is not one, so alignment
// then depends on the column having a format.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

TableModel::TableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

bool TableModel::load(store::Database &db, const TableView &view, const ViewLayout &layout,
                      const QString &projectNo)
{
    // Every row is read before beginResetModel, so a failed query returns before any member
    // changes and the grid keeps its old rows, view and statement.
    const QString statement = viewStatement(view);
    QSqlQuery q = db.query(statement, {projectNo});
    if (!q.isActive())
        return false;
    QList<QVariantList> rows;
    const int columns = int(view.columns.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c));
        rows.append(std::move(row));
    }
    beginResetModel();
    m_view = view;
    m_layout = layout;
    m_statement = statement;
    m_projectNo = projectNo;
    m_rows = std::move(rows);
    // Pictures are rebuilt from the bookmarks in applyStyling, and any table-five total is dropped
    // until setTotalAmount is called again.
    m_pictures.clear();
    m_totalAmount.reset();
    applyStyling();
    endResetModel();
    return true;
}

void TableModel::applyStyling()
{
    m_lastLinkedRow = -1;
    if (m_layout.tint == RowTint::GeneratedRows) {
        // The id is the last column, so the one before it is taken as 定额编号1. If no row has one,
        // the result stays -1 and background shades every row cyan.
        const int linked = int(m_view.columns.size()) - 2; // 定额编号1
        for (int r = 0; r < m_rows.size(); ++r) {
            if (!m_rows.at(r).value(linked).toString().isEmpty())
                m_lastLinkedRow = r;
        }
    }
    if (m_layout.bookmarks && m_bookmarks) {
        // A bookmark on or beyond the last row is cleared; the others show their picture.
        m_bookmarks->clearFrom(int(m_rows.size()));
        // Slots hold row numbers from 1, so a slot holding 3 pictures row index 2; a slot holding
        // 0 or less is empty and skipped.
        for (int row : m_bookmarks->slots()) {
            if (row > 0)
                m_pictures.insert(row - 1);
        }
    }
}

bool TableModel::reloadRow(store::Database &db, int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Columns are selected in the view's order, so the values line up with those that load read.
    // The row is found by the id in its hidden last column; the result is false when that id no
    // longer exists.
    QStringList select;
    for (const ViewColumn &c : m_view.columns)
        select << store::quoted(c.column);
    QSqlQuery q = db.query(u"SELECT "_s + select.join(u", "_s) + u" FROM "_s
                               + store::quoted(m_view.table) + u" WHERE id=?"_s,
                           {id(row)});
    if (!q.next())
        return false;
    QVariantList values;
    for (int c = 0; c < m_view.columns.size(); ++c)
        values.append(q.value(c));
    m_rows[row] = std::move(values);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void TableModel::setTotalAmount(std::optional<double> amount)
{
    m_totalAmount = amount;
    // Only the last row's total cell is signalled, because data shows the amount only there.
    if (!m_rows.isEmpty() && m_layout.totalColumn >= 0) {
        const QModelIndex cell = index(int(m_rows.size()) - 1, m_layout.totalColumn);
        Q_EMIT dataChanged(cell, cell);
    }
}

qint64 TableModel::id(int row) const
{
    // Returns 0 for a row out of range, and also when the last value is not a number.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).constLast().toLongLong() : 0;
}

QList<qint64> TableModel::ids() const
{
    QList<qint64> list;
    list.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        list.append(id(r));
    return list;
}

int TableModel::rowOfId(qint64 rowId) const
{
    // A linear scan: the first row with that id wins, and the result is -1 when there is none.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (id(r) == rowId)
            return r;
    }
    return -1;
}

QVariant TableModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(column);
}

QVariant TableModel::value(int row, const QString &column) const
{
    const int index = m_view.indexOf(column);
    return index >= 0 ? value(row, index) : QVariant();
}

int TableModel::outlineLevel(int row) const
{
    return m_layout.outlineColumn >= 0 ? value(row, m_layout.outlineColumn).toInt() : 0;
}

int TableModel::subtreeEnd(int row) const
{
    // The rows of a deeper level that follow a node are under it.
    const int level = outlineLevel(row);
    int end = row;
    // For example, levels 1,2,3,2,1 starting at row 0: rows 1 to 3 are deeper and row 4 is not, so
    // the result is 3.
    while (end + 1 < m_rows.size() && outlineLevel(end + 1) > level)
        ++end;
    return end;
}

void TableModel::togglePicture(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // QSet::remove reports whether the row had a picture, so one call both tests and clears it;
    // the bookmark number is the row plus one.
    if (m_pictures.remove(row)) {
        if (m_bookmarks)
            m_bookmarks->remove(row + 1);
    } else {
        m_pictures.insert(row);
        // All four slots taken: the picture is still shown, no slot records it.
        if (m_bookmarks)
            m_bookmarks->add(row + 1);
    }
    // Only column 0 draws the picture, so only that cell is repainted.
    const QModelIndex cell = index(row, 0);
    Q_EMIT dataChanged(cell, cell);
}

int TableModel::previousPicture(int row) const
{
    // The scan starts next to `row`, so a picture on `row` itself is never returned.
    for (int r = row - 1; r >= 0; --r) {
        if (m_pictures.contains(r))
            return r;
    }
    return -1;
}

int TableModel::nextPicture(int row) const
{
    for (int r = row + 1; r < m_rows.size(); ++r) {
        if (m_pictures.contains(r))
            return r;
    }
    return -1;
}

QString TableModel::formatted(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QString();
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double)
            return plainDecimal(value.toDouble());
        return value.toString();
    }
    bool ok = false;
    // Values are parsed through their trimmed text, so a numeric string such as " 12.5 " is
    // formatted too; text that does not parse is returned as it is.
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return value.toString();
    return telvanta::format(d, decimalsOf(format));
}

bool TableModel::isCheckColumn(int column) const
{
    // A check column is recognised only by its caption.
    return column >= 0 && column < m_view.columns.size()
           && m_view.columns.at(column).caption == u"自动"_s;
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_view.columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        // Running numbers replace column 0's stored value: row index 4 shows "5".
        if (column == 0 && m_layout.runningNumbers)
            return QString::number(row + 1);
        if (isCheckColumn(column))
            return {};
        // The total replaces the stored value only on the last row, and only when its 费用名称 is 总计.
        if (column == m_layout.totalColumn && m_totalAmount && row == m_rows.size() - 1
            && value(row, u"费用名称"_s).toString() == u"总计"_s) {
            return formatted(*m_totalAmount, m_layout.columns.at(column).format);
        }
        return formatted(value(row, column), m_layout.columns.value(column).format);
    }
    case Qt::EditRole:
        return value(row, column);
    case Qt::CheckStateRole:
        if (isCheckColumn(column))
            return value(row, column).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // The light red of a noted row wins over any tint in columns 1 and 2.
        if ((column == 1 || column == 2) && !rowNote(row).isEmpty())
            return QColor(255, 210, 210);
        return background(row, column);
    case Qt::ToolTipRole:
        if (column == 1 || column == 2)
            return rowNote(row);
        return {};
    case Qt::TextAlignmentRole:
        return alignment(row, column);
    case IdRole:
        return id(row);
    case OutlineLevelRole:
        return outlineLevel(row);
    case BookmarkRole:
        return column == 0 && m_pictures.contains(row);
    case EditorRole:
        return int(rule(row, column).editor);
    case ChoicesRole:
        return budget::choices(rule(row, column).editor, m_units);
    default:
        return {};
    }
}

QString TableModel::rowNote(int row) const
{
    // Notes apply only to table b3j (compared without case) and only while column 2 is empty, so
    // giving the row a name drops the mark.
    if (!m_notes || m_notes->isEmpty() || row < 0 || row >= m_rows.size()
        || m_view.table.compare(u"b3j"_s, Qt::CaseInsensitive) != 0
        || !value(row, 2).toString().isEmpty())
        return QString();
    return m_notes->value(id(row));
}

CellRule TableModel::rule(int row, int column) const
{
    if (!m_editor || row < 0 || row >= m_rows.size())
        return {};
    // cellRule is told whether this is the last row, since its rules may treat that row
    // differently.
    return cellRule(m_view, column, m_rows.at(row), row == m_rows.size() - 1);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const EditorKind kind = rule(index.row(), index.column()).editor;
    // A check editor makes the cell checkable rather than editable; every kind except ReadOnly is
    // editable.
    if (kind == EditorKind::Check)
        f |= Qt::ItemIsUserCheckable;
    else if (kind != EditorKind::ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_editor)
        return false;
    const EditorKind kind = rule(index.row(), index.column()).editor;
    if (kind == EditorKind::ReadOnly)
        return false;
    QString text;
    // A check toggle is stored as "1" or "0". A role that does not match the editor kind, such as
    // an EditRole edit on a check cell, is refused.
    if (role == Qt::CheckStateRole && kind == EditorKind::Check)
        text = value.toInt() == Qt::Checked ? u"1"_s : u"0"_s;
    else if (role == Qt::EditRole && kind != EditorKind::Check)
        text = value.toString();
    else
        return false;
    // m_rows is left unchanged here; the row shows its stored value again only after reloadRow or
    // load.
    return m_editor(index.row(), index.column(), text);
}

QVariant TableModel::background(int row, int column) const
{
    // ManualRows shades columns 1 up to the one before the id cyan when the value just before the
    // id is false.
    const int idColumn = int(m_view.columns.size()) - 1;
    switch (m_layout.tint) {
    case RowTint::GeneratedRows:
        if (row > m_lastLinkedRow)
            return lightCyan;
        break;
    case RowTint::LastRow:
        if (row == m_rows.size() - 1)
            return lightYellow;
        break;
    case RowTint::ManualRows:
        if (column >= 1 && column < idColumn && !value(row, idColumn - 1).toBool())
            return lightCyan;
        break;
    case RowTint::None:
        break;
    }
    // Tints are checked first, so a cyan row stays cyan even in column 0 or in a highlighted
    // column.
    if (m_layout.columns.value(column).highlighted)
        return lightYellow;
    if (column == 0)
        return fixedColumn;
    return {};
}

QVariant TableModel::alignment(int row, int column) const
{
    if (m_layout.columns.value(column).centered || isCheckColumn(column))
        return int(Qt::AlignCenter);
    const QVariant v = value(row, column);
    // Right alignment follows either the value's type or the column having a display pattern.
    const bool numeric = isNumber(v) || !m_layout.columns.value(column).format.isEmpty();
    return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return QString::number(section + 1);
        return {};
    }
    if (section < 0 || section >= m_view.columns.size())
        return {};
    if (role == Qt::DisplayRole) {
        const QString &caption = m_view.columns.at(section).caption;
        // A long caption over a narrow figure column is shown on two lines, broken at its
        // "_" (总价值_人民币) or else in the middle.
        if (m_layout.twoLineCaptions && caption.size() > 4) {
            const qsizetype mark = caption.indexOf(u'_');
            if (mark > 0)
                return QString(caption.left(mark) + u'\n' + caption.mid(mark + 1));
            // Without a "_", the split rounds up, so a 5-character caption puts (5+1)/2 = 3
            // characters on the first line and 2 on the second.
            const qsizetype half = (caption.size() + 1) / 2;
            return QString(caption.left(half) + u'\n' + caption.mid(half));
        }
        return caption;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace telvanta::budget
