#pragma once

#include "base/result.h"
#include "base/workbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace telvanta::store {
class Database;
}

namespace telvanta::reports {

// The query of an export format (its cell A1): one table of the project file, the columns it
// reads in order and its order terms ("column" or "column desc").
struct ExportQuery
{
    QString table;
    QStringList columns;
    QStringList order;
};

// Reads the text of cell A1 as a query. Only one read-only query is accepted:
//   select COLUMN, COLUMN … from TABLE [order by COLUMN [asc|desc], …]
// ("select *" reads every column), the table one of the project file's schema and every column
// one it knows (or a field the printed tables derive, such as 单价_外币 of 表四乙). Anything
// else (a where clause, a join, a function, a second statement, a comment, an unknown name) is
// refused with the reason. The rows of the current single project are read with the project
// number as a bound value; the text of the cell never reaches the database.
Result<ExportQuery> parseExportQuery(store::Database &db, const QString &text);

// mcht: the first "[#name#]" of a text replaced by the parameter's value ("" for an unknown
// name); without a closing "#]" the text before "[#" alone; a text without "[#" unchanged.
QString mcht(const QString &text, const QHash<QString, QString> &parameters);
// The name of the first placeholder of a text ("" when it has none or it is not closed).
QString placeholderName(const QString &text);

// Fills the active sheet of an export format with the rows of a single project:
// - A1 (the query) and B1 (table two: the rows of each of its two blocks) are emptied;
// - the marker row is the last of rows 1 to 20 whose cell A begins with "&"; each of its cells
//   names a query column ("&名称"); the rows above it are the header rows, up to four rows after
//   it the footer rows;
// - "[#name#]" in a header or footer cell becomes the parameter's value (mcht); a cell that is
//   exactly "∑" asks for one extra row between the data and the footer;
// - each marker's column receives the query's rows from the marker row down, in the marker
//   cell's style (figures as numbers rounded to its number format; an empty or zero value
//   leaves the cell empty); table two fills two blocks side by side, B1 rows each, and goes on
//   with the next two blocks below when the rows do not fit (none is dropped);
// - the data area is padded to whole pages of 30 rows (not table two), bordered, and the
//   footer rows follow it.
// A query that is refused, a marker that names no query column and a placeholder of an unknown
// parameter fail the format with a message naming the format and the cell.
Result<Sheet> fillFormat(const Sheet &format, const QString &formatName, store::Database &db,
                         const QString &projectNo, const QHash<QString, QString> &parameters);

// The export formats shipped with the system are written from a text description (JSON): the
// sheet's name, its query, table two's block rows, the title, header and footer lines (texts
// with placeholders spread over the width), the columns (caption "group|name", the query
// column of the marker, width in characters, alignment, number format) and whether a row of
// column numbers follows the headings. Gives the format's sheet, or why the description is
// refused.
Result<Sheet> exportFormatSheet(const QByteArray &json);

} // namespace telvanta::reports
