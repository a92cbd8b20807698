#include "store/database.h"

#include "base/logging.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <tuple>
#include <fcntl.h>
#include <unistd.h>

namespace telvanta::store {

using namespace Qt::StringLiterals;

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return u"telvanta-%1"_s.arg(counter.fetchAndAddRelaxed(1));
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool looksLikeSqlite(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() == 0)
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

Database::Database(FileKind kind)
    : m_kind(kind)
    , m_connectionName(nextConnectionName())
{
}

Database::~Database()
{
    close();
}

void Database::prepareConnection()
{
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
}

Result<void> Database::open(const QString &path, OpenMode mode)
{
    close();
    if (!QFileInfo(path).isFile())
        return Error{u"file not found: "_s + path};
    if (!looksLikeSqlite(path))
        return Error{u"not a database file: "_s + path};
    prepareConnection();
    m_db.setDatabaseName(path);
    if (mode == OpenMode::ReadOnly)
        m_db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!m_db.open()) {
        const QString message = m_db.lastError().text();
        close();
        return Error{message};
    }
    // The file must really be readable as a database; a damaged header fails here.
    QSqlQuery probe(m_db);
    if (!probe.exec(u"SELECT count(*) FROM sqlite_master"_s)) {
        const QString message = probe.lastError().text();
        probe.finish();
        close();
        return Error{message};
    }
    probe.finish();
    m_path = path;
    if (!exec(u"PRAGMA foreign_keys=OFF"_s))
        qCWarning(lcStore) << "cannot set the connection's options:" << path;
    return {};
}

Result<void> Database::create(const QString &path)
{
    close();
    if (QFileInfo::exists(path))
        return Error{u"file exists: "_s + path};
    QDir().mkpath(QFileInfo(path).absolutePath());
    prepareConnection();
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        const QString message = m_db.lastError().text();
        close();
        return Error{message};
    }
    m_path = path;
    {
        QSqlQuery q(m_db);
        // Touch the file so that an empty database is still a valid SQLite file.
        q.exec(u"PRAGMA user_version=1"_s);
    }
    for (const Table &t : tables(m_kind)) {
        if (!exec(createStatement(t))) {
            close();
            QFile::remove(path);
            return Error{u"cannot create table "_s + t.name};
        }
    }
    return {};
}

void Database::close()
{
    m_savepoints = 0;
    // Prepared statements go before their connection.
    m_statements.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_path.clear();
}

bool Database::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

QSqlQuery *Database::executed(const QString &statement, const QVariantList &params)
{
    if (!isOpen()) {
        noteFailure(statement, u"the database is not open"_s);
        return nullptr;
    }
    auto it = m_statements.find(statement);
    if (it == m_statements.end()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(statement)) {
            noteFailure(statement, q.lastError().text());
            return nullptr;
        }
        // The statements of a run are few and fixed; a flood of one-off texts is not kept.
        if (m_statements.size() >= 512)
            m_statements.clear();
        it = m_statements.emplace(statement, std::move(q)).first;
    }
    QSqlQuery &q = it->second;
    // A kept statement still holds the values of its last run: every placeholder gets a new one.
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    auto *const *stmt = static_cast<sqlite3_stmt *const *>(handle.constData());
    if (!stmt || !*stmt || sqlite3_bind_parameter_count(*stmt) != params.size()) {
        noteFailure(statement, u"%1 values for its placeholders"_s.arg(params.size()));
        return nullptr;
    }
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(int(i), params.at(i));
    if (!q.exec()) {
        noteFailure(statement, q.lastError().text());
        q.finish();
        return nullptr;
    }
    return &q;
}

Result<void> Database::exec(const QString &statement, const QVariantList &params)
{
    QSqlQuery *q = executed(statement, params);
    if (!q)
        return lastFailure();
    q->finish();
    return {};
}

void Database::run(const QString &statement, const QVariantList &params)
{
    if (!inTransaction()) {
        noteFailure(statement, u"refused outside a transaction"_s);
        return;
    }
    std::ignore = exec(statement, params);
}

std::optional<qint64> Database::insert(const QString &statement, const QVariantList &params)
{
    QSqlQuery *q = executed(statement + u" RETURNING id"_s, params);
    if (!q)
        return std::nullopt;
    std::optional<qint64> id;
    if (q->next())
        id = q->value(0).toLongLong();
    // The statement completes (and its row is really stored) only when it is stepped to its end.
    while (q->next()) {
    }
    if (!id || q->lastError().isValid()) {
        noteFailure(statement, id ? q->lastError().text() : u"no row was added"_s);
        id.reset();
    }
    q->finish();
    return id;
}

namespace {

// Every failure of the process, whichever file it was on: one user-interface thread runs one
// operation at a time, so a transaction of the project file also sees the library reads of its
// operation fail.
quint64 g_failures = 0;
Error g_lastFailure;

} // namespace

void Database::noteFailure(const QString &statement, const QString &error)
{
    ++m_failures;
    ++g_failures;
    const bool library = m_kind == FileKind::Library;
    g_lastFailure = Error{(library ? u"定额库读取失败："_s : u"数据文件读写失败："_s) + error,
                          library ? ErrorKind::Library : ErrorKind::Storage};
    qCWarning(lcStore).noquote() << "failed:" << statement << "|" << error;
}

Error missingOrFailed(const QSqlQuery &query, const QString &missing)
{
    return query.isActive() ? Error{missing, ErrorKind::Input} : Database::lastFailure();
}

quint64 Database::failuresEverywhere()
{
    return g_failures;
}

Error Database::lastFailure()
{
    return g_lastFailure;
}

QSqlQuery Database::query(const QString &statement, const QVariantList &params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!isOpen()) {
        noteFailure(statement, u"the database is not open"_s);
        return q;
    }
    if (!q.prepare(statement)) {
        noteFailure(statement, q.lastError().text());
        return q;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        noteFailure(statement, q.lastError().text());
    return q;
}

QVariant Database::scalar(const QString &statement, const QVariantList &params,
                          const QVariant &fallback)
{
    QSqlQuery *q = executed(statement, params);
    if (!q)
        return fallback;
    QVariant v = fallback;
    if (q->next() && !(q->value(0).isNull() && fallback.isValid()))
        v = q->value(0);
    q->finish();
    return v;
}

qint64 Database::rowCount(QStringView name)
{
    const QString quoted = table(name);
    return quoted.isEmpty() ? 0 : scalar(u"SELECT count(*) FROM "_s + quoted, {}, 0).toLongLong();
}

void Database::fillTemporary(const QString &name, const QString &columns, const QString &select,
                             const QVariantList &params)
{
    run(u"CREATE TEMP TABLE IF NOT EXISTS "_s + quoted(name) + u" ("_s + columns + u')');
    run(u"DELETE FROM temp."_s + quoted(name));
    run(u"INSERT INTO temp."_s + quoted(name) + u' ' + select, params);
}

QList<QVariantList> Database::rows(const QString &statement, const QVariantList &params)
{
    QList<QVariantList> result;
    QSqlQuery *q = executed(statement, params);
    if (!q)
        return result;
    const int columns = q->record().count();
    while (q->next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q->value(c));
        result.append(row);
    }
    q->finish();
    return result;
}

QString Database::table(QStringView name) const
{
    const Table *t = findTable(m_kind, name);
    if (!t) {
        qCWarning(lcStore) << "unknown table refused:" << name;
        return QString();
    }
    return quoted(t->name);
}

QString Database::column(QStringView tableName, QStringView columnName) const
{
    const Table *t = findTable(m_kind, tableName);
    const Column *c = t ? t->column(columnName) : nullptr;
    if (!c) {
        qCWarning(lcStore) << "unknown column refused:" << tableName << columnName;
        return QString();
    }
    return quoted(c->name);
}

bool Database::hasTable(QStringView name)
{
    return scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"_s,
                  {name.toString()}, 0)
               .toInt()
           > 0;
}

bool Database::hasColumn(QStringView tableName, QStringView columnName)
{
    if (!hasTable(tableName))
        return false;
    const QSqlRecord rec = m_db.record(tableName.toString());
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(columnName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Result<void> Database::snapshotTo(const QString &target)
{
    if (!isOpen())
        return Error{u"no open database to save"_s};
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        return Error{u"cannot write beside "_s + target};
    // What an earlier, interrupted save of this target left behind.
    for (const QString &leftover :
         leftoverSnapshotFiles(info.absolutePath(), QRegularExpression::escape(info.fileName())))
        QFile::remove(leftover);

    QString tempPath;
    {
        QTemporaryFile temp(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
        temp.setAutoRemove(false);
        if (!temp.open())
            return Error{u"cannot write beside "_s + target};
        tempPath = temp.fileName();
    }
    QFile::remove(tempPath);
    const auto fail = [&](const QString &message) -> Result<void> {
        removeDatabaseFile(tempPath);
        qCWarning(lcStore).noquote() << "snapshot failed:" << target << message;
        return Error{message};
    };

    // The copy is read through a connection of its own, so it holds exactly what has been
    // committed, whatever this connection is in the middle of.
    QString message;
    {
        const auto closeHandle = [](sqlite3 *h) { sqlite3_close(h); };
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        const std::unique_ptr<sqlite3, decltype(closeHandle)> source(raw, closeHandle);
        raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(tempPath).constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const std::unique_ptr<sqlite3, decltype(closeHandle)> dest(raw, closeHandle);
        if (!source || sqlite3_errcode(source.get()) != SQLITE_OK)
            return fail(u"cannot read "_s + m_path);
        if (!dest || sqlite3_errcode(dest.get()) != SQLITE_OK)
            return fail(u"cannot write beside "_s + target);
        sqlite3_busy_timeout(source.get(), 5000);
        int rc = SQLITE_ERROR;
        if (sqlite3_backup *backup = sqlite3_backup_init(dest.get(), "main", source.get(), "main")) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        if (rc != SQLITE_DONE)
            message = QString::fromUtf8(sqlite3_errmsg(dest.get()));
    }
    if (!message.isEmpty())
        return fail(message);

    // The copy must be whole and hold what the source holds before it may replace anything.
    {
        Database copy(m_kind);
        if (Result<void> r = copy.open(tempPath, OpenMode::ReadOnly); !r)
            return fail(r.error());
        const QString check = copy.quickCheck();
        const QString tablesSql = u"SELECT group_concat(name, ',') FROM "
                                  "(SELECT name FROM sqlite_master WHERE type='table' ORDER BY name)"_s;
        const bool sameTables = copy.scalar(tablesSql).toString() == scalar(tablesSql).toString();
        copy.close();
        if (check != u"ok"_s)
            return fail(u"the copy is damaged: "_s + check);
        if (!sameTables)
            return fail(u"the copy lacks tables of "_s + m_path);
    }
    if (info.exists())
        QFile::setPermissions(tempPath, QFile::permissions(target));
    if (!syncFile(tempPath))
        return fail(u"cannot write "_s + tempPath);
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData())
        != 0) {
        return fail(u"cannot replace "_s + target);
    }
    syncFile(info.absolutePath());
    return {};
}

QString Database::quickCheck()
{
    return scalar(u"PRAGMA quick_check"_s).toString();
}

bool Database::integrityOk()
{
    return scalar(u"PRAGMA integrity_check"_s).toString() == u"ok"_s;
}

bool isValidDatabaseFile(const QString &path)
{
    Database db(FileKind::TemplateSettings);
    if (!db.open(path, Database::OpenMode::ReadOnly))
        return false;
    return db.integrityOk();
}

QStringList sideFiles(const QString &databasePath)
{
    return {databasePath + u"-journal"_s, databasePath + u"-wal"_s, databasePath + u"-shm"_s};
}

bool removeDatabaseFile(const QString &path)
{
    bool gone = !QFileInfo::exists(path) || QFile::remove(path);
    for (const QString &side : sideFiles(path))
        gone = (!QFileInfo::exists(side) || QFile::remove(side)) && gone;
    return gone;
}

void removeOrphanSideFiles(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    for (const QString &side : sideFiles(path)) {
        if (QFileInfo::exists(side)) {
            qCInfo(lcStore) << "stale side file removed:" << side;
            QFile::remove(side);
        }
    }
}

QStringList leftoverSnapshotFiles(const QString &folder, const QString &targetName)
{
    // The six characters are QTemporaryFile's; the suffixes SQLite's side files.
    const QRegularExpression pattern(u"^\\.(?:"_s + targetName
                                     + u")\\.[A-Za-z0-9]{6}(?:-journal|-wal|-shm)?$"_s);
    const QDir dir(folder);
    QStringList found;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (pattern.match(name).hasMatch())
            found << dir.filePath(name);
    }
    return found;
}

} // namespace telvanta::store
