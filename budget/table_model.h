#pragma once

#include "budget/cell_edits.h"
#include "budget/table_views.h"
#include "budget/view_layout.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>

#include <functional>
#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

class Bookmarks;

// The table grid's model: the rows of one view of the single project shown, with the view's
// captions, display patterns, alignment, colours, running numbers, bookmark pictures and outline
// levels. One model serves every view; a view switch loads other rows into it.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the row's id (the hidden last column)
        OutlineLevelRole,          // the outline level of an outline view's row
        BookmarkRole,              // true when column 0 shows the bookmark picture
        EditorRole,                // the cell's EditorKind (as int)
        ChoicesRole,               // the list the cell offers (QStringList)
    };

    // Stores an edited cell (row, column from 0, the text typed or chosen); false when nothing
    // was stored.
    using CellEditor = std::function<bool(int row, int column, const QString &text)>;

    explicit TableModel(QObject *parent = nullptr);

    // loadbg's query and layout: the view's rows of single project `projectNo`. False when the
    // query fails; the grid then keeps what it showed.
    bool load(store::Database &db, const TableView &view, const ViewLayout &layout,
              const QString &projectNo);
    // Reads one row again by its id after an edit of that row: only that row changes.
    bool reloadRow(store::Database &db, int row);
    // Table five: the amount shown in a last row named "总计" (slot 13 of the totals vector).
    void setTotalAmount(std::optional<double> amount);
    // Rows marked with what is wrong with them (by row id): a number the library does not know
    // in a row still without a name. The mark shows as a light red 定额编号 and 项目名称 with the
    // note as their tool tip, until the row has a name.
    void setRowNotes(const QHash<qint64, QString> *notes) { m_notes = notes; }
    // The note of a row as shown ("" when it is not marked).
    QString rowNote(int row) const;
    // The process's bookmarks, drawn and checked by table three's styling.
    void setBookmarks(Bookmarks *bookmarks) { m_bookmarks = bookmarks; }
    // Editing: the unit list, and who stores an edit.
    // Without an editor every cell is read-only.
    void setUnits(const QStringList &units) { m_units = units; }
    void setCellEditor(CellEditor editor) { m_editor = std::move(editor); }
    // What cell (row, column) offers and what follows its edit.
    CellRule rule(int row, int column) const;

    const TableView &view() const { return m_view; }
    const ViewLayout &layout() const { return m_layout; }
    // The query of the view shown (the window's current query).
    QString statement() const { return m_statement; }

    qint64 id(int row) const;
    QList<qint64> ids() const;
    int rowOfId(qint64 id) const;
    // The stored value of a cell (rows and columns from 0).
    QVariant value(int row, int column) const;
    // The value of a row in the table column `column` (by its name); nothing when not shown.
    QVariant value(int row, const QString &column) const;
    // The outline level of a row (its OPTION value), 0 outside outline views.
    int outlineLevel(int row) const;
    // The last row of the outline node at `row`: the node and every deeper row after it.
    int subtreeEnd(int row) const;

    // Bookmark pictures of column 0 (rows from 0): miEsetbq toggles one, and the bookmarks
    // record the row number in their first free slot.
    bool hasPicture(int row) const { return m_pictures.contains(row); }
    void togglePicture(int row);
    // The nearest row with a picture above or below `row`; -1 when there is none.
    int previousPicture(int row) const;
    int nextPicture(int row) const;

    // The text of a value under a display pattern such as "0.00": numbers rounded half away
    // from zero on their decimal digits, other text unchanged, nothing for an empty cell.
    static QString formatted(const QVariant &value, const QString &format);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QVariant background(int row, int column) const;
    QVariant alignment(int row, int column) const;
    bool isCheckColumn(int column) const;
    void applyStyling();

    TableView m_view;
    ViewLayout m_layout;
    QString m_statement;
    QString m_projectNo;
    QList<QVariantList> m_rows;
    QSet<int> m_pictures;
    Bookmarks *m_bookmarks = nullptr;
    const QHash<qint64, QString> *m_notes = nullptr;
    std::optional<double> m_totalAmount;
    int m_lastLinkedRow = -1; // b3j: the last row with a 定额编号1
    QStringList m_units;
    CellEditor m_editor;
};

} // namespace telvanta::budget
