/*
 * Writes a small Jet 4 database file for tests. addTable only stores tables as text cells, and
 * write then lays out the columns, encodes each cell and adds an MSysObjects catalog row per
 * table. It then packs rows onto data pages, builds one usage map per table and assembles the
 * pages in page-number order. Page 0 is the masked header, page 1 the first usage-map page and
 * page 2 the catalog definition, followed by one definition page per user table, the data pages
 * and any further map pages. Errors go through fail, and the file is opened only after every page
 * is built.
 */
#include "tests/support/jet_writer.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>

namespace telvanta::test {

using namespace Qt::StringLiterals;

namespace {

// Every page, the header included, is this many bytes, and write checks that each page is written
// in full.
constexpr int PageSize = 4096;
constexpr int DataHeader = 14;  // page type … row count, then the row offsets
constexpr int TdefHeader = 63;  // the table definition block before the columns
constexpr int ColumnEntry = 25; // one column's definition
constexpr int CatalogPage = 2;  // the MSysObjects definition, where every reader starts

// Column type codes of the format.
enum : quint8 {
    TypeBoolean = 0x01,
    TypeLong = 0x04,
    TypeDouble = 0x07,
    TypeDateTime = 0x08,
    TypeText = 0x0A,
    TypeOle = 0x0B,
    TypeMemo = 0x0C,
};

// fixedOffset means something only for fixed columns and varIndex only for variable ones;
// layColumns sets both.
struct Column
{
    QString name;
    quint8 type = TypeText;
    int length = 0; // bytes: fixed size, or the most a text value takes
    bool fixed = false;
    // Byte offset inside the row's block of fixed values.
    int fixedOffset = 0;
    // Place among the variable columns, counted in declaration order.
    int varIndex = 0;
};

// For booleans the null flag is the value itself (false when null), since a boolean's bit in the
// null mask is its only storage.
struct Cell
{
    bool null = true;
    QByteArray bytes;
};

// write fills this in stages: columns and rows first, then tdefPage, dataPages and pageRows, and
// mapRow last. tdefPage() reads all of them, so it runs only after the usage maps exist.
struct TableLayout
{
    QString name;
    bool system = false;
    QList<Column> columns;
    QList<QList<Cell>> rows;
    int varColumns = 0;
    // Sum of the fixed columns' lengths; booleans add nothing.
    int fixedSize = 0;
    int tdefPage = 0;
    QList<int> dataPages;
    QList<QList<QByteArray>> pageRows; // the encoded rows of each data page
    quint32 mapRow = 0;                // page << 8 | row of its usage map
};

void put16(QByteArray &page, int at, quint16 value)
{
    qToLittleEndian(value, page.data() + at);
}

void put32(QByteArray &page, int at, quint32 value)
{
    qToLittleEndian(value, page.data() + at);
}

// Each UTF-16 code unit becomes two little-endian bytes, with no compression: "Ab" gives four
// bytes.
QByteArray ucs2(const QString &text)
{
    QByteArray bytes(text.size() * 2, '\0');
    for (int i = 0; i < text.size(); ++i)
        qToLittleEndian(quint16(text[i].unicode()), bytes.data() + 2 * i);
    return bytes;
}

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The RC4 key stream that masks the header's bytes from 0x18 (a fixed key).
QByteArray headerMask(int length)
{
    const std::array<quint8, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray stream(length, '\0');
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        stream[n] = char(s[(s[i] + s[j]) & 0xFF]);
    }
    return stream;
}

QByteArray headerPage()
{
    QByteArray page(PageSize, '\0');
    page[1] = 0x01;
    std::memcpy(page.data() + 4, "Standard Jet DB", 15);
    put32(page, 0x14, 1); // Jet 4
    // The masked bytes are built separately, so each header offset here is reduced by 0x18: 0x3C
    // lands at index 0x24. They are XORed with the mask below.
    QByteArray plain(128, '\0');
    put16(plain, 0x3C - 0x18, 1252);   // code page of the rare non-Unicode text
    put16(plain, 0x6E - 0x18, 0x0409); // collating order: general
    // 0x3E (page key) and 0x42 (password) stay zero: no encryption, no password.
    const QByteArray mask = headerMask(128);
    for (int i = 0; i < 128; ++i)
        page[0x18 + i] = char(plain[i] ^ mask[i]);
    return page;
}

// Returns false so callers can write return fail(...); error may be null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The table's columns laid out: fixed columns get their offsets, variable ones their places.
bool layColumns(TableLayout &table, const QList<JetColumn> &columns, QString *error)
{
    // First pass: a type code and byte length for each column. Text lengths count characters and
    // are doubled because each is stored in two bytes, so length 10 gives 20 bytes.
    for (const JetColumn &in : columns) {
        Column column;
        column.name = in.name;
        switch (in.type) {
        case JetType::Text:
            if (in.length < 1 || in.length > 255)
                return fail(error, u"text column %1 of %2: length %3 is not 1 to 255"_s
                                       .arg(in.name, table.name)
                                       .arg(in.length));
            column.type = TypeText;
            column.length = in.length * 2;
            break;
        case JetType::Long:
            column.type = TypeLong;
            column.length = 4;
            column.fixed = true;
            break;
        case JetType::Double:
            column.type = TypeDouble;
            column.length = 8;
            column.fixed = true;
            break;
        case JetType::DateTime:
            column.type = TypeDateTime;
            column.length = 8;
            column.fixed = true;
            break;
        case JetType::Boolean:
            column.type = TypeBoolean;
            column.length = 0; // held in the row's null mask
            column.fixed = true;
            break;
        case JetType::Memo:
            column.type = TypeMemo;
            column.length = 0;
            break;
        }
        table.columns << column;
    }
    // Second pass, in declaration order. For Long, Text, Double and Boolean, Long gets offset 0,
    // Double offset 4 and Boolean offset 12 with size 0, so fixedSize is 12 and Text gets varIndex
    // 0.
    for (Column &column : table.columns) {
        if (column.fixed) {
            column.fixedOffset = table.fixedSize;
            table.fixedSize += column.length;
        } else {
            column.varIndex = table.varColumns++;
        }
    }
    return true;
}

bool encodeCell(const Column &column, const QString &text, Cell &cell, QString *error,
                const QString &where)
{
    // Empty text gives a null cell for every type, so an empty boolean cell reads as false.
    cell = {};
    if (text.isEmpty())
        return true;
    cell.null = false;
    bool ok = true;
    switch (column.type) {
    case TypeText:
        // The limit is in bytes: a 20-byte column takes at most 10 UTF-16 units.
        if (text.size() * 2 > column.length)
            return fail(error, u"%1: %2 is longer than its column"_s.arg(where, text));
        cell.bytes = ucs2(text);
        break;
    case TypeMemo: {
        const QByteArray value = ucs2(text);
        cell.bytes = QByteArray(12, '\0');
        // In the 12-byte header, the first four bytes hold the length with its top bit set and the
        // other eight stay zero. The text follows directly.
        put32(cell.bytes, 0, quint32(value.size()) | 0x80000000u); // kept in the row
        cell.bytes += value;
        break;
    }
    case TypeLong: {
        // A failed parse clears ok. The error is raised after the switch, once the bytes are
        // already filled.
        const int value = text.toInt(&ok);
        cell.bytes = QByteArray(4, '\0');
        qToLittleEndian(qint32(value), cell.bytes.data());
        break;
    }
    case TypeDouble: {
        const double value = text.toDouble(&ok);
        cell.bytes = QByteArray(8, '\0');
        qToLittleEndian(value, cell.bytes.data());
        break;
    }
    case TypeDateTime: {
        // A date without a time means midnight. The value is days since 1899-12-30 plus the
        // fraction of the day, so "1900-01-01 12:00:00" gives 2 + 0.5 = 2.5.
        QDateTime moment = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(text, u"yyyy-MM-dd"_s), QTime(0, 0));
        ok = moment.isValid();
        const QDate epoch(1899, 12, 30);
        const double days = double(epoch.daysTo(moment.date()))
                            + moment.time().msecsSinceStartOfDay() / 86400000.0;
        cell.bytes = QByteArray(8, '\0');
        qToLittleEndian(days, cell.bytes.data());
        break;
    }
    case TypeBoolean: {
        const QString value = text.trimmed().toLower();
        // A true value leaves the cell non-null and a false value makes it null, because that bit
        // is the value. The bytes stay empty since the column has length 0.
        if (value == "1"_L1 || value == "true"_L1 || value == u"是"_s)
            cell.null = false;
        else if (value == "0"_L1 || value == "false"_L1 || value == u"否"_s)
            cell.null = true;
        else
            ok = false;
        break;
    }
    // Other codes, such as the catalog's OLE column, keep empty bytes. The catalog only passes
    // empty text there, so the cell stays null.
    default:
        break;
    }
    if (!ok)
        return fail(error, u"%1: %2 does not read as its column's type"_s.arg(where, text));
    return true;
}

// One row as stored: column count, fixed values, variable values, their offsets (last first,
// after the end of the data), their count and the null mask (a set bit is a value).
QByteArray encodeRow(const TableLayout &table, const QList<Cell> &cells)
{
    const int columns = int(table.columns.size());
    QByteArray row = le16(quint16(columns));
    QByteArray fixed(table.fixedSize, '\0');
    QList<QByteArray> varValues(table.varColumns);
    // One bit per column, rounded up: 9 columns take 2 bytes.
    QByteArray mask((columns + 7) / 8, '\0');
    for (int c = 0; c < columns; ++c) {
        const Column &column = table.columns[c];
        const Cell &cell = cells[c];
        if (!cell.null)
            mask[c / 8] = char(mask[c / 8] | (1 << (c % 8)));
        // A null fixed value leaves zeros in its slot; the slot is always present.
        if (column.fixed) {
            if (!cell.null)
                std::memcpy(fixed.data() + column.fixedOffset, cell.bytes.constData(),
                            size_t(cell.bytes.size()));
        } else if (!cell.null) {
            varValues[column.varIndex] = cell.bytes;
        }
    }
    row += fixed;
    // Example: a 2-byte count and 4 fixed bytes, then variable values of 6 and 0 bytes, give
    // offsets 6, 12 and the end 12, written as 12, 12, 6. A null variable value has no bytes, so
    // its start equals the next offset.
    if (table.varColumns > 0) {
        QList<quint16> offsets;
        for (const QByteArray &value : varValues) {
            offsets << quint16(row.size());
            row += value;
        }
        offsets << quint16(row.size()); // the end of the data
        for (qsizetype i = offsets.size() - 1; i >= 0; --i)
            row += le16(offsets[i]);
        row += le16(quint16(table.varColumns));
    }
    row += mask;
    return row;
}

// Rows are stacked downward from the end of the page, and their offsets fill the table upward from
// byte 14. Rows of 100 and 50 bytes sit at 3996 and 3946, which leaves 3946 - 14 - 4 = 3928 bytes
// free.
QByteArray dataPage(quint32 tdefPage, const QList<QByteArray> &rows)
{
    QByteArray page(PageSize, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    // The owning definition page; usage-map pages pass 0.
    put32(page, 4, tdefPage);
    put16(page, 12, quint16(rows.size()));
    int end = PageSize;
    for (int r = 0; r < rows.size(); ++r) {
        const int start = end - int(rows[r].size());
        std::memcpy(page.data() + start, rows[r].constData(), size_t(rows[r].size()));
        put16(page, DataHeader + 2 * r, quint16(start));
        end = start;
    }
    put16(page, 2, quint16(end - DataHeader - 2 * rows.size()));
    return page;
}

// Returns an empty array when the column names overflow the page, and write checks for that.
QByteArray tdefPage(const TableLayout &table, QString *error)
{
    QByteArray page(PageSize, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    int rows = 0;
    // The row count is summed over all of the table's data pages.
    for (const QList<QByteArray> &pageRows : table.pageRows)
        rows += int(pageRows.size());
    put32(page, 12, quint32(rows));
    page[40] = char(table.system ? 0x53 : 0x4E);
    const auto columns = quint16(table.columns.size());
    put16(page, 41, columns);
    put16(page, 43, quint16(table.varColumns));
    put16(page, 45, columns);
    put32(page, 47, 0); // logical indexes
    put32(page, 51, 0); // index entries
    put32(page, 55, table.mapRow);
    put32(page, 59, table.mapRow);
    int at = TdefHeader;
    // Entries are 25 bytes each and start at byte 63, so three columns end at 138, where the names
    // begin.
    for (int c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns[c];
        page[at] = char(column.type);
        put16(page, at + 5, quint16(c));
        put16(page, at + 7, quint16(column.fixed ? 0 : column.varIndex));
        put16(page, at + 9, quint16(c));
        if (column.type == TypeText || column.type == TypeMemo)
            put16(page, at + 11, 0x0409); // general sort order
        page[at + 15] = char(column.fixed ? 0x03 : 0x02);
        put16(page, at + 21, quint16(column.fixed ? column.fixedOffset : 0));
        // The size field is 1 for booleans, 0 for memos and the byte length for the others, which
        // for text is twice the character count.
        put16(page, at + 23,
              quint16(column.type == TypeBoolean ? 1
                                                 : (column.type == TypeMemo ? 0 : column.length)));
        at += ColumnEntry;
    }
    for (const Column &column : table.columns) {
        const QByteArray name = ucs2(column.name);
        if (at + 2 + name.size() > PageSize) {
            fail(error, u"the columns of %1 do not fit on one page"_s.arg(table.name));
            return {};
        }
        put16(page, at, quint16(name.size()));
        std::memcpy(page.data() + at + 2, name.constData(), size_t(name.size()));
        at += 2 + int(name.size());
    }
    // Both fields come from the final position: at = 200 gives 3888 and 192.
    put16(page, 2, quint16(PageSize - at - 8));
    put32(page, 8, quint32(at - 8));
    return page;
}

} // namespace

// Only stores the table. Lengths, cell counts and values are checked in write, so errors surface
// there.
void JetWriter::addTable(const QString &name, const QList<JetColumn> &columns,
                         const QList<QStringList> &rows)
{
    m_tables << Table{name, columns, rows};
}

bool JetWriter::write(const QString &path, QString *error) const
{
    if (m_tables.size() > 250)
        return fail(error, u"too many tables"_s);

    // The catalog first (page 2), then the user tables, each definition on the next page.
    QList<TableLayout> tables;
    // The catalog is tables[0], so it gets page 2 and the first catalog row.
    TableLayout catalog;
    catalog.name = u"MSysObjects"_s;
    catalog.system = true;
    tables << catalog;
    for (const Table &in : m_tables) {
        TableLayout table;
        table.name = in.name;
        if (!layColumns(table, in.columns, error))
            return false;
        for (int r = 0; r < in.rows.size(); ++r) {
            // The cell count is checked before encoding so that every column has a cell. Rows are
            // numbered from 1 in the message.
            if (in.rows[r].size() != in.columns.size())
                return fail(error, u"row %1 of %2 has %3 cells for %4 columns"_s.arg(r + 1)
                                       .arg(in.name)
                                       .arg(in.rows[r].size())
                                       .arg(in.columns.size()));
            QList<Cell> cells(in.columns.size());
            for (int c = 0; c < in.columns.size(); ++c)
                if (!encodeCell(table.columns[c], in.rows[r][c], cells[c], error,
                                u"%1 row %2 column %3"_s.arg(in.name).arg(r + 1).arg(
                                    in.columns[c].name)))
                    return false;
            table.rows << cells;
        }
        tables << table;
    }
    // Definition pages are consecutive: the catalog uses 2, the first user table 3, and so on.
    for (int t = 0; t < tables.size(); ++t)
        tables[t].tdefPage = CatalogPage + t;

    // The catalog's rows: Id (the definition page), ParentId, Name, Type (1: table), Flags
    // (system tables 0x80000002), LvProp (no properties).
    TableLayout &cat = tables[0];
    const QList<JetColumn> catalogColumns = {{u"Id"_s, JetType::Long},
                                             {u"ParentId"_s, JetType::Long},
                                             {u"Name"_s, JetType::Text, 128},
                                             {u"Type"_s, JetType::Long},
                                             {u"Flags"_s, JetType::Long},
                                             {u"LvProp"_s, JetType::Memo}};
    if (!layColumns(cat, catalogColumns, error))
        return false;
    // LvProp is laid out as a memo and then retyped. It stays a variable column of length 0, and
    // its values are always empty.
    cat.columns.last().type = TypeOle;
    for (const TableLayout &table : tables) {
        const QStringList values = {QString::number(table.tdefPage),
                                    u"251658241"_s,
                                    table.name,
                                    u"1"_s,
                                    table.system ? u"-2147483646"_s : u"0"_s,
                                    QString()};
        QList<Cell> cells(values.size());
        for (int c = 0; c < values.size(); ++c)
            if (!encodeCell(cat.columns[c], values[c], cells[c], error, u"MSysObjects"_s))
                return false;
        cat.rows << cells;
    }

    // Rows onto data pages, one table after another; page 1 holds the usage maps.
    int nextPage = CatalogPage + int(tables.size());
    for (TableLayout &table : tables) {
        int room = 0;
        for (int r = 0; r < table.rows.size(); ++r) {
            const QByteArray row = encodeRow(table, table.rows[r]);
            // The extra two bytes are the row's slot in the page's offset table.
            const int need = int(row.size()) + 2;
            if (need > PageSize - DataHeader)
                return fail(error,
                            u"row %1 of %2 does not fit on one page"_s.arg(r + 1).arg(table.name));
            // A new page opens when the table has none yet, the row does not fit, or 255 rows are
            // already on the page. Each table therefore starts on a fresh page, and a table
            // without rows gets no data page.
            if (table.pageRows.isEmpty() || need > room || table.pageRows.last().size() >= 255) {
                table.dataPages << nextPage++;
                table.pageRows << QList<QByteArray>();
                room = PageSize - DataHeader;
            }
            table.pageRows.last() << row;
            room -= need;
        }
    }
    QList<QList<QByteArray>> mapPages{{}};
    QList<int> mapPageNumbers{1};
    int mapRoom = PageSize - DataHeader;
    for (TableLayout &table : tables) {
        // A map is a type byte left at zero, the first data page as four bytes and one bit per
        // page from there. Data pages 5, 6 and 9 give first 5, span 5 and bits 0, 1 and 4, which
        // is byte 0x13. An empty table gets first 0 and one zero byte.
        const int first = table.dataPages.isEmpty() ? 0 : table.dataPages.first();
        const int span = table.dataPages.isEmpty() ? 1 : table.dataPages.last() - first + 1;
        QByteArray map(5 + (span + 7) / 8, '\0');
        put32(map, 1, quint32(first));
        for (int page : table.dataPages)
            map[5 + (page - first) / 8] = char(map[5 + (page - first) / 8]
                                               | (1 << ((page - first) % 8)));
        // Extra map pages take numbers after the data pages. The second check catches a map too
        // large even for an empty page.
        if (int(map.size()) + 2 > mapRoom || mapPages.last().size() >= 255) {
            mapPages << QList<QByteArray>();
            mapPageNumbers << nextPage++;
            mapRoom = PageSize - DataHeader;
        }
        if (int(map.size()) + 2 > mapRoom)
            return fail(error, u"the usage map of %1 does not fit on one page"_s.arg(table.name));
        // For example, page 1, row 0 gives 0x100.
        table.mapRow = quint32(mapPageNumbers.last()) << 8 | quint32(mapPages.last().size());
        mapPages.last() << map;
        mapRoom -= int(map.size()) + 2;
    }

    // Every index up to nextPage - 1 is filled by the header, a map page, a definition page or a
    // data page.
    QList<QByteArray> pages(nextPage);
    pages[0] = headerPage();
    for (int m = 0; m < mapPages.size(); ++m)
        pages[mapPageNumbers[m]] = dataPage(0, mapPages[m]);
    for (const TableLayout &table : tables) {
        // This runs after mapRow is set, because the definition embeds it.
        pages[table.tdefPage] = tdefPage(table, error);
        if (pages[table.tdefPage].isEmpty())
            return false;
        for (int p = 0; p < table.dataPages.size(); ++p)
            pages[table.dataPages[p]] = dataPage(quint32(table.tdefPage), table.pageRows[p]);
    }

    QFile file(path);
    // Truncate means an older, longer file keeps none of its pages.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, u"cannot write %1: %2"_s.arg(path, file.errorString()));
    for (const QByteArray &page : pages)
        if (file.write(page) != PageSize)
            return fail(error, u"cannot write %1: %2"_s.arg(path, file.errorString()));
    return true;
}

} // namespace telvanta::test
