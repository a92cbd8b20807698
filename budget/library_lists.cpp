/*
 * Builds the library bar's lists from the library database. Each list function joins fixed column
 * and table names from this file into a SELECT and hands it to readListRows, which returns the
 * captions and rows. Searches go through codeThenName: it first counts matches on the code column,
 * then reads by code or, when there are none, by name, and binds the escaped pattern from
 * containsPattern. The chapter and class trees are read row by row into small structs. Price list
 * workbooks are found beside the library file and filtered in memory rather than by SQL.
 */
#include "budget/library_lists.h"

#include "base/workbook_reader.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

// Backslash is escaped first so the backslashes added for % and _ are not doubled again. For
// example, a_b%c becomes %a\_b\%c%, which with ESCAPE '\' matches only that literal text anywhere
// in the value. Empty text gives %%, which matches every non-null value.
QString containsPattern(const QString &text)
{
    QString p = text;
    p.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + p + u'%';
}

namespace {

const QString quotaColumns = u"id AS 序号, 编号, 名称, 单位, 技工工日, 普工工日"_s;
const QString materialColumns = u"id AS 序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type"_s;
const QString machineColumns = u"id AS 序号, 机械编号, 机械名称, 单位, 台班单价, 备注"_s;

// The library's own material list or the user's: the names come from this file, never from data.
QString materialList(const QString &table)
{
    // Any name other than clk_yh falls back to clk, so only one of these two literals ever reaches
    // the SQL.
    return table == u"clk_yh"_s ? u"clk_yh"_s : u"clk"_s;
}

// The rows of `table` whose `code` column contains the text, or, when none does, whose `name`
// column does. The names come from this file, never from data.
Result<ListRows> codeThenName(store::Database &library, const QString &columns,
                              const QString &table, const QString &code, const QString &name,
                              const QString &text)
{
    // One bound pattern serves both the count and the list, so params is shared by both
    // statements.
    const QString byCode = code + u" LIKE ? ESCAPE '\\'"_s;
    const QVariantList params{containsPattern(text)};
    // The count alone picks the column: once a single code matches, the name column is ignored,
    // even where it would match more rows.
    const bool found = library
                           .scalar(u"SELECT count(*) FROM "_s + table + u" WHERE "_s + byCode,
                                   params, 0)
                           .toInt()
                       > 0;
    // Rows found by name are still ordered by the code column and then id.
    return readListRows(library,
                        u"SELECT "_s + columns + u" FROM "_s + table + u" WHERE "_s
                            + (found ? byCode : name + u" LIKE ? ESCAPE '\\'"_s) + u" ORDER BY "_s
                            + code + u", id"_s,
                        params);
}

} // namespace

// These are the rows whose id is at most 10, not the first ten rows, so gaps in id give fewer than
// ten.
Result<ListRows> firstQuotas(store::Database &library)
{
    return readListRows(library,
                        u"SELECT "_s + quotaColumns + u" FROM dek WHERE id<=10 ORDER BY id"_s);
}

Result<ListRows> chapterQuotas(store::Database &library, const QVariant &startCode)
{
    return readListRows(library,
                        u"SELECT "_s + quotaColumns + u" FROM dek WHERE 索引=? ORDER BY 序号, id"_s,
                        {startCode});
}

Result<ListRows> quotaSearch(store::Database &library, const QString &text)
{
    return codeThenName(library, quotaColumns, u"dek"_s, u"编号"_s, u"名称"_s, text);
}

// A failed or empty query makes next() false at once, so the result is an empty list rather than a
// failure, unlike the ListRows readers.
QList<QuotaChapter> quotaChapters(store::Database &library)
{
    QList<QuotaChapter> chapters;
    QSqlQuery q = library.query(u"SELECT id, 内容, parent FROM desyb ORDER BY id"_s);
    while (q.next())
        chapters.append({q.value(0), q.value(1).toString(), q.value(2).toInt()});
    return chapters;
}

std::optional<ChapterContents> chapterContents(store::Database &library, int id)
{
    // Only the first row with the id is read; nullopt when desyb has none.
    QSqlQuery q = library.query(u"SELECT 起始定额编号, 工作内容 FROM desyb WHERE id=?"_s, {id});
    if (!q.next())
        return std::nullopt;
    return ChapterContents{q.value(0), q.value(1).toString()};
}

QList<MaterialClassRow> materialClasses(store::Database &library)
{
    QList<MaterialClassRow> classes;
    QSqlQuery q = library.query(u"SELECT id, syid, mc FROM cjsyb ORDER BY id"_s);
    while (q.next())
        classes.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return classes;
}

Result<ListRows> classMaterials(store::Database &library, const QString &table, const QString &syid)
{
    return readListRows(library,
                        u"SELECT "_s + materialColumns + u" FROM "_s + materialList(table)
                            + u" WHERE 序号=? ORDER BY id"_s,
                        {syid});
}

// Reads only clk, whichever list the browser shows.
Result<ListRows> allMaterials(store::Database &library)
{
    return readListRows(library, u"SELECT "_s + materialColumns + u" FROM clk ORDER BY id"_s);
}

Result<ListRows> materialSearch(store::Database &library, const QString &table, const QString &text)
{
    return codeThenName(library, materialColumns, materialList(table), u"材料编号"_s, u"材料名称"_s,
                        text);
}

Result<ListRows> machines(store::Database &library, const QString &kind)
{
    return readListRows(library,
                        u"SELECT "_s + machineColumns + u" FROM jxk WHERE 备注=? ORDER BY id"_s,
                        {kind});
}

Result<ListRows> machineSearch(store::Database &library, const QString &text)
{
    return codeThenName(library, machineColumns, u"jxk"_s, u"机械编号"_s, u"机械名称"_s, text);
}

QStringList priceListWorkbooks(store::Database &library)
{
    // An empty path gives no workbooks. Otherwise only files directly in the library's folder are
    // listed, as absolute paths sorted by name with case ignored.
    const QString path = library.path();
    if (path.isEmpty())
        return {};
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList files;
    for (const QFileInfo &info : folder.entryInfoList({u"*.xls"_s, u"*.xlsx"_s}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase))
        files << info.absoluteFilePath();
    return files;
}

Result<ListRows> workbookPriceList(const QString &path, const QString &text)
{
    constexpr int columns = 6;
    Result<Workbook> book = readWorkbook(path);
    // A file the reader refuses passes its failure on; a workbook without sheets gives an empty
    // list with no captions.
    if (!book)
        return book.failure();
    ListRows list;
    if (book.value().sheets.isEmpty())
        return list;
    const Sheet &sheet = book.value().sheets.first();
    // Row 0 supplies the six captions, cut or padded to six. A sheet with no rows gives six empty
    // captions.
    for (int c = 0; c < columns; ++c)
        list.captions << (sheet.rowCount() > 0 ? sheet.text(0, c) : QString());
    const QString t = text.trimmed();
    // rowsWhere skips row 0 and any row whose six cells are all empty. With column -1 it keeps
    // every other row; otherwise it keeps rows whose cell in that column contains the trimmed
    // text, case ignored.
    const auto rowsWhere = [&](int column) {
        QList<QVariantList> rows;
        for (int r = 1; r < sheet.rowCount(); ++r) {
            QVariantList row;
            bool empty = true;
            for (int c = 0; c < columns; ++c) {
                row << sheet.text(r, c);
                empty = empty && sheet.text(r, c).isEmpty();
            }
            if (empty)
                continue;
            if (column < 0 || sheet.text(r, column).contains(t, Qt::CaseInsensitive))
                rows << row;
        }
        return rows;
    };
    // Column 1 is tried first and column 2 only when column 1 matches nothing. For example, text
    // "ab" that matches no code but one name gives that one row.
    if (t.isEmpty()) {
        list.rows = rowsWhere(-1);
    } else {
        list.rows = rowsWhere(1);
        if (list.rows.isEmpty())
            list.rows = rowsWhere(2);
    }
    return list;
}

} // namespace telvanta::budget
