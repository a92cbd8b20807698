/*
 * Loads an Excel workbook from disk into a Workbook, choosing the reader from the file's first
 * bytes. The Open XML path opens the ZIP package with Archive, reads workbook.xml and its
 * relationships to learn each sheet's name and part, then reads the shared strings and cell
 * formats once and passes them to readSheet for every sheet. The binary path asks freexl for each
 * sheet's dimensions and copies only cell values. Every failure comes back as an Error of
 * ErrorKind::Input naming the file, and no partial workbook is returned.
 */
#include "base/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <freexl.h>
#include <unzip.h>

#include <memory>
#include <optional>

namespace telvanta {

using namespace Qt::StringLiterals;

namespace {

// A ZIP archive read one member at a time.
class Archive
{
public:
    // unzOpen64 gives a null handle when the file cannot be opened as a ZIP, which isOpen reports.
    explicit Archive(const QString &path)
        : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
    }
    ~Archive()
    {
        // The handle may be null after a failed open, so it is closed only when present.
        if (m_zip)
            unzClose(m_zip);
    }
    // Copies would share one handle and close it twice.
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // The member's bytes; nothing when the archive has no such member or it cannot be read.
    std::optional<QByteArray> member(const QString &name)
    {
        // The 2 asks minizip for a case-insensitive name match, and a successful locate makes this
        // member the current file that the calls below work on.
        if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        // The size comes from the member's header and is capped at 2^31 bytes before anything is
        // allocated.
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > (quint64(1) << 31))
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        data.resize(qsizetype(info.uncompressed_size));
        qsizetype read = 0;
        while (read < data.size()) {
            // Each read asks for at most 1 MiB (1 << 20), so the length always fits the unsigned
            // argument; the call returns the byte count, 0 at the end and a negative value on
            // error.
            const int n = unzReadCurrentFile(m_zip, data.data() + read,
                                             unsigned(
                                                 std::min<qsizetype>(data.size() - read, 1 << 20)));
            if (n <= 0)
                break;
            read += n;
        }
        // The member is closed on every path, even after a short read; a close result other than
        // UNZ_OK, including a bad CRC, rejects the data.
        const bool crcOk = unzCloseCurrentFile(m_zip) == UNZ_OK;
        // For example, a header giving 100 bytes while the stream ends after 90 yields nothing
        // rather than a truncated buffer.
        if (read != data.size() || !crcOk)
            return std::nullopt;
        return data;
    }

private:
    unzFile m_zip;
};

// Attributes are read by their local name; the workbook parts use several namespaces.
QString attr(const QXmlStreamReader &xml, QStringView name)
{
    // The prefix is ignored, so the relationship attribute r:id is found as "id"; the first
    // attribute with that local name wins.
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

bool isTrue(const QString &v)
{
    // Only "1" and "true" in any case count; an empty or absent attribute is false.
    return v == u"1"_s || v.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

// The number formats Office defines without writing them into the file.
QString builtinNumberFormat(int id)
{
    // Any id not listed here gives "", the general format.
    switch (id) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 9:
        return u"0%"_s;
    case 10:
        return u"0.00%"_s;
    case 49:
        return u"@"_s;
    default:
        return QString();
    }
}

// "medium", "thick", "double" and every style starting with "medium" become Medium, an empty value
// or "none" becomes None, and any other named style becomes Thin.
CellStyle::Line lineOf(const QString &style)
{
    if (style.isEmpty() || style == u"none"_s)
        return CellStyle::Line::None;
    if (style == u"medium"_s || style == u"thick"_s || style == u"double"_s
        || style.startsWith(u"medium"_s))
        return CellStyle::Line::Medium;
    return CellStyle::Line::Thin;
}

struct Font
{
    QString name;
    double size = 0;
    bool bold = false;
};

struct Border
{
    CellStyle::Line left = CellStyle::Line::None, right = CellStyle::Line::None,
                    top = CellStyle::Line::None, bottom = CellStyle::Line::None;
};

// The cell formats (cellXfs) of styles.xml as styles.
QList<CellStyle> readStyles(const QByteArray &data)
{
    // The lists are filled in document order, and an xf looks up its number format, font and
    // border as soon as it is met, so those must come before cellXfs in the file.
    QHash<int, QString> numberFormats;
    QList<Font> fonts;
    QList<Border> borders;
    QList<CellStyle> styles;
    QXmlStreamReader xml(data);
    // The section keeps font, border and xf elements outside fonts, borders and cellXfs from being
    // taken; an xf inside cellStyleXfs is skipped.
    QString section;
    // Each pointer targets the element just appended to its own list and is cleared at that
    // element's end tag, so its list never grows while it is held.
    Font *font = nullptr;
    Border *border = nullptr;
    CellStyle *xf = nullptr;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QStringView n = xml.name();
            if (n == u"fonts" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs")
                section.clear();
            else if (n == u"font")
                font = nullptr;
            else if (n == u"border")
                border = nullptr;
            else if (n == u"xf")
                xf = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.name();
        if (n == u"numFmt") {
            // A format written into the file wins over the built-in one with the same id, as the
            // lookup at the xf shows.
            numberFormats.insert(attr(xml, u"numFmtId").toInt(), attr(xml, u"formatCode"));
        } else if (n == u"fonts" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs") {
            section = n.toString();
        } else if (section == u"fonts"_s && n == u"font") {
            fonts.append(Font{});
            font = &fonts.last();
        } else if (font && n == u"b") {
            const QString v = attr(xml, u"val");
            // A bare <b/> means bold; val="0" or "false" means not bold.
            font->bold = v.isEmpty() || isTrue(v);
        } else if (font && n == u"sz") {
            font->size = attr(xml, u"val").toDouble();
        } else if (font && (n == u"name" || n == u"rFont")) {
            font->name = attr(xml, u"val");
        } else if (section == u"borders"_s && n == u"border") {
            borders.append(Border{});
            border = &borders.last();
        } else if (border && (n == u"left" || n == u"start")) {
            border->left = lineOf(attr(xml, u"style"));
        } else if (border && (n == u"right" || n == u"end")) {
            border->right = lineOf(attr(xml, u"style"));
        } else if (border && n == u"top") {
            border->top = lineOf(attr(xml, u"style"));
        } else if (border && n == u"bottom") {
            border->bottom = lineOf(attr(xml, u"style"));
        } else if (section == u"cellXfs"_s && n == u"xf") {
            CellStyle s;
            const int numFmt = attr(xml, u"numFmtId").toInt();
            s.numberFormat = numberFormats.contains(numFmt) ? numberFormats.value(numFmt)
                                                            : builtinNumberFormat(numFmt);
            // The workbook's first font is its default: a cell in it has the default look.
            const int fontId = attr(xml, u"fontId").toInt();
            // A fontId outside the list leaves the default font and no bold.
            if (fontId >= 0 && fontId < fonts.size()) {
                const Font &f = fonts.at(fontId);
                // For example, with a first font of Calibri 11, an xf using Calibri 11 bold gets
                // fontName "", fontSize 0 and bold true; bold is always copied.
                const bool standard = f.name == fonts.first().name && f.size == fonts.first().size;
                s.fontName = standard ? QString() : f.name;
                s.fontSize = standard ? 0 : f.size;
                s.bold = f.bold;
            }
            const int borderId = attr(xml, u"borderId").toInt();
            // A borderId outside the list leaves all four sides None.
            if (borderId >= 0 && borderId < borders.size()) {
                const Border &b = borders.at(borderId);
                s.left = b.left;
                s.right = b.right;
                s.top = b.top;
                s.bottom = b.bottom;
            }
            styles << s;
            // Keeping xf lets the <alignment> child that follows set this style's alignment and
            // wrapping.
            xf = &styles.last();
        } else if (xf && n == u"alignment") {
            const QString h = attr(xml, u"horizontal");
            // "centerContinuous" counts as Center; an absent or other value gives General.
            xf->hAlign = h == u"left"_s ? CellStyle::HAlign::Left
                         : h == u"center"_s || h == u"centerContinuous"_s
                             ? CellStyle::HAlign::Center
                         : h == u"right"_s ? CellStyle::HAlign::Right
                                           : CellStyle::HAlign::General;
            const QString v = attr(xml, u"vertical");
            // Any vertical value other than "center" or "top", or none at all, gives Bottom.
            xf->vAlign = v == u"center"_s ? CellStyle::VAlign::Center
                         : v == u"top"_s  ? CellStyle::VAlign::Top
                                          : CellStyle::VAlign::Bottom;
            xf->wrap = isTrue(attr(xml, u"wrapText"));
        }
    }
    return styles;
}

// The shared strings of the workbook, rich text joined into plain text.
QStringList readSharedStrings(const QByteArray &data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    QString current;
    // Text inside <rPh> phonetic runs is skipped so it is not joined into the visible string.
    bool inItem = false;
    bool inPhonetic = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (xml.name() == u"rPh") {
                inPhonetic = true;
            } else if (inItem && !inPhonetic && xml.name() == u"t") {
                // Every <t> in the item, including those of rich-text runs, is appended;
                // readElementText consumes the end tag, so the loop never sees </t>.
                current += xml.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"si") {
                // Each <si> adds exactly one entry, even an empty one, so positions match the
                // indices cells use.
                strings << current;
                inItem = false;
            } else if (xml.name() == u"rPh") {
                inPhonetic = false;
            }
        }
    }
    return strings;
}

// The text of an inline string (<is>), read up to its end.
QString readInlineString(QXmlStreamReader &xml)
{
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Reading stops right after </is>, leaving the caller's loop to continue to the cell's own
        // end tag.
        if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
            text += xml.readElementText();
        else if (token == QXmlStreamReader::EndElement && xml.name() == u"is")
            break;
    }
    return text;
}

// Range such as "A1:C3" (or one cell "B2").
bool parseRange(const QString &text, CellRange *range)
{
    // For example, "C3:A1" gives rows 0–2 and columns 0–2 after the min/max below; ends beyond the
    // second are ignored.
    const QStringList ends = text.split(u':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parseCellName(ends.first(), &r1, &c1))
        return false;
    if (ends.size() == 1) {
        r2 = r1;
        c2 = c1;
    } else if (!parseCellName(ends.at(1), &r2, &c2)) {
        return false;
    }
    *range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

// Walks the worksheet XML once, filling cells, column widths, row heights, hidden rows, merges,
// breaks and page setup into the sheet; a bad row number, a bad cell reference or malformed XML
// fails it.
Result<void> readSheet(const QByteArray &data, const QStringList &shared,
                       const QList<CellStyle> &styles, Sheet &sheet)
{
    // The workbook's cell formats become the sheet's style table, index for index.
    QList<int> styleOf;
    // styleOf maps each workbook xf index to the index addStyle returns in this sheet's table.
    styleOf.reserve(styles.size());
    for (const CellStyle &s : styles)
        styleOf << sheet.addStyle(s);
    // An absent s parses as 0 and so takes xf 0's style; any index outside styleOf gives 0.
    auto styleIndex = [&](const QString &s) {
        const int i = s.toInt();
        return i >= 0 && i < styleOf.size() ? styleOf.at(i) : 0;
    };
    QXmlStreamReader xml(data);
    // Row stays -1 until the first <row>, so a cell without its own reference before any row is
    // refused below.
    int row = -1;
    // A cell without an r attribute takes the column after the previous cell in the row.
    int nextColumn = 0;
    bool fitToPage = false;
    // fitToPage comes from sheetPr early in the file and the counts from pageSetup later, so both
    // are kept here and combined after the loop.
    int fitWidth = 1;
    int fitHeight = 1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.name();
        if (n == u"col") {
            // min and max count from 1; the last column is capped at first + 255, so min=1
            // max=16384 stores widths for columns 0–255 only, and a <col> without a width stores
            // none.
            const int first = attr(xml, u"min").toInt() - 1;
            const int last = std::min(attr(xml, u"max").toInt() - 1, first + 255);
            const QString width = attr(xml, u"width");
            for (int c = std::max(0, first); c <= last && !width.isEmpty(); ++c)
                sheet.columnWidths.insert(c, width.toDouble());
        } else if (n == u"row") {
            const QString r = attr(xml, u"r");
            // A row without r follows the previous one: after r="5" (row 4) the next such row is
            // row 5.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            if (row < 0 || row > 1048575)
                return Error{u"工作表的行号不正确：%1"_s.arg(r), ErrorKind::Input};
            nextColumn = 0;
            if (const QString ht = attr(xml, u"ht"); !ht.isEmpty())
                sheet.rowHeights.insert(row, ht.toDouble());
            if (isTrue(attr(xml, u"hidden")))
                sheet.hiddenRows.insert(row);
        } else if (n == u"c") {
            int r = row, c = nextColumn;
            const QString ref = attr(xml, u"r");
            // A reference that cannot be parsed fails the whole sheet.
            if (!ref.isEmpty() && !parseCellName(ref, &r, &c))
                return Error{u"工作表的单元格名称不正确：%1"_s.arg(ref), ErrorKind::Input};
            if (r < 0)
                return Error{u"工作表的单元格不在行内：%1"_s.arg(ref), ErrorKind::Input};
            // For example, r="C4" places the cell at row 3, column 2, and a following cell without
            // r lands in column 3.
            nextColumn = c + 1;
            const QString type = attr(xml, u"t");
            const int style = styleIndex(attr(xml, u"s"));
            QVariant value;
            // The cell's content: its <v>, or its inline string; a formula keeps its last value.
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"v") {
                    const QString v = xml.readElementText();
                    // A shared-string index outside the list gives an empty string.
                    if (type == u"s"_s) {
                        const int i = v.toInt();
                        value = i >= 0 && i < shared.size() ? shared.at(i) : QString();
                    } else if (type == u"str"_s || type == u"e"_s || type == u"inlineStr"_s) {
                        value = v;
                    } else if (type == u"b"_s) {
                        // A boolean becomes the number 1.0 or 0.0.
                        value = double(isTrue(v));
                    } else {
                        // Any other type tries a number first: "3.5" becomes 3.5, while "abc"
                        // stays text.
                        bool ok = false;
                        const double d = v.toDouble(&ok);
                        value = ok ? QVariant(d) : QVariant(v);
                    }
                } else if (xml.name() == u"is") {
                    value = readInlineString(xml);
                }
            }
            // Cells with no value are still set, so a styled blank cell keeps its style index.
            sheet.setCell(r, c, value, style);
        } else if (n == u"mergeCell") {
            CellRange range;
            // A reference that cannot be parsed is dropped without failing the sheet.
            if (parseRange(attr(xml, u"ref"), &range))
                sheet.merges << range;
        } else if (n == u"pageSetup") {
            // Without an orientation attribute the page is portrait.
            sheet.page.landscape = attr(xml, u"orientation") == u"landscape"_s;
            if (const QString paper = attr(xml, u"paperSize"); !paper.isEmpty())
                sheet.page.paperSize = paper.toInt();
            // Fitting counts default to one page each way.
            const QString width = attr(xml, u"fitToWidth");
            const QString height = attr(xml, u"fitToHeight");
            // An explicit "0" is kept; after the loop it means as many pages as needed.
            fitWidth = width.isEmpty() ? 1 : width.toInt();
            fitHeight = height.isEmpty() ? 1 : height.toInt();
        } else if (n == u"pageSetUpPr") {
            fitToPage = isTrue(attr(xml, u"fitToPage"));
        } else if (n == u"pageMargins") {
            // An absent margin attribute parses as 0 here instead of keeping the PageSetup
            // default.
            sheet.page.marginLeft = attr(xml, u"left").toDouble();
            sheet.page.marginRight = attr(xml, u"right").toDouble();
            sheet.page.marginTop = attr(xml, u"top").toDouble();
            sheet.page.marginBottom = attr(xml, u"bottom").toDouble();
        } else if (n == u"printOptions") {
            sheet.page.centerHorizontally = isTrue(attr(xml, u"horizontalCentered"));
        } else if (n == u"rowBreaks") {
            // Each <brk id> ends a page after that row (counted from 1).
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::EndElement && xml.name() == u"rowBreaks")
                    break;
                if (token == QXmlStreamReader::StartElement && xml.name() == u"brk")
                    sheet.rowBreaks << attr(xml, u"id").toInt();
            }
        }
    }
    // Malformed XML, including a document that ends early, fails the sheet even though cells
    // before the error were already stored.
    if (xml.hasError())
        return Error{u"工作表内容不正确：%1"_s.arg(xml.errorString()), ErrorKind::Input};
    // The fitting counts apply only when the sheet is fitted to pages.
    sheet.page.fitWidth = fitToPage ? fitWidth : 0;
    sheet.page.fitHeight = fitToPage ? fitHeight : 0;
    return {};
}

// A path inside the package from a relationship target relative to xl/.
QString packagePath(const QString &target)
{
    // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "worksheets/sheet1.xml"
    // gets "xl/" in front; cleanPath resolves any "..".
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(u"xl/"_s + target);
}

Result<Workbook> readOpenXml(const QString &path)
{
    Archive zip(path);
    // One message serves every structural failure of the package.
    const Error damaged{u"无法读取工作簿 %1：文件不是有效的 xlsx 文件"_s.arg(
                            QDir::toNativeSeparators(path)),
                        ErrorKind::Input};
    if (!zip.isOpen())
        return damaged;
    const std::optional<QByteArray> workbookXml = zip.member(u"xl/workbook.xml"_s);
    if (!workbookXml)
        return damaged;
    // Relationship ids of the workbook: which part each sheet is.
    QHash<QString, QString> targets;
    // Without the relationships every sheet gets the target "", which packagePath turns into "xl".
    if (const std::optional<QByteArray> rels = zip.member(u"xl/_rels/workbook.xml.rels"_s)) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship")
                targets.insert(attr(xml, u"Id"), attr(xml, u"Target"));
    }
    struct SheetRef
    {
        QString name;
        QString part;
    };
    QList<SheetRef> refs;
    Workbook book;
    // The key is localSheetId, the sheet's position in workbook.xml, which matches the loop index
    // below.
    QHash<int, QString> printTitles; // sheet index → "$1:$5"
    {
        QXmlStreamReader xml(*workbookXml);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"sheet") {
                // The order of <sheet> elements defines the sheet order and the indices used by
                // activeTab and localSheetId.
                refs << SheetRef{attr(xml, u"name"), packagePath(targets.value(attr(xml, u"id")))};
            } else if (xml.name() == u"workbookView") {
                // An absent activeTab gives 0; an index beyond the sheets is clamped after
                // loading.
                book.activeSheet = attr(xml, u"activeTab").toInt();
            } else if (xml.name() == u"definedName"
                       && attr(xml, u"name") == u"_xlnm.Print_Titles"_s) {
                const int sheet = attr(xml, u"localSheetId").toInt();
                printTitles.insert(sheet, xml.readElementText());
            }
        }
        if (xml.hasError())
            return damaged;
    }
    if (refs.isEmpty())
        return Error{u"工作簿 %1 没有工作表"_s.arg(QDir::toNativeSeparators(path)),
                     ErrorKind::Input};
    QStringList shared;
    // Shared strings and styles are optional: without them string cells read as empty and every
    // cell gets style 0.
    if (const std::optional<QByteArray> strings = zip.member(u"xl/sharedStrings.xml"_s))
        shared = readSharedStrings(*strings);
    QList<CellStyle> styles;
    if (const std::optional<QByteArray> s = zip.member(u"xl/styles.xml"_s))
        styles = readStyles(*s);
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const std::optional<QByteArray> data = zip.member(refs.at(i).part);
        if (!data)
            return damaged;
        Sheet sheet;
        sheet.name = refs.at(i).name;
        // The sheet's message is prefixed with the file's path.
        if (Result<void> r = readSheet(*data, shared, styles, sheet); !r)
            return Error{QDir::toNativeSeparators(path) + u"："_s + r.error(), ErrorKind::Input};
        // Rows repeated on each page: "'表一'!$1:$5".
        const QString titles = printTitles.value(int(i));
        // For example, "'表一'!$1:$5" gives "1:5", so rows 0 to 4 repeat; only the part after the
        // last '!' counts, and column titles such as "$A:$B" parse to 0 and are skipped.
        const qsizetype bang = titles.lastIndexOf(u'!');
        const QStringList rows = titles.mid(bang + 1).remove(u'$').split(u':');
        if (bang >= 0 && rows.size() == 2 && rows.at(0).toInt() > 0) {
            sheet.page.repeatFirst = rows.at(0).toInt() - 1;
            sheet.page.repeatLast = rows.at(1).toInt() - 1;
        }
        book.sheets << sheet;
    }
    // The refs check above guarantees at least one sheet, so the clamp range is never empty.
    book.activeSheet = std::clamp(book.activeSheet, 0, int(book.sheets.size()) - 1);
    return book;
}

Result<Workbook> readBinary(const QString &path)
{
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // unique_ptr calls freexl_close on every return, and only when the handle is non-null.
    const std::unique_ptr<const void, int (*)(const void *)> guard(handle, freexl_close);
    const Error damaged{u"无法读取工作簿 %1：文件不是有效的 xls 文件"_s.arg(
                            QDir::toNativeSeparators(path)),
                        ErrorKind::Input};
    if (opened != FREEXL_OK || !handle)
        return damaged;
    unsigned int count = 0;
    // A workbook reporting no sheets is treated as damaged.
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
        return damaged;
    Workbook book;
    for (unsigned short s = 0; s < count; ++s) {
        Sheet sheet;
        const char *name = nullptr;
        // A sheet whose name cannot be read keeps an empty name.
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        // Selecting the sheet must precede the dimension and cell calls, which act on the selected
        // sheet.
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK)
            return damaged;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            return damaged;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v{};
                // A cell freexl cannot read is skipped, leaving that position unset.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    continue;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    // Integers are stored as doubles, matching how the Open XML reader stores
                    // numbers.
                    sheet.setValue(int(r), c, double(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet.setValue(int(r), c, v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // Dates and times are kept as the text freexl gives, not as numbers.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    sheet.setValue(int(r), c, QString::fromUtf8(v.value.text_value));
                    break;
                default:
                    break;
                }
            }
        }
        book.sheets << sheet;
    }
    // Binary sheets carry values only: no styles, merges, sizes or page setup, and activeSheet
    // stays 0.
    return book;
}

} // namespace

Result<Workbook> readWorkbook(const QString &path)
{
    QFile file(path);
    // The file is opened here only to read its first bytes; each reader opens it again by path.
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"无法打开工作簿 %1"_s.arg(QDir::toNativeSeparators(path)), ErrorKind::Input};
    const QByteArray head = file.read(8);
    file.close();
    // A ZIP package begins "PK\3\4"; a binary workbook is a compound document.
    if (head.startsWith("PK\x03\x04"))
        return readOpenXml(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readBinary(path);
    return Error{u"%1 不是 Excel 工作簿"_s.arg(QDir::toNativeSeparators(path)), ErrorKind::Input};
}

} // namespace telvanta
