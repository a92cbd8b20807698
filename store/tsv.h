#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace telvanta::store {

class Database;

// A table in the text form the shipped data is kept in: UTF-8, a header line of column names,
// one row per line, cells separated by tabs, with \\ \t \n \r escapes inside cells. Columns whose
// name begins with "#" (provenance notes) are not data.
struct TsvTable
{
    QStringList header;
    QList<QStringList> rows;
};

Result<TsvTable> readTsv(const QString &path);
QString unescapeTsvCell(const QString &cell);

// Loads a text table into the database table of the same name (the file's base name). Empty
// cells take the column's default, or "" for text columns. Unknown columns are refused.
Result<int> loadTsv(Database &db, const QString &tableName, const QString &path);

// Loads every *.tsv file of a folder into the tables named after the files.
Result<int> loadTsvFolder(Database &db, const QString &folder);

} // namespace telvanta::store
