#include "store/database.h"

#include "base/logging.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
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
    exec(u"PRAGMA foreign_keys=OFF"_s);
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

bool Database::exec(const QString &statement, const QVariantList &params)
{
    QSqlQuery q = query(statement, params);
    return q.isActive();
}

QSqlQuery Database::query(const QString &statement, const QVariantList &params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!isOpen()) {
        qCWarning(lcStore) << "statement on a closed database:" << statement;
        return q;
    }
    if (!q.prepare(statement)) {
        qCWarning(lcStore).noquote() << "failed:" << statement << "|" << q.lastError().text();
        return q;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        qCWarning(lcStore).noquote() << "failed:" << statement << "|" << q.lastError().text();
        return q;
    }
    const QVariant id = q.lastInsertId();
    if (id.isValid())
        m_lastInsertId = id.toLongLong();
    return q;
}

QVariant Database::scalar(const QString &statement, const QVariantList &params,
                          const QVariant &fallback)
{
    QSqlQuery q = query(statement, params);
    if (q.isActive() && q.next()) {
        const QVariant v = q.value(0);
        return v.isNull() && fallback.isValid() ? fallback : v;
    }
    return fallback;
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
    // The copy is read through a connection of its own, so it holds exactly what has been
    // committed, whatever this connection is in the middle of.
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &source, SQLITE_OPEN_READONLY,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close(source);
        return Error{u"cannot read "_s + m_path};
    }
    sqlite3_busy_timeout(source, 5000);

    const QFileInfo info(target);
    QDir().mkpath(info.absolutePath());
    QString tempPath;
    {
        QTemporaryFile temp(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
        temp.setAutoRemove(false);
        if (!temp.open())
            return Error{u"cannot write beside "_s + target};
        tempPath = temp.fileName();
    }
    QFile::remove(tempPath);

    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tempPath).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    QString message;
    if (rc != SQLITE_OK)
        message = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : "cannot open");
    sqlite3_close(dest);
    sqlite3_close(source);

    if (rc != SQLITE_OK || !syncFile(tempPath)) {
        QFile::remove(tempPath);
        qCWarning(lcStore) << "snapshot failed:" << target << message;
        return Error{u"cannot save "_s + target + u": "_s + message};
    }
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData())
        != 0) {
        QFile::remove(tempPath);
        return Error{u"cannot replace "_s + target};
    }
    syncFile(info.absolutePath());
    return {};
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

} // namespace telvanta::store
