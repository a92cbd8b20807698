#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The budget handbook (预算手册, table yssc): a tree of topics, each a page holding a small table
// of 50 rows by 10 columns. The handbook window (Frmsc) shows and edits the pages.

// A topic of the tree, in the table's stored order. The level comes from the trimmed syid's
// length: 4 characters a root, 8 under the last root, 12 under the last 8-character topic, any
// other length under the last 12-character topic (or the nearest level above it that has one).
// A name that is already a topic gets no second node.
struct HandbookTopic
{
    QString name;    // the trimmed mc, also the topic's key
    int parent = -1; // index of the parent topic; -1 at the root
};
QList<HandbookTopic> handbookTopics(store::Database &library);

// A page: its cells (row by row, every row 10 cells) and the widths of its columns in twips as
// the page stores them (cc: each width followed by "\").
struct HandbookPage
{
    static constexpr int Rows = 50;
    static constexpr int Columns = 10;

    QString name;
    QList<QStringList> cells; // Rows × Columns
    QList<int> widths;        // as stored; fewer than Columns when the page has fewer

    HandbookPage();
    QString cell(int row, int column) const { return cells.at(row).at(column); }
    bool sameCells(const HandbookPage &other) const { return cells == other.cells; }
};

// The page's table in the clip form (cells separated by tabs, rows by carriage returns) pasted
// from cell (0, 0): what lies beyond 50 rows or 10 columns is dropped.
void pasteClipText(HandbookPage &page, const QString &text);
// The clip form of the page's cells, without the empty cells at the end of each row and the
// empty rows at the end (pasting it back gives the same cells).
QString clipText(const HandbookPage &page);
// cc: "500\2040\" gives 500, 2040; a piece that is no number ends the list.
QList<int> parseWidths(const QString &cc);
QString widthsText(const QList<int> &widths);

// Reads the page of a topic; nothing when the handbook has no page of that name.
std::optional<HandbookPage> readHandbookPage(store::Database &library, const QString &name);
// Stores the page's cells and column widths into its row (found by name); an input error when
// the handbook has no page of that name.
Result<void> saveHandbookPage(store::Database &library, const HandbookPage &page);

// Whether column `column` (from 1) of a page is hidden: its header cell is empty, or holds
// "名称" and ends with a digit (a name column kept for the program).
bool hiddenHandbookColumn(const HandbookPage &page, int column);

// The search of the page grid: going down column `column` from `fromRow` to the last row, the
// first row whose cell equals (`whole`) or contains the text, letter case ignored unless
// `matchCase`; -1 when none does.
int findInHandbook(const HandbookPage &page, int column, int fromRow, const QString &text,
                   bool whole, bool matchCase);

} // namespace telvanta::library
