#pragma once

#include "base/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta::imports {

// The kinds of outside file a table can be read from.
enum class SourceKind {
    Xlsx,    // Office Open XML workbook (.xlsx, .xlsm)
    Xls,     // binary workbook (.xls)
    Dbf,     // dBase / FoxPro free table (.dbf)
    Paradox, // Paradox table (.db); its folder is the database
    Jet,     // Access database (.mdb)
};

// One sheet or table of an outside file: its column captions and its rows of text cells.
// Spreadsheets: the columns are the sheet's letters (A, B, C, …) and the rows are every row of the
// sheet from its first (merged cells read as their top-left value, numbers written without a
// trailing ".0", dates as yyyy-MM-dd). Databases: the columns are the field names and the rows the
// records (deleted ones left out): text decoded from the table's code page, numbers in the
// shortest form (dBase numbers as written), dates yyyy-MM-dd, yes/no fields 1/0, empty fields
// and memo, picture or binary values the table keeps in another file or place empty (Access
// memos are read up to 16 KB of text). Every row holds exactly columns.size() cells.
struct SourceTable
{
    QString name;
    QStringList columns;
    QList<QStringList> rows;
};

// The kind of `path`, decided by its suffix and checked against its first bytes; a file whose
// content is not of the kind its suffix names, an unknown suffix or a file that cannot be read is
// refused with a message naming the file.
Result<SourceKind> sourceKind(const QString &path);

// The sheets (in workbook order) or tables of the file at `path`; a database's system tables
// (names beginning "MSys" or "USys") are left out. A dBase file is one table named by the file;
// a Paradox table stands for its folder: the chosen table first, then the folder's other Paradox
// tables by name.
Result<QStringList> sourceTables(const QString &path);

// Reads the sheet or table `name` (one of sourceTables()) of the file at `path`.
Result<SourceTable> readSourceTable(const QString &path, const QString &name);

// A mapping typed as "field=column,field=column,…" (the command line's --map): each field one of
// `fields`, each column a caption of `table` (a sheet's letter or a table's field name, without
// regard to case). Gives the column of each field; an unknown field or column is refused with a
// message naming it.
Result<QHash<QString, int>> parseColumnMap(const QString &text, const QStringList &fields,
                                           const SourceTable &table);

} // namespace telvanta::imports
