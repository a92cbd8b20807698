#pragma once

#include "base/result.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace telvanta::store {

// One open data file. Every statement runs with bound parameters; a failed statement is logged
// under the store category and reported to the caller, who may go on with the next one.
// Table and column names that come from data are checked against the file kind's schema.
class Database
{
public:
    explicit Database(FileKind kind);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenMode { ReadWrite, ReadOnly };

    // Opens an existing file; fails (and leaves nothing open) when it is missing or is not an
    // SQLite database.
    Result<void> open(const QString &path, OpenMode mode = OpenMode::ReadWrite);
    // Creates a new file holding every table of the kind; fails when the file exists.
    Result<void> create(const QString &path);
    void close();

    bool isOpen() const;
    FileKind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QSqlDatabase &sql() { return m_db; }

    // Runs one statement; false (and a log line) when it fails.
    bool exec(const QString &statement, const QVariantList &params = {});
    // Runs a query and leaves it positioned before its first row; check isActive() for failure.
    QSqlQuery query(const QString &statement, const QVariantList &params = {});
    // The first column of the first row, or fallback when there is none or the statement fails.
    QVariant scalar(const QString &statement, const QVariantList &params = {},
                    const QVariant &fallback = {});
    qint64 lastInsertId() const { return m_lastInsertId; }

    // The table's name quoted for SQL when the schema of this kind knows it, else "" (and a log line).
    QString table(QStringView name) const;
    // The column's name quoted for SQL when the table has it, else "".
    QString column(QStringView table, QStringView column) const;
    // True when the open file really holds the table (older files may lack some).
    bool hasTable(QStringView name);
    // True when the open file's table really has the column.
    bool hasColumn(QStringView table, QStringView column);

    // Writes a consistent copy of the open database to target: online backup into a temporary
    // file beside target, flushed to disk, then renamed over target.
    Result<void> snapshotTo(const QString &target);

    // Checks the file's integrity (PRAGMA integrity_check).
    bool integrityOk();

private:
    void prepareConnection();

    FileKind m_kind;
    QString m_connectionName;
    QString m_path;
    QSqlDatabase m_db;
    qint64 m_lastInsertId = -1;
};

// Checks an SQLite file without keeping it open: it opens and passes PRAGMA integrity_check.
bool isValidDatabaseFile(const QString &path);

} // namespace telvanta::store
