/*
 * Turns an outside file into text rows and lists the sheets or tables it holds. sourceKind picks
 * the kind from the file's suffix and then checks it against the first 128 bytes. sourceTables and
 * readSourceTable both call sourceKind first. They then read a whole workbook and convert its
 * sheets here, or hand off to the dBase, Paradox and Jet readers in detail. parseColumnMap
 * resolves a typed field=column mapping against a table read this way.
 */
#include "import/table_source.h"

#include "base/workbook.h"
#include "base/workbook_reader.h"
#include "import/table_readers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

QString shown(const QString &path)
{
    return detail::shownPath(path);
}

// A workbook cell as the text a person would read in it.
QString cellText(const Cell &cell)
{
    const QVariant &value = cell.value;
    if (!value.isValid())
        return {};
    // Whole-valued numbers lose their fraction through numberText, so a cell holding 12.0 reads
    // "12" and 0.25 reads "0.25". Int and LongLong values go the same way through double.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong)
        return detail::numberText(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    // A date-time keeps only its date part; the time of day is dropped.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(u"yyyy-MM-dd"_s);
    return value.toString();
}

// Each row gets exactly columnCount() cells, which keeps every row of the SourceTable the same
// width.
SourceTable sheetTable(const Sheet &sheet)
{
    SourceTable table;
    table.name = sheet.name;
    const int columns = sheet.columnCount();
    for (int c = 0; c < columns; ++c)
        table.columns << columnName(c);
    table.rows.reserve(sheet.rowCount());
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << cellText(sheet.cell(r, c));
        table.rows << row;
    }
    // A merged range reads as its top-left value in every cell it covers.
    for (const CellRange &range : sheet.merges) {
        // A range starting past the rows or columns read is skipped, and one running past them is
        // clipped by the loop bounds. Example: a merge over rows 2–3 and columns 0–1 copies
        // rows[2][0] into the other three cells.
        if (range.firstRow >= table.rows.size() || range.firstColumn >= columns)
            continue;
        const QString value = table.rows[range.firstRow][range.firstColumn];
        for (int r = range.firstRow; r <= range.lastRow && r < table.rows.size(); ++r)
            for (int c = range.firstColumn; c <= range.lastColumn && c < columns; ++c)
                table.rows[r][c] = value;
    }
    return table;
}

} // namespace

namespace detail {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString numberText(double number)
{
    // Example: 3.0 gives "3" and -7.0 gives "-7", while 2.5 takes the 'g' branch and gives "2.5".
    // Whole numbers at or beyond 1e15, NaN and infinities also take the 'g' branch, so 1e15 itself
    // gives "1e+15".
    if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

bool isSystemTableName(const QString &name)
{
    return name.startsWith("MSys"_L1, Qt::CaseInsensitive)
           || name.startsWith("USys"_L1, Qt::CaseInsensitive);
}

} // namespace detail

Result<SourceKind> sourceKind(const QString &path)
{
    // The suffix picks the kind before the file is opened, so an unknown suffix is refused without
    // touching the file. The content check below only confirms the kind.
    const QString suffix = QFileInfo(path).suffix().toLower();
    SourceKind kind;
    if (suffix == "xlsx"_L1 || suffix == "xlsm"_L1)
        kind = SourceKind::Xlsx;
    else if (suffix == "xls"_L1)
        kind = SourceKind::Xls;
    else if (suffix == "dbf"_L1)
        kind = SourceKind::Dbf;
    else if (suffix == "db"_L1)
        kind = SourceKind::Paradox;
    else if (suffix == "mdb"_L1)
        kind = SourceKind::Jet;
    else
        return Error{u"%1 不是可以导入的文件（可导入 .xlsx、.xls、.dbf、.db、.mdb）"_s.arg(
                         shown(path)),
                     ErrorKind::Input};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"无法打开 %1"_s.arg(shown(path)), ErrorKind::Input};
    const QByteArray head = file.read(128);
    bool matches = false;
    switch (kind) {
    case SourceKind::Xlsx:
        // Workbooks are checked here against fixed leading signatures and fall to the shared
        // message below. Each database kind gets a message naming its own format.
        matches = head.startsWith("PK\x03\x04");
        break;
    case SourceKind::Xls:
        matches = head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        break;
    case SourceKind::Dbf:
        if (!detail::looksLikeDbf(head, file.size()))
            return Error{u"%1 不是 dBase 文件或已损坏"_s.arg(shown(path)), ErrorKind::Input};
        matches = true;
        break;
    case SourceKind::Paradox:
        if (!detail::looksLikeParadox(head, file.size()))
            return Error{u"%1 不是 Paradox 数据表或已损坏"_s.arg(shown(path)), ErrorKind::Input};
        matches = true;
        break;
    case SourceKind::Jet:
        if (!detail::looksLikeJet(head, file.size()))
            return Error{u"%1 不是 Access 数据库或已损坏"_s.arg(shown(path)), ErrorKind::Input};
        matches = true;
        break;
    }
    if (!matches)
        return Error{u"%1 的内容不是其扩展名所表示的文件，或文件已损坏"_s.arg(shown(path)),
                     ErrorKind::Input};
    return kind;
}

Result<QStringList> sourceTables(const QString &path)
{
    // Every call goes through sourceKind first, so a mislabelled or unreadable file is refused
    // before any reader runs.
    auto kind = sourceKind(path);
    if (!kind)
        return kind.failure();
    switch (*kind) {
    case SourceKind::Xlsx:
    case SourceKind::Xls: {
        // A workbook is read whole just to list its sheet names, in workbook order.
        auto book = readWorkbook(path);
        if (!book)
            return book.failure();
        QStringList names;
        for (const Sheet &sheet : book->sheets)
            names << sheet.name;
        return names;
    }
    case SourceKind::Dbf:
        return detail::dbfTables(path);
    case SourceKind::Paradox:
        return detail::paradoxTables(path);
    case SourceKind::Jet:
        return detail::jetTables(path);
    }
    // Reached only by a SourceKind value outside the five handled above.
    return Error{u"无法读取 %1"_s.arg(shown(path)), ErrorKind::Input};
}

Result<SourceTable> readSourceTable(const QString &path, const QString &name)
{
    auto kind = sourceKind(path);
    if (!kind)
        return kind.failure();
    switch (*kind) {
    case SourceKind::Xlsx:
    case SourceKind::Xls: {
        auto book = readWorkbook(path);
        if (!book)
            return book.failure();
        // Sheet names are compared exactly, with case, and the first sheet of that name wins.
        for (const Sheet &sheet : book->sheets)
            if (sheet.name == name)
                return sheetTable(sheet);
        return Error{u"%1 中没有工作表 %2"_s.arg(shown(path), name), ErrorKind::Input};
    }
    case SourceKind::Dbf:
        return detail::readDbfTable(path, name);
    case SourceKind::Paradox:
        return detail::readParadoxTable(path, name);
    case SourceKind::Jet:
        return detail::readJetTable(path, name);
    }
    return Error{u"无法读取 %1"_s.arg(shown(path)), ErrorKind::Input};
}

Result<QHash<QString, int>> parseColumnMap(const QString &text, const QStringList &fields,
                                           const SourceTable &table)
{
    QHash<QString, int> mapping;
    // Empty parts are skipped, so a trailing or doubled comma is accepted. "mc=C" maps field mc to
    // the column captioned C. "=C", a part without "=", or a field not in `fields` is refused.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString field = part.left(eq).trimmed();
        const QString column = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (eq <= 0 || !fields.contains(field))
            return Error{u"未知的字段: %1（可用的字段: %2）"_s.arg(part, fields.join(u", "_s)),
                         ErrorKind::Input};
        qsizetype c = -1;
        // There is no break, so when two captions differ only in case, the last one is taken.
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            if (table.columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
                c = i;
        if (c < 0)
            return Error{u"%1 没有列 %2"_s.arg(table.name, column), ErrorKind::Input};
        // A field given twice keeps its last column, and two fields may share one column.
        mapping.insert(field, int(c));
    }
    return mapping;
}

} // namespace telvanta::imports
