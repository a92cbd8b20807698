/*
 * Lays out and draws generated reports from a loaded template. Report::generate reads the detail
 * rows through detailContent, sizes pages with rowsPerPage and splits the rows with paginate,
 * recording each page's parameters and emitting the signals on the way. ReportDocument::paintPage
 * then draws one page: heading, header lines, column headings, the rows in one or two blocks, the
 * frame and the footer lines. Geometry is kept in millimetres and scaled to device pixels by the
 * dpi passed in. writePdf paints every page through QPdfWriter, then reads the file back and
 * corrects its ToUnicode maps in place with repairTextMaps.
 */
#include "reports/report.h"

#include "reports/report_data.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// Font sizes are in points and geometry in millimetres throughout; paintPage turns millimetres
// into pixels with dpi / 25.4 and points with dpi / 72.
constexpr double kHeadingSize = 16;   // pt
constexpr double kHeadingHeight = 13; // mm
constexpr double kPadding = 1.2;      // mm inside a cell

// A point is 0.3528 mm, and 1.9 gives the leading, with a floor of 6 mm; for example 10 pt gives
// 6.70 mm while 8 pt (5.36 mm) is raised to 6 mm, and spaceBefore is added on top.
double lineHeight(const TextLine &line, double fontSize)
{
    const double size = line.size > 0 ? line.size : fontSize;
    return line.spaceBefore + std::max(6.0, size * 0.3528 * 1.9);
}

double bandHeight(const QList<TextLine> &lines, double fontSize)
{
    double h = 0;
    for (const TextLine &l : lines)
        h += lineHeight(l, fontSize);
    return h;
}

// Any grouped caption ("group|name") anywhere in the template makes the headings two rows deep.
int headingRowCount(const ReportTemplate &t)
{
    for (const ReportColumn &c : t.columns)
        if (!c.group().isEmpty())
            return 2;
    return 1;
}

constexpr double kNumbersHeight = 5; // mm: the row of column numbers

// The height of the column headings in mm.
// The top of heading row r below the grid's top (mm): a group caption row is taller, so
// that long captions over narrow columns take two lines; the column numbers' row is lower.
double headRowTop(const ReportTemplate &t, int r)
{
    const int rows = headingRowCount(t);
    // Example: two heading rows, rowHeight 8 mm and column numbers give row 1 at 11.2 mm, the
    // numbers row at 19.2 mm, and headRowTop(t, 3) = 24.2 mm as the total height.
    double y = 0;
    for (int i = 0; i < r; ++i)
        y += i < rows ? (rows == 2 && i == 0 ? t.rowHeight * 1.4 : t.rowHeight) : kNumbersHeight;
    return y;
}

// The top of the row after the last heading row equals the height of all the heading rows.
double headHeight(const ReportTemplate &t)
{
    return headRowTop(t, headingRowCount(t) + (t.columnNumbers ? 1 : 0));
}

double printableHeight(const ReportTemplate &t, QSizeF page)
{
    return page.height() - t.margins.top() - t.margins.bottom();
}

// The fixed height is a minimum; more or taller lines make the band grow, and paintPage applies
// the same rule to the header.
double headerBand(const ReportTemplate &t)
{
    return std::max(t.headerHeight, bandHeight(t.header, t.fontSize));
}

double footerBand(const ReportTemplate &t)
{
    return std::max(t.footerHeight, bandHeight(t.footer, t.fontSize));
}

// Page y (mm) where the column headings begin: top margin, the heading's fixed 13 mm when there is
// one, then the header band.
double gridTop(const ReportTemplate &t)
{
    return t.margins.top() + (t.heading.isEmpty() ? 0 : kHeadingHeight) + headerBand(t);
}

// Example: 297 mm page, 20 mm margins, heading 13, header 10, headings 16, footer 8 leave 210 mm,
// so rows of 7 mm give 30 per page; the 1e-6 keeps an exact fit from rounding down, and at least
// one row is returned even when nothing fits.
int rowsPerPage(const ReportTemplate &t, QSizeF page)
{
    const double free = printableHeight(t, page) - (gridTop(t) - t.margins.top()) - headHeight(t)
                        - footerBand(t);
    return std::max(1, int(std::floor(free / t.rowHeight + 1e-6)));
}

// Draws text in a box (device units), shrinking the font (to 60 %) and then eliding so that it
// never leaves its box.
void drawFitted(QPainter &p, const QRectF &box, const QString &text, Qt::Alignment align,
                QFont font, double pad)
{
    // Relies on the font having a pixel size, as fontOf sets. Example: 150 px of text in a 100 px
    // box is drawn at 0.667 of its size; 200 px stops at the 60 % floor, is still 120 px, and is
    // elided.
    if (text.isEmpty())
        return;
    const QRectF inner = box.adjusted(pad, 0, -pad, 0);
    QFontMetricsF fm(font);
    double width = fm.horizontalAdvance(text);
    QString shown = text;
    if (width > inner.width() && width > 0) {
        const double factor = std::max(0.6, inner.width() / width);
        font.setPixelSize(std::max(1, int(font.pixelSize() * factor)));
        fm = QFontMetricsF(font);
        if (fm.horizontalAdvance(text) > inner.width())
            shown = fm.elidedText(text, Qt::ElideRight, inner.width());
    }
    p.setFont(font);
    p.drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// Draws a caption centred in its box, over as many lines as it needs, the font made smaller
// (to 60 %) only when the lines do not fit.
void drawCaption(QPainter &p, const QRectF &box, const QString &text, QFont font, double pad)
{
    // Tries the sizes 100, 90, 80, 70 and 60 % in turn, allowing half a pixel of slack; when none
    // fits, the text is drawn at 60 % anyway. The vertical padding is a third of the horizontal.
    if (text.isEmpty())
        return;
    const QRectF inner = box.adjusted(pad, pad / 3, -pad, -pad / 3);
    const int base = font.pixelSize();
    constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
    for (double factor = 1.0; factor > 0.55; factor -= 0.1) {
        font.setPixelSize(std::max(1, int(base * factor)));
        const QRectF need = QFontMetricsF(font).boundingRect(inner, flags, text);
        if (need.height() <= inner.height() + 0.5 && need.width() <= inner.width() + 0.5)
            break;
    }
    p.setFont(font);
    p.drawText(inner, flags, text);
}

// Align::Left, and any value not listed, gives Qt::AlignLeft.
Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

int headerRows(const ReportTemplate &t)
{
    return headingRowCount(t) + (t.columnNumbers ? 1 : 0);
}

// 0x2160 is Ⅰ, so n = 0…11 gives Ⅰ…Ⅻ, and n = 12 gives "13".
QString columnNumber(int n)
{
    if (n >= 0 && n < 12)
        return QString(QChar(char16_t(0x2160 + n)));
    return QString::number(n + 1);
}

// Example: captions A|x, A|y, B|（元）, C|（元）, D give row 0 cells A (two columns), B, C and D (two
// rows), and row 1 cells x, y and one （元） spanning B and C; the name merge ignores whether the
// groups differ.
QList<HeaderCell> headerCells(const ReportTemplate &t)
{
    QList<HeaderCell> cells;
    const int n = int(t.columns.size());
    const int rows = headingRowCount(t);
    for (int i = 0; i < n;) {
        const QString group = t.columns.at(i).group();
        if (group.isEmpty() || rows == 1) {
            cells << HeaderCell{0, i, rows, 1, t.columns.at(i).name()};
            ++i;
            continue;
        }
        int j = i;
        while (j < n && t.columns.at(j).group() == group)
            ++j;
        cells << HeaderCell{0, i, 1, j - i, group};
        i = j;
    }
    // The names under the groups; neighbours of the same name share a cell.
    for (int i = 0; i < n && rows == 2;) {
        if (t.columns.at(i).group().isEmpty()) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && !t.columns.at(j).group().isEmpty()
               && t.columns.at(j).name() == t.columns.at(i).name())
            ++j;
        cells << HeaderCell{1, i, 1, j - i, t.columns.at(i).name()};
        i = j;
    }
    if (t.columnNumbers)
        for (int i = 0; i < n; ++i)
            cells << HeaderCell{rows, i, 1, 1, columnNumber(i)};
    return cells;
}

// Example: 12 rows, rows 10 and 11 closing, capacity 10: the first cut at 10 falls at the closing
// run, so it moves to 9 and the pages are [0, 9) and [9, 12). Every cut keeps at least one row, so
// the loop always advances.
QList<std::pair<int, int>> paginate(const QList<RowKind> &kinds, int capacity)
{
    const int n = int(kinds.size());
    capacity = std::max(1, capacity);
    // The closing lines: the run of closing rows that ends the table.
    int closing = n;
    while (closing > 0 && kinds.at(closing - 1) == RowKind::Closing)
        --closing;
    QList<std::pair<int, int>> pages;
    int start = 0;
    while (start < n) {
        int end = std::min(n, start + capacity);
        if (end < n) {
            // A heading opens the rows after it: it goes to the next page with them.
            while (end - 1 > start && kinds.at(end - 1) == RowKind::Heading)
                --end;
            // The next page would hold only closing lines: the line above them goes along.
            if (end >= closing && closing < n && closing - 1 > start) {
                end = closing - 1;
                while (end - 1 > start && kinds.at(end - 1) == RowKind::Heading)
                    --end;
            }
        }
        pages.append({start, end});
        start = end;
    }
    if (pages.isEmpty())
        pages.append({0, 0});
    return pages;
}

// The first of the families that is installed, or "".
QString firstInstalled(const QStringList &candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &f : candidates)
        if (families.contains(f))
            return f;
    return QString();
}

// Looked up once per process; when none of the three faces is installed, the name 宋体 is returned
// without checking.
QString reportFontFamily()
{
    static const QString family = [] {
        const QString found = firstInstalled(
            {u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s, u"SimSun"_s});
        return found.isEmpty() ? u"宋体"_s : found;
    }();
    return family;
}

QFont reportFont()
{
    // Latin letters and digits come from a Latin face: the CJK faces reach some of their Latin
    // glyphs only through substitutions, which the PDF's text maps cannot name, so codes such
    // as TXL1-001 would not be found in the PDF's text.
    static const QString latin = firstInstalled(
        {u"DejaVu Serif Condensed"_s, u"DejaVu Serif"_s, u"Liberation Serif"_s});
    // The Latin face is listed first, so letters and digits come from it and the CJK family
    // supplies the rest.
    QFont f;
    f.setFamilies(latin.isEmpty() ? QStringList{reportFontFamily()}
                                  : QStringList{latin, reportFontFamily()});
    return f;
}

QSizeF ReportDocument::pageSize() const
{
    return layout.pageSize();
}

// The margins are zero because paintPage places everything itself from the template's margins.
QPageLayout ReportDocument::pageLayout() const
{
    QPageSize size;
    switch (layout.paper) {
    case Paper::A3:
        size = QPageSize(QPageSize::A3);
        break;
    case Paper::B5:
        size = QPageSize(QPageSize::B5);
        break;
    case Paper::Custom:
        size = QPageSize(layout.customPaper, QPageSize::Millimeter, u"自定义"_s,
                         QPageSize::ExactMatch);
        break;
    case Paper::A4:
        size = QPageSize(QPageSize::A4);
        break;
    }
    return QPageLayout(size, layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Each return after save() is paired with restore(), so the caller's painter state is unchanged
// afterwards.
void ReportDocument::paintPage(QPainter &p, int index, double dpi) const
{
    if (index < 0 || index >= pageCount())
        return;
    const ReportTemplate &t = layout;
    const ReportPage &page = pages.at(index);
    const double mm = dpi / 25.4;
    auto px = [mm](double v) { return v * mm; };
    // Example: 10 pt at 600 dpi is 83 px; the pixel size set here is what drawFitted and
    // drawCaption scale from.
    auto fontOf = [dpi](double pt, bool bold) {
        QFont f = reportFont();
        f.setPixelSize(std::max(1, int(std::lround(pt * dpi / 72.0))));
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    const QSizeF size = pageSize();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(0, 0, px(size.width()), px(size.height())), Qt::white);
    // The picture is stretched over the whole page, and only when the file exists and loads.
    if (t.showBackground && !t.background.isEmpty() && QFileInfo::exists(t.background)) {
        const QImage picture(t.background);
        if (!picture.isNull())
            p.drawImage(QRectF(0, 0, px(size.width()), px(size.height())), picture);
    }
    p.setPen(Qt::black);
    const double left = t.margins.left();
    const double width = size.width() - t.margins.left() - t.margins.right();
    double y = t.margins.top();

    // Each line has three slots: left and right are each 1.4 thirds wide and anchored to their
    // edges, and the centre takes the middle third, or the full width when left and right are
    // empty. y is captured by reference, so calls stack the bands in order.
    auto drawLines = [&](const QList<TextLine> &lines) {
        for (const TextLine &l : lines) {
            const double h = lineHeight(l, t.fontSize);
            const QRectF box(px(left), px(y + l.spaceBefore), px(width), px(h - l.spaceBefore));
            const QFont f = fontOf(l.size > 0 ? l.size : t.fontSize, l.bold);
            const double third = px(width) / 3;
            drawFitted(p, QRectF(box.left(), box.top(), third * 1.4, box.height()),
                       substitute(l.left, page.parameters), Qt::AlignLeft, f, 0);
            drawFitted(p,
                       l.left.isEmpty() && l.right.isEmpty() ? box
                                                             : box.adjusted(third, 0, -third, 0),
                       substitute(l.center, page.parameters), Qt::AlignHCenter, f, 0);
            drawFitted(p, QRectF(box.right() - third * 1.4, box.top(), third * 1.4, box.height()),
                       substitute(l.right, page.parameters), Qt::AlignRight, f, 0);
            y += h;
        }
    };

    if (!t.heading.isEmpty()) {
        QFont f = fontOf(kHeadingSize, true);
        p.setFont(f);
        p.drawText(QRectF(px(left), px(y), px(width), px(kHeadingHeight)),
                   Qt::AlignHCenter | Qt::AlignVCenter, substitute(t.heading, page.parameters));
        y += kHeadingHeight;
    }
    const double headerStart = y;
    drawLines(t.header);
    // Keeps the header band at least headerHeight tall, as headerBand assumes when rowsPerPage
    // sizes the page.
    y = std::max(y, headerStart + t.headerHeight);
    // Without a grid, the body and footer lines follow the header directly.
    if (!t.hasGrid()) {
        drawLines(t.body);
        drawLines(t.footer);
        p.restore();
        return;
    }

    // Column edges, the template's widths scaled to the printable width; a template of two
    // blocks has its columns twice side by side.
    const int n = int(t.columns.size());
    const int blocks = t.blocks == 2 ? 2 : 1;
    double total = 0;
    for (const ReportColumn &c : t.columns)
        total += c.width;
    // Without fitting, the widths stand as given (in mm), and the grid is as wide as they are.
    const double scale = t.fitToWidth || total <= 0 ? width / (total * blocks) : 1.0;
    // Holds blocks × n + 1 edges; column i of block b runs from edges[b*n+i] to edges[b*n+i+1].
    QList<double> edges{left};
    for (int b = 0; b < blocks; ++b)
        for (const ReportColumn &c : t.columns)
            edges << edges.last() + c.width * scale;
    const double gridWidth = edges.last() - left;

    const int headingRows = headingRowCount(t);
    const double rh = t.rowHeight;
    const double top = y;
    // The top of heading row r (the row of column numbers is lower than the others).
    auto rowTop = [&](int r) { return top + headRowTop(t, r); };
    QList<QFont> columnFonts;
    for (const ReportColumn &c : t.columns)
        columnFonts << fontOf(c.fontSize > 0 ? c.fontSize : t.fontSize, c.bold);
    const QFont headFont = fontOf(t.fontSize, true);
    const QFont numberFont = fontOf(t.fontSize * 0.85, false);
    // Pen widths in mm: borderWidth 2 thickens both the inner rules and the outer frame.
    const double inner = (t.borderWidth == 2 ? 0.3 : 0.18);
    const double outer = (t.borderWidth == 2 ? 0.7 : 0.45);
    QPen thin(Qt::black, px(inner));
    thin.setCapStyle(Qt::SquareCap);
    p.setPen(thin);

    const QList<HeaderCell> head = headerCells(t);
    // Without repeated headings, the pages after the first begin with the rows.
    const bool headings = t.repeatHeader || index == 0;
    for (int b = 0; b < blocks && headings; ++b) {
        for (const HeaderCell &c : head) {
            // Header cells are stored per block, so each block's copy is offset by b × n columns.
            const int first = b * n + c.column;
            const QRectF box(px(edges[first]), px(rowTop(c.row)),
                             px(edges[first + c.columnSpan] - edges[first]),
                             px(rowTop(c.row + c.rowSpan) - rowTop(c.row)));
            p.drawRect(box);
            // The row just below the caption rows is the numbers row and uses the smaller 0.85
            // font.
            const bool number = t.columnNumbers && c.row == headingRows;
            drawCaption(p, box, substitute(c.text, page.parameters), number ? numberFont : headFont,
                        px(kPadding));
        }
    }
    const double body = top + (headings ? headHeight(t) : 0);
    // Two blocks: the left one takes the page's first leftRows rows, the right one the rest.
    int deepest = 0;
    for (int b = 0; b < blocks; ++b) {
        // A single block prints the page's rows followed by generate's blank rows; with two
        // blocks, each block's share is padded to rowsPerBlock only when fillBlankRows is set.
        int first = page.firstRow;
        int count = page.rowCount;
        int lines = page.rowCount + page.blankRows;
        if (blocks == 2) {
            first = page.firstRow + (b == 0 ? 0 : page.leftRows);
            count = b == 0 ? page.leftRows : page.rowCount - page.leftRows;
            lines = t.fillBlankRows ? std::max(count, page.rowsPerBlock) : count;
        }
        deepest = std::max(deepest, lines);
        for (int r = 0; r < lines; ++r) {
            // Lines past the block's data rows are blank: only their borders are drawn.
            const QStringList *cells = r < count ? &rows.at(first + r) : nullptr;
            const double rowY = body + r * rh;
            for (int i = 0; i < n; ++i) {
                const int k = b * n + i;
                const QRectF box(px(edges[k]), px(rowY), px(edges[k + 1] - edges[k]), px(rh));
                p.drawRect(box);
                // A row with fewer texts than columns leaves the remaining cells empty; column i
                // takes the template column's alignment and font.
                if (cells && i < cells->size())
                    drawFitted(p, box, cells->at(i), qtAlign(t.columns.at(i).align),
                               columnFonts.at(i), px(kPadding));
            }
        }
        // The shorter block is closed by lines down to the longer one's last row.
        if (blocks == 2 && b == 1 && count < deepest)
            for (int r = lines; r < deepest; ++r)
                for (int i = 0; i < n; ++i) {
                    // k indexes the right block's columns.
                    const int k = n + i;
                    p.drawRect(QRectF(px(edges[k]), px(body + r * rh), px(edges[k + 1] - edges[k]),
                                      px(rh)));
                }
    }
    if (blocks == 2) {
        // Rows the left block lacks against the right one.
        const int leftLines = t.fillBlankRows ? std::max(page.leftRows, page.rowsPerBlock)
                                              : page.leftRows;
        // The left block can be the shorter one when generate moves a heading to the right, so it
        // is closed down to the deepest row as well.
        for (int r = leftLines; r < deepest; ++r)
            for (int i = 0; i < n; ++i)
                p.drawRect(
                    QRectF(px(edges[i]), px(body + r * rh), px(edges[i + 1] - edges[i]), px(rh)));
    }
    // y now marks the grid's bottom, and the footer lines are drawn from there.
    y = body + deepest * rh;
    QPen thick(Qt::black, px(outer));
    thick.setJoinStyle(Qt::MiterJoin);
    p.setPen(thick);
    // The thick outer frame, and with two blocks a thick rule at edges[n] between them, are drawn
    // over the thin cell borders.
    p.drawRect(QRectF(px(left), px(top), px(gridWidth), px(y - top)));
    if (blocks == 2)
        p.drawLine(QPointF(px(edges[n]), px(top)), QPointF(px(edges[n]), px(y)));
    p.setPen(Qt::black);
    drawLines(t.footer);
    p.restore();
}

Report::Report(QObject *parent)
    : QObject(parent)
{
}

Result<void> Report::loadFromFile(const QString &path)
{
    // On failure the current template and the loaded flag stay as they were.
    Result<ReportTemplate> t = ReportTemplate::load(path);
    if (!t)
        return Error{t.error()};
    setReportTemplate(*t);
    return {};
}

Result<void> Report::loadFromBinary(const QByteArray &data)
{
    Result<ReportTemplate> t = ReportTemplate::fromJson(data);
    if (!t)
        return Error{t.error()};
    setReportTemplate(*t);
    return {};
}

Result<void> Report::saveToFile(const QString &path) const
{
    return m_template.save(path);
}

QByteArray Report::saveToBinary() const
{
    return m_template.toJson();
}

void Report::setReportTemplate(const ReportTemplate &t)
{
    m_template = t;
    m_loaded = true;
}

void Report::setBackground(const QString &file, bool show)
{
    m_template.background = file;
    m_template.showBackground = show;
}

void Report::setDataSource(store::Database *db, const QString &projectNo)
{
    // Only the pointer is stored; generate and queryText use it as it is when they run.
    m_db = db;
    m_projectNo = projectNo;
}

QString Report::queryText() const
{
    // Empty without a data source or a table; otherwise the statement, or the refusal text in its
    // place.
    if (!m_db || m_template.table.isEmpty())
        return QString();
    const Result<DetailQuery> s = detailStatement(*m_db, m_template, m_projectNo);
    return s ? s->statement : s.error();
}

Result<ReportDocument> Report::generate()
{
    if (!m_loaded)
        return Error{u"没有装入报表"_s};
    // Handlers of initialize run before any row is read, so parameters they set reach every page.
    Q_EMIT initialize();
    ReportDocument doc;
    doc.layout = m_template;
    if (m_template.hasGrid() && !m_template.table.isEmpty()) {
        if (!m_db)
            return Error{u"报表没有数据源"_s};
        Result<DetailContent> content = detailContent(*m_db, m_template, m_projectNo);
        if (!content)
            return Error{content.error()};
        doc.rows = std::move(content.value().texts);
        doc.values = std::move(content.value().values);
        doc.kinds = std::move(content.value().kinds);
    }
    const int blocks = m_template.blocks == 2 ? 2 : 1;
    // The rows one block holds; with two blocks, paginate is given twice as many per page.
    const int perBlock = m_template.hasGrid() ? rowsPerPage(m_template, doc.pageSize()) : 1;
    const QList<std::pair<int, int>> ranges = m_template.hasGrid()
                                                  ? paginate(doc.kinds, perBlock * blocks)
                                                  : QList<std::pair<int, int>>{{0, 0}};
    const int pageCount = int(ranges.size());
    for (int i = 0; i < pageCount; ++i) {
        ReportPage page;
        page.firstRow = ranges.at(i).first;
        page.rowCount = ranges.at(i).second - ranges.at(i).first;
        if (blocks == 2) {
            // The rows shared out evenly; a heading does not end the left block.
            page.rowsPerBlock = perBlock;
            // Example: 25 rows with perBlock 30 put 13 on the left and 12 on the right; if row 13
            // is a heading and the right block still has room, it moves right, leaving 12 and 13.
            int left = std::min(perBlock, (page.rowCount + 1) / 2);
            while (left > 1 && page.rowCount - left < perBlock
                   && doc.kinds.value(page.firstRow + left - 1) == RowKind::Heading)
                --left;
            page.leftRows = left;
        } else if (m_template.fillBlankRows && m_template.hasGrid()) {
            // rowCount never exceeds perBlock here, because paginate was given perBlock as the
            // capacity.
            page.blankRows = perBlock - page.rowCount;
        }
        // These writes persist: after generate, 页号 holds the last page's number. pageStart is
        // emitted before the snapshot, so a handler can change the parameters of the page being
        // started.
        m_parameters[u"页号"_s] = QString::number(i + 1);
        m_parameters[u"页数"_s] = QString::number(pageCount);
        Q_EMIT pageStart(i + 1);
        page.parameters = m_parameters;
        doc.pages << page;
    }
    return doc;
}

Result<void> Report::exportPdf(const QString &path)
{
    Result<ReportDocument> doc = generate();
    if (!doc)
        return Error{doc.error()};
    return writePdf(*doc, path);
}

// Both axes use the vertical logical dpi; a failed newPage stops printing and returns false.
bool printDocument(const ReportDocument &doc, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiY();
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        doc.paintPage(painter, i, dpi);
    }
    return painter.end();
}

Result<void> writePdf(const ReportDocument &doc, const QString &path)
{
    return writePdf(QList<ReportDocument>{doc}, path, doc.layout.title);
}

Result<void> writePdf(const QList<ReportDocument> &docs, const QString &path, const QString &title)
{
    const Error failed{u"无法写入 PDF 文件 %1"_s.arg(path)};
    {
        // The writer lives in this scope, so the PDF is finished before the file is opened again
        // below. At 600 dpi, paintPage draws each page at that resolution.
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setCreator(u"Telvanta"_s);
        writer.setTitle(title);
        if (!docs.isEmpty())
            writer.setPageLayout(docs.first().pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return failed;
        bool first = true;
        for (const ReportDocument &doc : docs) {
            for (int i = 0; i < doc.pageCount(); ++i) {
                if (!first) {
                    // Each page's layout is set before newPage, so a document keeps its own paper
                    // and orientation when documents are joined.
                    writer.setPageLayout(doc.pageLayout());
                    if (!writer.newPage())
                        return failed;
                }
                first = false;
                doc.paintPage(painter, i, writer.resolution());
            }
        }
        if (!painter.end())
            return failed;
    }
    // ReadWrite does not truncate, and repairTextMaps keeps the length, so writing from offset 0
    // replaces the whole file.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return failed;
    QByteArray pdf = file.readAll();
    repairTextMaps(pdf);
    if (!file.seek(0) || file.write(pdf) != pdf.size())
        return failed;
    return {};
}

void repairTextMaps(QByteArray &pdf)
{
    // Each radical the font draws with the glyph of an ideograph, and that ideograph.
    static const QHash<uint, uint> ideographs = [] {
        // Built once per process from the report's CJK family; an empty result makes
        // repairTextMaps do nothing.
        QHash<uint, uint> map;
        const QRawFont font = QRawFont::fromFont(QFont(reportFontFamily()));
        // Every code point is in the Basic Multilingual Plane, so index i of the glyph list
        // belongs to code point from + i.
        auto glyphsOf = [&font](uint from, uint to) {
            QString text;
            for (uint c = from; c <= to; ++c)
                text += QChar(char16_t(c));
            return font.glyphIndexesForString(text);
        };
        constexpr uint unifiedFrom = 0x3400, unifiedTo = 0x9FFF;
        const QList<quint32> unified = glyphsOf(unifiedFrom, unifiedTo);
        QHash<quint32, uint> byGlyph;
        // Walking backwards lets the lowest code point win when several ideographs share a glyph;
        // glyph 0 (missing) is skipped.
        for (qsizetype i = unified.size() - 1; i >= 0; --i)
            if (unified.at(i) != 0)
                byGlyph.insert(unified.at(i), unifiedFrom + uint(i));
        constexpr uint radicalsFrom = 0x2E80, radicalsTo = 0x2FDF;
        const QList<quint32> radicals = glyphsOf(radicalsFrom, radicalsTo);
        // Example: radical ⼯ U+2F2F drawn with the glyph of 工 is mapped to U+5DE5.
        for (qsizetype i = 0; i < radicals.size(); ++i)
            if (radicals.at(i) != 0 && byGlyph.contains(radicals.at(i)))
                map.insert(radicalsFrom + uint(i), byGlyph.value(radicals.at(i)));
        return map;
    }();
    if (ideographs.isEmpty())
        return;
    // Only four-digit codes match, so longer hex strings in the maps are left as they are.
    static const QRegularExpression hex(u"<([0-9A-Fa-f]{4})>"_s);
    qsizetype at = 0;
    for (;;) {
        // Takes whichever section, bfchar or bfrange, comes first from `at`, and scans it up to
        // its end keyword.
        const qsizetype begin = pdf.indexOf("beginbfrange", at);
        const qsizetype beginChar = pdf.indexOf("beginbfchar", at);
        qsizetype start = begin;
        QByteArray endWord = "endbfrange";
        if (beginChar >= 0 && (begin < 0 || beginChar < begin)) {
            start = beginChar;
            endWord = "endbfchar";
        }
        if (start < 0)
            break;
        const qsizetype end = pdf.indexOf(endWord, start);
        if (end < 0)
            break;
        // Line by line: the first code (bfchar) or the first two (bfrange) are glyphs, the
        // rest are the characters they stand for; a plain range maps one glyph only when its
        // two ends are the same.
        const int sources = endWord == "endbfrange" ? 2 : 1;
        // Scanning starts on the line after the keyword.
        qsizetype line = pdf.indexOf('\n', start) + 1;
        while (line > 0 && line < end) {
            qsizetype lineEnd = pdf.indexOf('\n', line);
            if (lineEnd < 0 || lineEnd > end)
                lineEnd = end;
            const QString text = QString::fromLatin1(pdf.mid(line, lineEnd - line));
            QRegularExpressionMatchIterator it = hex.globalMatch(text);
            QList<QRegularExpressionMatch> codes;
            while (it.hasNext())
                codes << it.next();
            // A range over several glyphs maps them to characters counted up from its destination,
            // which rewriting one code cannot change, so only bfchar lines, array ranges and
            // ranges with equal ends are rewritten.
            const bool array = text.contains(u'[');
            const bool single = array || sources == 1
                                || (codes.size() >= 3
                                    && codes.at(0).captured(1) == codes.at(1).captured(1));
            for (qsizetype k = sources; single && k < codes.size(); ++k) {
                const uint code = codes.at(k).captured(1).toUInt(nullptr, 16);
                const auto found = ideographs.constFind(code);
                if (found == ideographs.cend())
                    continue;
                // Ideographs stop at 0x9FFF, so the replacement is always four hex digits.
                // Example: "2F2F" becomes "5DE5".
                const QByteArray replacement = QByteArray::number(*found, 16)
                                                   .toUpper()
                                                   .rightJustified(4, '0');
                // An equal-length replacement keeps the captured offsets on this line and `end`
                // valid.
                pdf.replace(line + codes.at(k).capturedStart(1), 4, replacement);
            }
            line = lineEnd + 1;
        }
        at = end;
    }
}

} // namespace telvanta::reports
