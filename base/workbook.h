#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace telvanta {

// How a cell of a spreadsheet looks: font, alignment, borders and number format. Only what the
// system's forms use; everything else of a cell's look is the spreadsheet's default.
struct CellStyle
{
    enum class HAlign : quint8 { General, Left, Center, Right };
    enum class VAlign : quint8 { Bottom, Center, Top };
    // A side's border: none, thin or medium.
    enum class Line : quint8 { None, Thin, Medium };

    QString fontName;    // "" the workbook's default
    double fontSize = 0; // points; 0 the default
    bool bold = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    Line left = Line::None;
    Line right = Line::None;
    Line top = Line::None;
    Line bottom = Line::None;
    QString numberFormat; // "" general, "0.00", "@" text …

    bool hasBorder() const
    {
        return left != Line::None || right != Line::None || top != Line::None
               || bottom != Line::None;
    }
    void setBorder(Line line) { left = right = top = bottom = line; }
    bool operator==(const CellStyle &) const = default;
};

size_t qHash(const CellStyle &style, size_t seed = 0);

// One cell: a text (QString), a number (double) or nothing (an invalid QVariant), and the index
// of its style in the sheet's style table.
struct Cell
{
    QVariant value;
    int style = 0;

    bool isEmpty() const
    {
        return !value.isValid()
               || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    }
};

// A rectangle of cells, both corners included, rows and columns counted from 0.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellRange &) const = default;
};

// Printing a sheet: paper, orientation, scaling and the rows repeated at the top of every page.
struct PageSetup
{
    bool landscape = false;
    int paperSize = 9;    // 9: A4
    int fitWidth = 0;     // pages across when fitting to pages (0: not fitted)
    int fitHeight = 0;    // pages down when fitting (0: as many as needed)
    int repeatFirst = -1; // first row repeated on each page (-1: none)
    int repeatLast = -1;
    double marginLeft = 0.4; // inches
    double marginRight = 0.4;
    double marginTop = 0.5;
    double marginBottom = 0.5;
    bool centerHorizontally = false;
};

// One sheet of a workbook held in memory: the cells row by row, the style table the cells point
// into (style 0 is the default look), merged ranges, column widths, row heights, hidden rows,
// page breaks and the page setup.
class Sheet
{
public:
    QString name;

    Sheet();

    int rowCount() const { return int(m_rows.size()); }
    // The number of columns of the widest row.
    int columnCount() const;
    // The cell at row, column (both from 0); an empty default cell outside the sheet's rows.
    const Cell &cell(int row, int column) const;
    // The cell's value as text: a number in its shortest plain form, nothing as "".
    QString text(int row, int column) const;
    // The cell, made when the sheet does not reach it yet.
    Cell &at(int row, int column);
    void setValue(int row, int column, const QVariant &value) { at(row, column).value = value; }
    void setCell(int row, int column, const QVariant &value, int style);
    const QList<Cell> &row(int row) const;
    // Drops every row from `row` on.
    void truncate(int row);

    // The index of a style in the table, added when it is new.
    int addStyle(const CellStyle &style);
    const CellStyle &style(int index) const;
    const QList<CellStyle> &styles() const { return m_styles; }

    QList<CellRange> merges;
    QHash<int, double> columnWidths; // characters of the default font
    QHash<int, double> rowHeights;   // points
    QSet<int> hiddenRows;
    QList<int> rowBreaks; // rows that begin a new printed page
    PageSetup page;

private:
    QList<QList<Cell>> m_rows;
    QList<CellStyle> m_styles;
    QHash<CellStyle, int> m_styleIndex;
};

// A workbook held in memory: its sheets and which of them is active.
struct Workbook
{
    QList<Sheet> sheets;
    int activeSheet = 0;
};

// The column letters of a column counted from 0 ("A", "Z", "AA") and a cell reference ("B3").
QString columnName(int column);
QString cellName(int row, int column);
// A reference such as "B3" or "$B$3" as row and column from 0; false when it is not one.
bool parseCellName(QStringView text, int *row, int *column);

} // namespace telvanta
