#pragma once

#include "budget/table_views.h"

#include <QList>
#include <QString>

namespace telvanta::budget {

// One grid column's layout: width in twips (-1: the grid's default), display pattern ("0.00",
// "0.000", "" for none), centred, hidden, widened to its contents, tinted light yellow.
struct ColumnLayout
{
    int twips = -1;
    QString format;
    bool centered = false;
    bool hidden = false;
    bool fitContents = false;
    bool highlighted = false;
};

// How the rows of a view are tinted after a load.
enum class RowTint {
    None,
    GeneratedRows, // b3j: the rows after the last row with a 定额编号1, light cyan
    LastRow,       // b3y, b3b: the last row, light yellow
    ManualRows, // table four: rows whose 自动 box is unchecked, light cyan (column 1 to before id)
};

// The column layout and styling of a view of the budget window.
struct ViewLayout
{
    QList<ColumnLayout> columns;
    int headerTwips = 300;
    bool twoLineCaptions = false; // captions of more than four characters on two lines
    bool runningNumbers = false;  // column 0 shows 1, 2, 3 … on every row
    bool bookmarks = false;       // column 0 shows the bookmark pictures (b3j)
    int outlineColumn = -1;       // the OPTION column whose value is the row's outline level
    int totalColumn = -1;         // table five: the amount column of a last row "总计"
    RowTint tint = RowTint::None;
};

// The layout of a view in a library edition.
ViewLayout viewLayout(const TableView &view, store::Edition edition);

// Twips to pixels at the grid's 96 dots per inch.
inline int twipsToPixels(int twips)
{
    return twips / 15;
}

} // namespace telvanta::budget
