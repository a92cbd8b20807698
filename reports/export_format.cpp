/*
 * Fills an export format for one project and builds such formats from a JSON description. In a
 * format sheet, cell A1 holds a restricted query, B1 may hold the rows per block, and a marker row
 * of "&field" cells lies within the first 20 rows. parseExportQuery tokenizes A1 and accepts only
 * "select columns from table [order by terms]" on a table with a 项目编号 column. fillFormat reads the
 * rows through detailValues, replaces [#name#] placeholders in header and footer rows, and writes
 * the data from the marker row on. It then pads to pages, or lays out table B2 as two blocks, and
 * moves the footer rows below the data. exportFormatSheet lays out the same structure from JSON,
 * so its output can be fed straight to fillFormat.
 */
#include "reports/export_format.h"

#include "base/rounding.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_sheet.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// exportFormatSheet rejects a format whose marker row would fall at row 20 or later, because
// fillFormat would not find it.
constexpr int kScannedRows = 20; // the marker row, header and footer rows lie within rows 1 to 20
// At most this many rows after the marker are treated as footer and moved below the data.
// exportFormatSheet refuses more footer lines than this.
constexpr int kFooterRows = 4;
constexpr int kPageRows = 30; // the data area is padded to pages of this many rows

// The words of a query: names (bare, or quoted with "", [] or ``), commas, "*" and ";".
struct Token
{
    QString text;
    // This is set both for names in "", [] or `` and for single-quoted values. isWord and
    // isReserved ignore quoted tokens, so a keyword written in quotes reads as a name.
    bool quoted = false;
    bool literal = false; // a value in single quotes
};

// Scans left to right, one token per pass. For example, "select [名称], a.b from qd" yields select,
// 名称 (quoted), ",", a.b, from, qd. An unterminated quote or any character not handled below
// rejects the whole text.
Result<QList<Token>> tokens(const QString &text)
{
    QList<Token> list;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'') {
            // A value: '' stands for one quote.
            QString value;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return Error{u"引号没有结束"_s, ErrorKind::Input};
                if (text.at(j) == u'\'') {
                    // A doubled quote inside the value adds one quote and continues: 'it''s'
                    // becomes the value it's.
                    if (j + 1 < n && text.at(j + 1) == u'\'') {
                        value += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text.at(j++);
            }
            list << Token{value, true, true};
            i = j + 1;
            continue;
        }
        // The "=" token is only accepted later inside an order by term.
        if (c == u',' || c == u'*' || c == u';' || c == u'=') {
            list << Token{QString(c), false};
            ++i;
            continue;
        }
        if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            // There is no escape inside these quotes: the first closing character ends the name.
            const qsizetype end = text.indexOf(close, i + 1);
            if (end < 0)
                return Error{u"引号没有结束"_s, ErrorKind::Input};
            list << Token{text.mid(i + 1, end - i - 1), true};
            i = end + 1;
            continue;
        }
        // Dots belong to the word, so "a.b" is one bare token rather than a table and a column.
        if (c.isLetterOrNumber() || c == u'_' || c == u'.') {
            qsizetype j = i;
            while (j < n
                   && (text.at(j).isLetterOrNumber() || text.at(j) == u'_' || text.at(j) == u'.'))
                ++j;
            list << Token{text.mid(i, j - i), false};
            i = j;
            continue;
        }
        // Any other character, such as "(" or "-", rejects the query.
        return Error{u"不能使用“%1”"_s.arg(c), ErrorKind::Input};
    }
    return list;
}

bool isWord(const Token &t, QStringView word)
{
    return !t.quoted && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

// Words that would make the query something other than a plain read of one table.
bool isReserved(const Token &t)
{
    static const QStringList words{u"select"_s, u"from"_s,     u"where"_s,  u"join"_s,  u"union"_s,
                                   u"group"_s,  u"having"_s,   u"limit"_s,  u"order"_s, u"by"_s,
                                   u"insert"_s, u"update"_s,   u"delete"_s, u"drop"_s,  u"attach"_s,
                                   u"pragma"_s, u"distinct"_s, u"as"_s,     u"on"_s,    u"into"_s,
                                   u"asc"_s,    u"desc"_s,     u"values"_s, u"with"_s};
    // A reserved word is refused as a column or table name unless it is quoted.
    return !t.quoted && words.contains(t.text, Qt::CaseInsensitive);
}

QString cellWhere(const QString &format, int row, int column)
{
    return u"导出格式“%1”的单元格 %2"_s.arg(format, cellName(row, column));
}

// The index of the last cell of a row that holds a value, or -1.
int lastFilled(const Sheet &sheet, int row)
{
    const QList<Cell> &cells = sheet.row(row);
    // Trailing empty cells are skipped. A row that is all empty, or has no cells at all, gives -1.
    for (int c = int(cells.size()) - 1; c >= 0; --c)
        if (!cells.at(c).isEmpty())
            return c;
    return -1;
}

} // namespace

// Walks the tokens with the index i. Past the end, at() returns an empty token, so a missing part
// shows as empty text and is reported as notOne instead of being read out of range.
Result<ExportQuery> parseExportQuery(store::Database &db, const QString &text)
{
    const Result<QList<Token>> words = tokens(text);
    if (!words)
        return words.failure();
    const QList<Token> &t = *words;
    qsizetype i = 0;
    auto at = [&](qsizetype k) -> const Token & {
        static const Token none;
        return k < t.size() ? t.at(k) : none;
    };
    const Error notOne{u"只能是“select 字段, … from 表 [order by 字段]”形式的一个查询"_s,
                       ErrorKind::Input};
    if (!isWord(at(i), u"select"))
        return notOne;
    ++i;
    QStringList columns;
    bool all = false;
    // The "*" is expanded to allFields only after the table is known.
    if (at(i).text == u"*"_s && !at(i).quoted) {
        all = true;
        ++i;
    } else {
        for (;;) {
            // Each column must be a name token: not the end, not reserved, not a literal, and not
            // punctuation. For example, "select , a from t" is refused.
            if (at(i).text.isEmpty() || isReserved(at(i)) || at(i).literal
                || (!at(i).quoted
                    && (at(i).text == u","_s || at(i).text == u"="_s || at(i).text == u";"_s)))
                return notOne;
            columns << at(i).text;
            ++i;
            // Anything other than a comma ends the list. So "select a b from t" stops at b and
            // reports "不能使用“b”".
            if (at(i).text == u","_s && !at(i).quoted) {
                ++i;
                continue;
            }
            break;
        }
    }
    if (!isWord(at(i), u"from"))
        return at(i).text.isEmpty() ? notOne
                                    : Error{u"不能使用“%1”"_s.arg(at(i).text), ErrorKind::Input};
    ++i;
    if (at(i).text.isEmpty() || isReserved(at(i)) || at(i).literal)
        return notOne;
    const QString table = at(i).text;
    ++i;
    // The table: one of the project file whose rows belong to single projects (or the tree).
    const store::Table *schema = store::findTable(db.kind(), table);
    if (!schema || !schema->hasColumn(u"项目编号"))
        return Error{u"未知的表“%1”"_s.arg(table), ErrorKind::Input};
    const bool project = table.compare(u"gcxx"_s, Qt::CaseInsensitive) == 0;
    // After expansion, the columns pass through the same knowsField check as named ones.
    if (all)
        columns = allFields(db, schema->name);
    for (const QString &c : std::as_const(columns))
        if (!knowsField(db, schema->name, c))
            return Error{u"表“%1”没有字段“%2”"_s.arg(schema->name, c), ErrorKind::Input};
    QStringList order;
    if (isWord(at(i), u"order")) {
        if (!isWord(at(i + 1), u"by"))
            return notOne;
        i += 2;
        for (;;) {
            const Token &c = at(i);
            if (c.text.isEmpty() || isReserved(c))
                return notOne;
            // For gcxx the sort column is checked against the schema; for other tables it is
            // looked up through db.column.
            const bool known = project ? schema->hasColumn(c.text)
                                       : !db.column(schema->name, c.text).isEmpty();
            if (!known)
                return Error{u"表“%1”没有排序字段“%2”"_s.arg(schema->name, c.text),
                             ErrorKind::Input};
            if (c.literal)
                return notOne;
            QString term = c.text;
            ++i;
            // "column = 'value'" sorts the rows holding that value last.
            if (at(i).text == u"="_s && !at(i).quoted) {
                if (!at(i + 1).literal)
                    return notOne;
                // The term keeps column and value joined by "=": "类别 = '材料' desc" becomes "类别=材料
                // desc".
                term += u'=' + at(i + 1).text;
                i += 2;
            }
            // asc adds nothing to the term, since ascending is what a term without " desc" means.
            if (isWord(at(i), u"asc")) {
                ++i;
            } else if (isWord(at(i), u"desc")) {
                term += u" desc"_s;
                ++i;
            }
            order << term;
            if (at(i).text == u","_s && !at(i).quoted) {
                ++i;
                continue;
            }
            break;
        }
    }
    // One trailing semicolon is allowed. A second statement after it is caught by the check below.
    if (at(i).text == u";"_s && !at(i).quoted)
        ++i;
    // where gets a message of its own because the rows are already limited to the current project.
    if (i < t.size())
        return at(i).text.compare(u"where"_s, Qt::CaseInsensitive) == 0
                   ? Error{u"不能有 where 条件（只读取当前单项工程的行）"_s, ErrorKind::Input}
                   : Error{u"不能使用“%1”"_s.arg(at(i).text), ErrorKind::Input};
    return ExportQuery{schema->name, columns, order};
}

// Replaces only the first [#…#]; a name not in parameters becomes empty. For example, "第[#页#]页"
// with 页 = "3" gives "第3页". An unclosed "[#" keeps only the text before it.
QString mcht(const QString &text, const QHash<QString, QString> &parameters)
{
    const qsizetype open = text.indexOf(u"[#"_s);
    if (open < 0)
        return text;
    const QString head = text.left(open);
    const qsizetype close = text.indexOf(u"#]"_s, open + 2);
    if (close < 0)
        return head;
    const QString name = text.mid(open + 2, close - open - 2);
    return head + parameters.value(name) + text.mid(close + 2);
}

QString placeholderName(const QString &text)
{
    // Finds the same first placeholder as mcht, giving an empty name when there is none or it is
    // unclosed.
    const qsizetype open = text.indexOf(u"[#"_s);
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(u"#]"_s, open + 2);
    return close < 0 ? QString() : text.mid(open + 2, close - open - 2);
}

// The steps run in order: clear A1 and B1, run the query, fill placeholders, read the markers,
// save the footer rows, cut the sheet at the marker row, write the data, pad it, put the footers
// back, then fix the print titles. Each step reads positions from format and writes to out.
Result<Sheet> fillFormat(const Sheet &format, const QString &formatName, store::Database &db,
                         const QString &projectNo, const QHash<QString, QString> &given)
{
    Sheet out = format;
    QHash<QString, QString> parameters = given;
    // Both are read from format, because the loop below empties them in out.
    const QString queryText = format.text(0, 0).trimmed();
    const QString blockText = format.text(0, 1).trimmed();
    for (int c = 0; c < 2; ++c)
        if (!format.cell(0, c).isEmpty())
            out.setValue(0, c, QVariant());

    ExportQuery query;
    DetailValues data;
    if (!queryText.isEmpty()) {
        const Result<ExportQuery> parsed = parseExportQuery(db, queryText);
        if (!parsed)
            return Error{cellWhere(formatName, 0, 0) + u"：查询不能使用，"_s + parsed.error(),
                         ErrorKind::Input};
        query = *parsed;
        DetailSource source;
        source.table = query.table;
        source.fields = query.columns;
        source.order = query.order;
        Result<DetailValues> read = detailValues(db, source, projectNo);
        if (!read)
            return Error{cellWhere(formatName, 0, 0) + u"："_s + read.error(), read.errorKind()};
        data = std::move(read.value());
        const auto [title, number] = tableTitle(db, query.table, parameters.value(u"文件类型"_s));
        // Set after the given values are copied, so these two override any given parameters of the
        // same names.
        parameters[u"表格标题"_s] = title;
        parameters[u"表格编号"_s] = number;
        // The query's cell is part of the format, not of the output.
        if (lastFilled(out, 0) < 0)
            out.hiddenRows.insert(0);
    }
    // Without a query the table name is empty, so the normal layout is used.
    const bool tableTwo = query.table.compare(u"B2"_s, Qt::CaseInsensitive) == 0;

    // The marker row: the last of the scanned rows whose cell A begins with "&".
    const int scanned = std::min(kScannedRows, format.rowCount());
    // The last matching row wins. With m = -1 only placeholders are filled, and the sheet is
    // returned before any data is placed.
    int m = -1;
    for (int r = 0; r < scanned; ++r)
        if (format.text(r, 0).trimmed().startsWith(u'&'))
            m = r;
    // Header and footer rows: placeholders and the "∑" mark.
    bool extraRow = false;
    // With a marker, the scan reaches the footer rows after it, even past row 20. Without one, it
    // covers the first 20 rows.
    const int lastScanned = m < 0 ? scanned : std::min(format.rowCount(), m + 1 + kFooterRows);
    for (int r = 0; r < lastScanned; ++r) {
        if (r == m)
            continue;
        const int columns = int(format.row(r).size());
        for (int c = 0; c < columns; ++c) {
            // Only text cells are examined; numbers and other values pass through unchanged.
            if (format.cell(r, c).value.typeId() != QMetaType::QString)
                continue;
            const QString t = format.text(r, c);
            // A "∑" cell is cleared and reserves one more row after the data. For B2 it also
            // counts in the page size.
            if (t.trimmed() == u"∑"_s) {
                extraRow = true;
                out.setValue(r, c, QVariant());
                continue;
            }
            // A1 and B1 are skipped because they hold the query and the block rows, which are
            // already cleared.
            if (!t.contains(u"[#"_s) || (r == 0 && c < 2))
                continue;
            const QString name = placeholderName(t);
            // A placeholder without "#]" has an empty name, so it is not reported; mcht then cuts
            // the text at "[#".
            if (!name.isEmpty() && !parameters.contains(name))
                return Error{cellWhere(formatName, r, c) + u"：没有参数“%1”"_s.arg(name),
                             ErrorKind::Input};
            const QString value = mcht(t, parameters);
            out.setValue(r, c, value.isEmpty() ? QVariant() : QVariant(value));
        }
    }
    if (m < 0)
        return out;

    // The markers: each names a query column.
    struct Marker
    {
        int column;
        int field;
        QString text;
    };
    QList<Marker> markers;
    // The data area is as wide as the marker row's cells that hold a marker or a border.
    int width = lastFilled(format, m) + 1;
    for (int c = int(format.row(m).size()) - 1; c >= width; --c)
        if (format.style(format.cell(m, c).style).hasBorder()) {
            width = c + 1;
            break;
        }
    for (int c = 0; c < width; ++c) {
        const QString t = format.text(m, c).trimmed();
        if (t.isEmpty())
            continue;
        // Empty cells in the marker row are allowed. A bare "&" is skipped, but any other text is
        // an error.
        if (!t.startsWith(u'&'))
            return Error{cellWhere(formatName, m, c) + u"：标记行的单元格只能是“&字段名”"_s,
                         ErrorKind::Input};
        const QString name = t.mid(1).trimmed();
        if (name.isEmpty())
            continue;
        int field = -1;
        // The first case-insensitive match among the query's columns is used.
        for (int f = 0; f < query.columns.size() && field < 0; ++f)
            if (query.columns.at(f).compare(name, Qt::CaseInsensitive) == 0)
                field = f;
        // Without a query the column list is empty, so any named marker ends here.
        if (field < 0)
            return Error{cellWhere(formatName, m, c)
                             + (queryText.isEmpty() ? u"：标记“%1”没有查询（A1 为空）"_s.arg(t)
                                                    : u"：标记“%1”不是查询的字段"_s.arg(t)),
                         ErrorKind::Input};
        markers << Marker{c, field, t};
    }

    // The styles of the data area: the marker cells', bordered.
    QList<int> dataStyle;
    // At least one style is made, so dataStyle.value(0) exists even when width is 0.
    for (int c = 0; c < std::max(1, width); ++c) {
        CellStyle s = format.style(format.cell(m, c).style);
        if (!s.hasBorder())
            s.setBorder(CellStyle::Line::Thin);
        if (s.fontSize <= 0)
            s.fontSize = 9;
        dataStyle << out.addStyle(s);
    }
    // The footer rows as the format has them, before the data takes their place.
    struct FooterRow
    {
        QList<Cell> cells;
        double height = -1;
        int source = 0;
    };
    QList<FooterRow> footers;
    // Rows are taken from out, so placeholders are already filled. Rows past row 20 are not kept
    // as footers.
    for (int r = m + 1; r < std::min(format.rowCount(), m + 1 + kFooterRows) && r < kScannedRows;
         ++r)
        footers << FooterRow{out.row(r), format.rowHeights.value(r, -1), r};
    QList<CellRange> footerMerges;
    QList<CellRange> kept;
    // Merges above the marker are kept, and those wholly inside the footer rows are moved later.
    // Merges touching the marker row or reaching past the footers are dropped.
    for (const CellRange &range : std::as_const(out.merges)) {
        if (range.lastRow < m)
            kept << range;
        else if (range.firstRow > m && range.lastRow <= m + int(footers.size()))
            footerMerges << range;
    }
    out.merges = kept;
    // The marker row and everything below are removed. Heights and hidden flags for those rows are
    // cleared so stale values do not land on data rows.
    out.truncate(m);
    for (int r = m; r < m + kScannedRows + kFooterRows; ++r) {
        out.rowHeights.remove(r);
        out.hiddenRows.remove(r);
    }

    const double markerHeight = format.rowHeights.value(m, -1);
    // Numbers are rounded half away from zero to the decimals of the column's number format; for
    // example, 2.345 with two decimals gives 2.35. Zero, text that reads as zero (such as "0.00")
    // and empty text all leave the cell empty.
    auto put = [&](int row, const Marker &marker, int dataRow) {
        const QVariant v = data.rows.at(dataRow).value(marker.field);
        QVariant value;
        if (v.typeId() == QMetaType::Double) {
            const int decimals = decimalsOf(out.style(dataStyle.value(marker.column)).numberFormat);
            const double d = decimals >= 0 ? roundHalfAway(v.toDouble(), decimals) : v.toDouble();
            if (d != 0)
                value = d;
        } else if (v.isValid()) {
            bool numeric = false;
            const double d = v.toString().trimmed().toDouble(&numeric);
            if (!(numeric && d == 0) && !v.toString().isEmpty())
                value = v.toString();
        }
        out.setCell(row, marker.column, value, dataStyle.value(marker.column));
    };
    const int rows = int(data.rows.size());
    int end = m;
    if (!tableTwo) {
        for (int i = 0; i < rows; ++i)
            for (const Marker &marker : std::as_const(markers))
                put(m + i, marker, i);
        end = m + rows + (extraRow ? 1 : 0);
        // Whole pages of 30 rows (the marker row counted from 1).
        const int perPage = kPageRows - (m + 1);
        // No padding happens when the marker is at row 30 or later, or when there are neither data
        // rows nor a "∑".
        if (perPage > 0 && end > m) {
            const int pages = (end - m + perPage - 1) / perPage;
            end = m + pages * perPage;
        }
    } else {
        // Two blocks side by side of B rows each; the rows that do not fit go on below, two
        // blocks again, on a page of their own.
        const int blockRows = blockText.toInt() > 0 ? blockText.toInt()
                                                    : std::max(1, (rows + 1) / 2);
        int blockWidth = -1;
        const QString first = format.text(m, 0).trimmed();
        // The second block starts where the first marker's text repeats. If it never repeats, half
        // the width is used, capped at 6.
        for (int c = 1; c < width && blockWidth < 0; ++c)
            if (format.text(m, c).trimmed().compare(first, Qt::CaseInsensitive) == 0)
                blockWidth = c;
        if (blockWidth < 0)
            blockWidth = std::min(6, std::max(1, (width + 1) / 2));
        // For example, 10 rows with 4 per block give 2 pages. Row 9 goes on page 1, block 0, at
        // sheet row m + 4 + 1.
        const int pages = std::max(1, (rows + 2 * blockRows - 1) / (2 * blockRows));
        for (int i = 0; i < rows; ++i) {
            const int page = i / (2 * blockRows);
            const int block = (i % (2 * blockRows)) / blockRows;
            const int row = m + page * blockRows + i % blockRows;
            for (const Marker &marker : std::as_const(markers))
                if (marker.column / blockWidth == block)
                    put(row, marker, i);
        }
        for (int p = 1; p < pages; ++p)
            out.rowBreaks << m + p * blockRows;
        end = m + pages * blockRows + (extraRow ? 1 : 0);
    }
    // At least one row is kept, so an empty result still shows a bordered row.
    end = std::max(end, m + 1);
    // Borders over the data area, the empty cells included.
    for (int r = m; r < end; ++r) {
        for (int c = 0; c < width; ++c) {
            Cell &cell = out.at(r, c);
            if (cell.isEmpty())
                cell.style = dataStyle.value(c);
        }
        if (markerHeight > 0)
            out.rowHeights.insert(r, markerHeight);
    }
    // The footer rows follow the data.
    for (int k = 0; k < footers.size(); ++k) {
        const FooterRow &f = footers.at(k);
        for (int c = 0; c < f.cells.size(); ++c)
            out.setCell(end + k, c, f.cells.at(c).value, f.cells.at(c).style);
        if (f.height > 0)
            out.rowHeights.insert(end + k, f.height);
    }
    for (CellRange range : std::as_const(footerMerges)) {
        // A footer row first sat at m + 1 and now sits at end, so each merge moves down by the
        // same amount.
        const int shift = end - (m + 1);
        range.firstRow += shift;
        range.lastRow += shift;
        out.merges << range;
    }
    // With no print titles set and the marker past row 2, the rows above the marker repeat,
    // starting below a hidden query row. Existing titles that reach into the data area are cut
    // back to the row above the marker.
    if (out.page.repeatFirst < 0 && m > 1) {
        out.page.repeatFirst = out.hiddenRows.contains(0) ? 1 : 0;
        out.page.repeatLast = m - 1;
    } else if (out.page.repeatLast >= m) {
        out.page.repeatLast = m - 1;
    }
    return out;
}

namespace {

// A line of texts spread over the width: each part a merged stretch, the first aligned left,
// the last right, those between centred.
void writeParts(Sheet &sheet, int row, int width, const QJsonArray &parts, double size)
{
    // Each part gets width/k columns by integer division. For example, width 10 with 3 parts gives
    // columns 0–2, 3–5 and 6–9. An empty parts array still writes one empty, left-aligned stretch.
    const int k = std::max<int>(1, int(parts.size()));
    for (int i = 0; i < k; ++i) {
        const int first = i * width / k;
        const int last = (i + 1) * width / k - 1;
        CellStyle s = formStyle(size);
        s.vAlign = CellStyle::VAlign::Center;
        s.hAlign = k == 1 || i == 0 ? CellStyle::HAlign::Left
                   : i == k - 1     ? CellStyle::HAlign::Right
                                    : CellStyle::HAlign::Center;
        const QString text = parts.at(i).toString();
        sheet.setCell(row, first, text.isEmpty() ? QVariant() : QVariant(text), sheet.addStyle(s));
        if (last > first)
            sheet.merges << CellRange{row, first, row, last};
    }
    sheet.rowHeights.insert(row, 20);
}

} // namespace

// Builds a sheet in the layout fillFormat expects: a hidden row 1 with the query and block rows, a
// title row, header lines, the heading rows, a marker row of "&field" cells, footer lines and the
// page setup. It fails on malformed JSON, a wrong format tag, no columns, a marker row at or past
// row 20, or more than four footer lines.
Result<Sheet> exportFormatSheet(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    if (error.error != QJsonParseError::NoError)
        return Error{u"导出格式的描述不正确：%1"_s.arg(error.errorString()), ErrorKind::Input};
    if (root[u"format"_s].toString() != u"telvanta-export-format"_s)
        return Error{u"不是导出格式的描述"_s, ErrorKind::Input};
    const QJsonArray columns = root[u"columns"_s].toArray();
    if (columns.isEmpty())
        return Error{u"导出格式没有列"_s, ErrorKind::Input};
    // Any value other than 2 gives one block.
    const int blocks = root[u"blocks"_s].toInt(1) == 2 ? 2 : 1;
    const double size = root[u"fontSize"_s].toDouble(9);
    ReportTemplate t; // the headings are laid out as the printed reports lay them out
    t.columnNumbers = root[u"columnNumbers"_s].toBool();
    for (const QJsonValue &v : columns) {
        const QJsonObject o = v.toObject();
        ReportColumn c;
        c.caption = o[u"caption"_s].toString();
        c.field = o[u"field"_s].toString();
        c.width = o[u"width"_s].toDouble(10);
        c.align = o[u"align"_s].toString() == u"center"_s  ? Align::Center
                  : o[u"align"_s].toString() == u"right"_s ? Align::Right
                                                           : Align::Left;
        c.format = o[u"format"_s].toString();
        t.columns << c;
    }
    const int n = int(t.columns.size());
    // With two blocks the columns repeat, so when the first column has a field its marker
    // reappears at column n. fillFormat then finds the block width n.
    const int width = n * blocks;
    Sheet sheet;
    sheet.name = root[u"sheet"_s].toString();
    // Row 1: the query and table two's rows per block; hidden, they are not printed.
    sheet.setCell(0, 0, root[u"query"_s].toString(), 0);
    if (const int blockRows = root[u"blockRows"_s].toInt(); blockRows > 0)
        sheet.setCell(0, 1, double(blockRows), 0);
    sheet.hiddenRows.insert(0);
    int row = 1;
    CellStyle title = formStyle(16);
    title.bold = true;
    title.hAlign = CellStyle::HAlign::Center;
    title.vAlign = CellStyle::VAlign::Center;
    sheet.setCell(row, 0, root[u"title"_s].toString(), sheet.addStyle(title));
    if (width > 1)
        sheet.merges << CellRange{row, 0, row, width - 1};
    sheet.rowHeights.insert(row++, 32);
    for (const QJsonValue &line : root[u"header"_s].toArray())
        writeParts(sheet, row++, width, line.toArray(), size);

    CellStyle head = formStyle(size);
    head.bold = true;
    head.hAlign = CellStyle::HAlign::Center;
    head.vAlign = CellStyle::VAlign::Center;
    head.wrap = true;
    head.setBorder(CellStyle::Line::Thin);
    CellStyle numbers = head;
    numbers.bold = false;
    const int headStyle = sheet.addStyle(head);
    const int numberStyle = sheet.addStyle(numbers);
    const int headRows = headerRows(t);
    // Every heading cell gets a border first, so cells covered by spans show the full grid.
    for (int r = 0; r < headRows; ++r)
        for (int c = 0; c < width; ++c)
            sheet.setCell(row + r, c, QVariant(), headStyle);
    for (int b = 0; b < blocks; ++b)
        for (const HeaderCell &c : headerCells(t)) {
            // The last heading row holds the column numbers when they are enabled, and is not
            // bold.
            const bool number = t.columnNumbers && c.row == headRows - 1;
            sheet.setCell(row + c.row, b * n + c.column, c.text, number ? numberStyle : headStyle);
            if (c.rowSpan > 1 || c.columnSpan > 1)
                sheet.merges << CellRange{row + c.row, b * n + c.column,
                                          row + c.row + c.rowSpan - 1,
                                          b * n + c.column + c.columnSpan - 1};
        }
    for (int r = 0; r < headRows; ++r)
        sheet.rowHeights.insert(row + r, t.columnNumbers && r == headRows - 1 ? 15 : 24);
    row += headRows;
    // The marker row, in the look of the data rows.
    const int marker = row;
    // fillFormat looks for the marker only in the first 20 rows, so a marker placed lower would
    // never be found.
    if (marker >= kScannedRows)
        return Error{u"导出格式的标记行必须在前 20 行之内"_s, ErrorKind::Input};
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < n; ++i) {
            const ReportColumn &c = t.columns.at(i);
            CellStyle s = formStyle(size);
            s.hAlign = c.align == Align::Center  ? CellStyle::HAlign::Center
                       : c.align == Align::Right ? CellStyle::HAlign::Right
                                                 : CellStyle::HAlign::Left;
            s.vAlign = CellStyle::VAlign::Center;
            s.setBorder(CellStyle::Line::Thin);
            s.numberFormat = c.format;
            // A column without a field (a remark column the table does not fill) keeps its look.
            sheet.setCell(marker, b * n + i,
                          c.field.isEmpty() ? QVariant() : QVariant(u"&"_s + c.field),
                          sheet.addStyle(s));
            sheet.columnWidths.insert(b * n + i, c.width);
        }
    sheet.rowHeights.insert(row++, 20);
    const QJsonArray footer = root[u"footer"_s].toArray();
    // fillFormat moves at most four rows after the marker, so extra footer lines would be left
    // out.
    if (footer.size() > kFooterRows)
        return Error{u"导出格式最多有 4 个表尾行"_s, ErrorKind::Input};
    for (const QJsonValue &line : footer)
        writeParts(sheet, row++, width, line.toArray(), size);
    sheet.page.landscape = root[u"landscape"_s].toBool(true);
    sheet.page.paperSize = 9;
    sheet.page.fitWidth = 1;
    sheet.page.fitHeight = 0;
    // These titles lie above the marker, so fillFormat keeps them unchanged.
    sheet.page.repeatFirst = 1;
    sheet.page.repeatLast = marker - 1;
    sheet.page.centerHorizontally = true;
    sheet.page.marginLeft = sheet.page.marginRight = 0.4;
    sheet.page.marginTop = sheet.page.marginBottom = 0.4;
    return sheet;
}

} // namespace telvanta::reports
