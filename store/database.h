#pragma once

#include "base/result.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <unordered_map>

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

    // Runs one statement; the failure (also logged) when it fails.
    Result<void> exec(const QString &statement, const QVariantList &params = {});
    // Runs one statement of a transaction's work (see Transaction): a failure is logged and makes
    // the enclosing transaction refuse to commit, so the statements of one operation need not be
    // checked one by one. Outside a transaction it is refused as a failure.
    void run(const QString &statement, const QVariantList &params = {});
    // Runs one INSERT and gives the id of the row it added (through RETURNING id, so never the id
    // of another statement), or nothing when it failed.
    [[nodiscard]] std::optional<qint64> insert(const QString &statement,
                                               const QVariantList &params = {});
    // Runs a query and leaves it positioned before its first row; check isActive() for failure.
    QSqlQuery query(const QString &statement, const QVariantList &params = {});
    // The first column of the first row, or fallback when there is none or the statement fails.
    QVariant scalar(const QString &statement, const QVariantList &params = {},
                    const QVariant &fallback = {});
    // A temporary table of this connection, made with `columns` when missing, filled anew with
    // the rows of `select` (a value for every column, in their order; NULL numbers an INTEGER
    // PRIMARY KEY): a result that several statements read after it. Part of a transaction's
    // work, like run().
    void fillTemporary(const QString &name, const QString &columns, const QString &select,
                       const QVariantList &params = {});
    // Every row of a query, each as its column values, through a statement prepared once per
    // connection and kept (for the small queries a computation runs again and again); empty when
    // there is none or the statement fails (see failureCount).
    QList<QVariantList> rows(const QString &statement, const QVariantList &params = {});
    // How many statements have failed on this connection so far.
    quint64 failureCount() const { return m_failures; }
    // How many statements have failed on any connection of the process so far: a transaction
    // compares it to refuse to commit an operation of which a statement failed, a read of the
    // library included.
    static quint64 failuresEverywhere();
    // The last failure of the process: what failed (the driver's text) and on which kind of
    // file (the library, or a project or other data file).
    static Error lastFailure();
    // True while a transaction is open on this connection.
    bool inTransaction() const { return m_savepoints > 0; }

    // How many rows the table holds; 0 when it cannot be read.
    qint64 rowCount(QStringView table);

    // The table's name quoted for SQL when the schema of this kind knows it, else "" (and a log line).
    QString table(QStringView name) const;
    // The column's name quoted for SQL when the table has it, else "".
    QString column(QStringView table, QStringView column) const;
    // True when the open file really holds the table (older files may lack some).
    bool hasTable(QStringView name);
    // True when the open file's table really has the column.
    bool hasColumn(QStringView table, QStringView column);

    // Writes a consistent copy of the open database to target: online backup into a temporary
    // file beside target, checked (quick_check, the same tables as the source), flushed to disk
    // and given the target's permissions, then renamed over target. A failed or damaged copy
    // never replaces target. Leftover temporary files of earlier, interrupted saves of target
    // are removed first.
    Result<void> snapshotTo(const QString &target);

    // Checks the file's integrity (PRAGMA integrity_check).
    bool integrityOk();
    // The quicker check of the file's structure (PRAGMA quick_check): "ok" when it is whole, else
    // what is wrong.
    QString quickCheck();

private:
    friend class Transaction;
    void prepareConnection();
    // Runs a statement prepared once per connection and kept (exec, scalar and insert finish with
    // it before they return, so a kept statement is never in use twice); nullptr when it failed.
    QSqlQuery *executed(const QString &statement, const QVariantList &params);
    void noteFailure(const QString &statement, const QString &error);

    FileKind m_kind;
    QString m_connectionName;
    QString m_path;
    QSqlDatabase m_db;
    std::unordered_map<QString, QSqlQuery> m_statements;
    quint64 m_failures = 0;
    int m_savepoints = 0; // depth of the open transactions (savepoints)
};

// The error of a read that found no row: the statement's own failure when it failed, else an
// input error saying `missing`.
Error missingOrFailed(const QSqlQuery &query, const QString &missing);

// Checks an SQLite file without keeping it open: it opens and passes PRAGMA integrity_check.
bool isValidDatabaseFile(const QString &path);

// A database file and its side files (rollback journal, write-ahead log, shared memory) are one
// unit. The side-file suffixes SQLite uses.
QStringList sideFiles(const QString &databasePath);
// Deletes a database file together with its side files; true when none of them is left.
bool removeDatabaseFile(const QString &path);
// Deletes the side files of a database file that is gone, so that SQLite never plays a stale
// journal into a new file made at the same path. Does nothing while the file exists.
void removeOrphanSideFiles(const QString &path);
// The temporary files that interrupted snapshots left in a folder: ".NAME.XXXXXX" and their side
// files, for every NAME that the regular expression targetName matches whole.
QStringList leftoverSnapshotFiles(const QString &folder, const QString &targetName);

} // namespace telvanta::store
