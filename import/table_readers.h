#pragma once

// The readers of database tables behind import/table_source.h; only table_source.cpp includes
// this. Each reader checks the file's content before handing it to its library and refuses a
// file that is not of its kind, or damaged, with a message naming the file.

#include "base/result.h"
#include "import/table_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace telvanta::imports::detail {

// The file name as shown in messages.
QString shownPath(const QString &path);

// Whether the first bytes `head` of a file of `size` bytes can be a table of that kind.
bool looksLikeDbf(const QByteArray &head, qint64 size);
bool looksLikeParadox(const QByteArray &head, qint64 size);
bool looksLikeJet(const QByteArray &head, qint64 size);

// dBase / FoxPro: one table per file, named by the file's base name.
Result<QStringList> dbfTables(const QString &path);
Result<SourceTable> readDbfTable(const QString &path, const QString &name);

// Paradox: the tables of the file's folder, the chosen file first, then the others by name.
Result<QStringList> paradoxTables(const QString &path);
Result<SourceTable> readParadoxTable(const QString &path, const QString &name);

// Access (Jet 3 and Jet 4): the user tables of the database.
Result<QStringList> jetTables(const QString &path);
Result<SourceTable> readJetTable(const QString &path, const QString &name);

// A number as text: whole numbers without a fractional part, others with up to 15 digits.
QString numberText(double number);

// Whether `name` is a database's own table ("MSys…", "USys…").
bool isSystemTableName(const QString &name);

} // namespace telvanta::imports::detail
