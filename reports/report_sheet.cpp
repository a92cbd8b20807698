/*
 * Builds a Sheet that mirrors the printed form of a generated report document. reportSheet moves
 * down the sheet with one running row index: the merged title row, then the header lines written
 * by writeLine, then one of two layouts. A template without columns gets its body and footer
 * lines. A template with a grid gets the column headings, the detail rows and the footer lines.
 * Each style is built from formStyle and registered with Sheet::addStyle, and cells carry the
 * index that call returns. Page setup is filled in last: the paper code from sheetPaper,
 * orientation, fit to width, margins in inches and the repeated heading rows.
 */
#include "reports/report_sheet.h"

#include "base/rounding.h"
#include "reports/report.h"

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// The spreadsheet's paper code of a template's paper: 9 A4, 8 A3, 34 B5 (ISO). A custom paper
// takes the smallest standard sheet that holds it upright (A5, B5, A4, B4, A3, A2), the columns
// fitted to its width; one larger than A2 prints on A2.
int sheetPaper(const ReportTemplate &t)
{
    switch (t.paper) {
    case Paper::A3:
        return 8;
    case Paper::B5:
        return 34;
    case Paper::A4:
        return 9;
    case Paper::Custom:
        break;
    }
    // Upright width and height in millimetres, listed smallest first, so the first sheet that fits
    // is the smallest one that holds the paper.
    struct Standard
    {
        int code;
        double width;
        double height;
    };
    static constexpr Standard kStandards[] = {{11, 148, 210}, {34, 176, 250}, {9, 210, 297},
                                              {12, 257, 364}, {8, 297, 420},  {66, 420, 594}};
    const QSizeF size = t.paperSize();
    const double narrow = std::min(size.width(), size.height());
    // Orientation is ignored by comparing short side with short side. For example, a custom 260 ×
    // 200 paper gives narrow 200 and tall 260: A5 (148) and B5 (176) are too narrow, A4 (210 ×
    // 297) fits, so the result is 9. The 0.5 mm slack lets a 210.4 × 297 paper still count as A4.
    const double tall = std::max(size.width(), size.height());
    for (const Standard &paper : kStandards)
        if (narrow <= paper.width + 0.5 && tall <= paper.height + 0.5)
            return paper.code;
    // A paper larger than every entry falls back to the last, largest entry of the table.
    return 66;
}

// Millimetres to points (25.4 mm = 72 pt), since row heights are given in points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMmPerCharacter = 1.9; // a spreadsheet column's width unit in mm, about

// Left, and any value not listed, maps to left alignment.
CellStyle::HAlign hAlignOf(Align a)
{
    switch (a) {
    case Align::Center:
        return CellStyle::HAlign::Center;
    case Align::Right:
        return CellStyle::HAlign::Right;
    case Align::Left:
        break;
    }
    return CellStyle::HAlign::Left;
}

// One line of a band: its left, centre and right texts in three merged stretches of the row.
void writeLine(Sheet &sheet, int row, int columns, const TextLine &line,
               const QHash<QString, QString> &parameters, double fontSize)
{
    // A line's own size overrides the template's font size only when it is positive.
    CellStyle base = formStyle(line.size > 0 ? line.size : fontSize);
    base.bold = line.bold;
    base.vAlign = CellStyle::VAlign::Center;
    // Splits the row into roughly two fifths, one fifth and two fifths. With 10 columns: a = 4 and
    // b = max(5, 6) = 6, so left is 0–3, centre is 4–5 and right is 6–9. With 1 column: a = 1 and
    // b = 2, so only the left stretch 0–0 remains.
    const int a = std::max(1, columns * 2 / 5);
    const int b = std::max(a + 1, columns - columns * 2 / 5);
    struct Part
    {
        QString text;
        int first;
        int last;
        CellStyle::HAlign align;
    };
    const QList<Part> parts{{line.left, 0, a - 1, CellStyle::HAlign::Left},
                            {line.center, a, b - 1, CellStyle::HAlign::Center},
                            {line.right, b, columns - 1, CellStyle::HAlign::Right}};
    for (const Part &p : parts) {
        // Drops any stretch that is empty or runs past the row, which happens when the row has
        // fewer than three columns.
        if (p.first > p.last || p.last >= columns)
            continue;
        CellStyle s = base;
        s.hAlign = p.align;
        const QString text = substitute(p.text, parameters);
        // An empty text stores a null value, so the cell keeps only its style.
        sheet.setCell(row, p.first, text.isEmpty() ? QVariant() : QVariant(text), sheet.addStyle(s));
        // Merging is only needed when the stretch covers more than one column.
        if (p.last > p.first)
            sheet.merges << CellRange{row, p.first, row, p.last};
    }
    // The height is the font size × 1.9 plus the space before in points, with 15 as the minimum.
    // For example, 9 pt with 2 mm before gives 17.1 + 5.67 ≈ 22.8.
    sheet.rowHeights.insert(row, std::max(15.0, (line.size > 0 ? line.size : fontSize) * 1.9
                                                    + line.spaceBefore * kPointsPerMm));
}

} // namespace

// Only the font name and size are set. Every other attribute keeps CellStyle's default, and
// callers adjust their own copy.
CellStyle formStyle(double size)
{
    CellStyle s;
    s.fontName = u"宋体"_s;
    s.fontSize = size;
    return s;
}

Sheet reportSheet(const ReportDocument &doc, const QString &name,
                  const QHash<QString, QString> &given)
{
    const ReportTemplate &t = doc.layout;
    // Explicit parameters win. Otherwise the first page's parameters are used, and with no pages
    // every {name} substitutes to "".
    const QHash<QString, QString> parameters = !given.isEmpty()      ? given
                                               : doc.pages.isEmpty() ? QHash<QString, QString>()
                                                                     : doc.pages.first().parameters;
    Sheet sheet;
    sheet.name = name;
    const int n = int(t.columns.size());
    // Any value other than 2 is treated as a single block.
    const int blocks = t.blocks == 2 ? 2 : 1;
    // Kept at least 1, so the title still has a column when the template has no columns.
    const int width = std::max(1, n * blocks);
    int row = 0;

    // The title.
    CellStyle title = formStyle(16);
    title.bold = true;
    title.hAlign = CellStyle::HAlign::Center;
    title.vAlign = CellStyle::VAlign::Center;
    const QString heading = substitute(t.heading, parameters);
    // When the heading is empty after substitution, the template's title is shown instead.
    sheet.setCell(row, 0, heading.isEmpty() ? QVariant(t.title) : QVariant(heading),
                  sheet.addStyle(title));
    if (width > 1)
        sheet.merges << CellRange{row, 0, row, width - 1};
    sheet.rowHeights.insert(row, 32);
    ++row;
    for (const TextLine &line : t.header)
        writeLine(sheet, row++, width, line, parameters, t.fontSize);
    // Without a grid, the body and footer follow the header in one 90-wide column. Margins and
    // repeated rows are left unset on this path.
    if (!t.hasGrid()) {
        for (const TextLine &line : t.body)
            writeLine(sheet, row++, width, line, parameters, t.fontSize);
        for (const TextLine &line : t.footer)
            writeLine(sheet, row++, width, line, parameters, t.fontSize);
        sheet.columnWidths.insert(0, 90);
        sheet.page.landscape = t.landscape;
        sheet.page.paperSize = sheetPaper(t);
        sheet.page.fitWidth = 1;
        return sheet;
    }

    // The column headings, once per block.
    CellStyle head = formStyle(t.fontSize);
    head.bold = true;
    head.hAlign = CellStyle::HAlign::Center;
    head.vAlign = CellStyle::VAlign::Center;
    head.wrap = true;
    head.setBorder(CellStyle::Line::Thin);
    // The same boxed, centred style without bold, used for the row of column numbers.
    CellStyle numbers = head;
    numbers.bold = false;
    const int headingTop = row;
    const int rows = headerRows(t);
    const int headStyle = sheet.addStyle(head);
    const int numberStyle = sheet.addStyle(numbers);
    // Gives every heading cell the bordered style first, so cells covered by merges or not named
    // by headerCells still draw their borders.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c)
            sheet.setCell(headingTop + r, c, QVariant(), headStyle);
    // headerCells gives positions within one block; the second block is shifted right by n
    // columns.
    for (int b = 0; b < blocks; ++b)
        for (const HeaderCell &c : headerCells(t)) {
            // The column numbers occupy the last heading row only when the template asks for them.
            const bool number = t.columnNumbers && c.row == rows - 1;
            const int r = headingTop + c.row;
            const int col = b * n + c.column;
            sheet.setCell(r, col, substitute(c.text, parameters), number ? numberStyle : headStyle);
            if (c.rowSpan > 1 || c.columnSpan > 1)
                sheet.merges << CellRange{r, col, r + c.rowSpan - 1, col + c.columnSpan - 1};
        }
    // Heading rows are 1.2 × the detail row height in points, while the number row is fixed at 15.
    for (int r = 0; r < rows; ++r)
        sheet.rowHeights.insert(headingTop + r, t.columnNumbers && r == rows - 1
                                                    ? 15
                                                    : t.rowHeight * kPointsPerMm * 1.2);
    row = headingTop + rows;
    // Marks rows 0 through the last heading row for repetition, which takes in the title and
    // header lines as well as the headings.
    sheet.page.repeatFirst = 0;
    sheet.page.repeatLast = row - 1;

    // The detail rows: the style of each column, then the cells.
    QList<int> styles;
    QList<int> decimals;
    for (const ReportColumn &c : t.columns) {
        CellStyle s = formStyle(t.fontSize);
        s.hAlign = hAlignOf(c.align);
        s.vAlign = CellStyle::VAlign::Center;
        s.setBorder(CellStyle::Line::Thin);
        // A negative count means the column has no number format. For "#,##0.000", d = 3 gives
        // "#,##" + "0." + "000"; for "0", d = 0 gives "0".
        const int d = decimalsOf(c.format);
        if (d >= 0)
            s.numberFormat = (c.format.startsWith(u'#') ? u"#,##"_s : QString())
                             + (d == 0 ? u"0"_s : u"0."_s + QString(d, u'0'));
        styles << sheet.addStyle(s);
        decimals << d;
    }
    const double rowHeight = t.rowHeight * kPointsPerMm;
    // Out-of-range indexes yield empty lists from QList::value, so missing data leaves blank
    // bordered cells. A double in a formatted column is rounded half away from zero and stored as
    // a number. blankZero leaves a rounded zero empty. Any other value falls back to the stored
    // text, when that text is not empty.
    auto writeRow = [&](int at, int block, int index) {
        const QVariantList values = doc.values.value(index);
        const QStringList texts = doc.rows.value(index);
        for (int i = 0; i < n; ++i) {
            const ReportColumn &c = t.columns.at(i);
            QVariant v;
            const QVariant value = values.value(i);
            if (decimals.at(i) >= 0 && value.typeId() == QMetaType::Double) {
                const double rounded = roundHalfAway(value.toDouble(), decimals.at(i));
                if (!(c.blankZero && rounded == 0))
                    v = rounded;
            } else if (!texts.value(i).isEmpty()) {
                v = texts.value(i);
            }
            sheet.setCell(at, block * n + i, v, styles.at(i));
        }
    };
    // Keeps the styles and borders on the cells of a block that has run out of rows.
    auto blankRow = [&](int at, int block) {
        for (int i = 0; i < n; ++i)
            sheet.setCell(at, block * n + i, QVariant(), styles.at(i));
    };
    // One block: every document row in order, with no regard to how the pages were split.
    if (blocks == 1) {
        for (int i = 0; i < doc.rows.size(); ++i) {
            writeRow(row, 0, i);
            sheet.rowHeights.insert(row++, rowHeight);
        }
    } else {
        // Each page's blocks side by side; the next page's blocks below, on a page of their own.
        for (const ReportPage &page : doc.pages) {
            // Example: rowCount 25 with leftRows 13 gives right = 12 and depth = 13, so the right
            // block's last row is blank.
            const int right = page.rowCount - page.leftRows;
            const int depth = std::max(page.leftRows, right);
            // A row break before each page except the first keeps every page's pair of blocks on
            // its own printed page.
            if (row > headingTop + rows)
                sheet.rowBreaks << row;
            for (int r = 0; r < depth; ++r) {
                if (r < page.leftRows)
                    writeRow(row, 0, page.firstRow + r);
                else
                    blankRow(row, 0);
                if (r < right)
                    writeRow(row, 1, page.firstRow + page.leftRows + r);
                else
                    blankRow(row, 1);
                sheet.rowHeights.insert(row++, rowHeight);
            }
        }
    }
    // The footer lines are written once, after all the detail rows.
    for (const TextLine &line : t.footer)
        writeLine(sheet, row++, width, line, parameters, t.fontSize);

    // Column widths are millimetres over 1.9 per width unit, with 3 as the minimum. For example,
    // 20 mm becomes about 10.5 units.
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < n; ++i)
            sheet.columnWidths.insert(b * n + i,
                                      std::max(3.0, t.columns.at(i).width / kMmPerCharacter));
    sheet.page.landscape = t.landscape;
    sheet.page.paperSize = sheetPaper(t);
    sheet.page.fitWidth = 1;
    // One page wide, with the height left unconstrained.
    sheet.page.fitHeight = 0;
    sheet.page.centerHorizontally = true;
    // Template margins are in millimetres; page margins are set in inches.
    sheet.page.marginLeft = t.margins.left() / 25.4;
    sheet.page.marginRight = t.margins.right() / 25.4;
    sheet.page.marginTop = t.margins.top() / 25.4;
    sheet.page.marginBottom = t.margins.bottom() / 25.4;
    return sheet;
}

} // namespace telvanta::reports
