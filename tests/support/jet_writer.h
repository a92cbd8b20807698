#pragma once

// A small writer of Access (Jet 4) database files, for tests only: the import and conversion
// tests need .mdb files and make their own. It writes what a reader needs to list and read the
// tables, nothing more: the header page (no password, no encryption), the MSysObjects catalog,
// one table-definition page per table, the tables' rows on data pages and the page-usage maps
// that lead a reader to them. No indexes, relationships, properties, queries or long values on
// pages of their own. mdbtools (mdb-tables, mdb-schema, mdb-export, libmdb) reads the result.
//
// Limits: a table definition fits on one 4096-byte page (about 100 columns with short names);
// a row fits on one page (about 4000 bytes: a text value is two bytes a character, a memo is
// kept in its row); a text column holds at most 255 characters; up to 255 tables.

#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta::test {

enum class JetType {
    Text,     // up to `length` characters (at most 255)
    Long,     // 32-bit whole number
    Double,   // 64-bit floating point number
    Boolean,  // yes/no
    DateTime, // date and time
    Memo,     // long text, kept in its row
};

struct JetColumn
{
    QString name;
    JetType type = JetType::Text;
    int length = 255; // Text: the most characters a value may have
};

class JetWriter
{
public:
    // Adds a user table. Each row holds one text per column, read by the column's type: an
    // empty text is NULL (a Boolean then reads as no); Long and Double take a number ("12",
    // "2.5"); Boolean takes "1"/"0", "true"/"false", "是"/"否"; DateTime takes "yyyy-MM-dd" or
    // "yyyy-MM-dd HH:mm:ss". Values are checked when the file is written.
    void addTable(const QString &name, const QList<JetColumn> &columns,
                  const QList<QStringList> &rows);

    // Writes the database to `path`; false with the reason in `error` when a table does not
    // fit the limits above, a value does not read as its column's type or the file cannot be
    // written.
    bool write(const QString &path, QString *error = nullptr) const;

private:
    struct Table
    {
        QString name;
        QList<JetColumn> columns;
        QList<QStringList> rows;
    };
    QList<Table> m_tables;
};

} // namespace telvanta::test
