#include "store/transaction.h"

#include "base/logging.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace telvanta::store {

using namespace Qt::StringLiterals;

Transaction::Transaction(Database &db)
    : m_db(db)
{
    if (!m_db.isOpen())
        return;
    m_name = u"telvanta_%1"_s.arg(m_db.m_savepoints);
    m_failuresAtStart = Database::failuresEverywhere();
    // The outermost savepoint opens the transaction itself; nested ones mark a point inside it.
    m_active = run(u"SAVEPOINT "_s + m_name);
    if (m_active)
        ++m_db.m_savepoints;
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::hasFailed() const
{
    return Database::failuresEverywhere() != m_failuresAtStart;
}

bool Transaction::run(const QString &statement)
{
    QSqlQuery q(m_db.sql());
    if (q.exec(statement))
        return true;
    m_error = q.lastError().text();
    qCWarning(lcStore).noquote() << "failed:" << statement << "|" << m_error;
    return false;
}

Result<void> Transaction::commit()
{
    if (!m_active)
        return Error{u"数据文件读写失败：未能开始事务"_s};
    if (hasFailed()) {
        qCWarning(lcStore) << "a statement failed: the operation is rolled back";
        rollback();
        return Database::lastFailure();
    }
    // Releasing the outermost savepoint commits the transaction.
    if (!run(u"RELEASE "_s + m_name)) {
        m_db.noteFailure(u"RELEASE "_s + m_name, m_error);
        qCWarning(lcStore) << "commit failed: the operation is rolled back";
        rollback();
        return Database::lastFailure();
    }
    m_active = false;
    m_db.m_savepoints = std::max(0, m_db.m_savepoints - 1);
    return {};
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.m_savepoints = std::max(0, m_db.m_savepoints - 1);
    if (!m_db.isOpen())
        return;
    // After a failed commit SQLite may already have ended the transaction; then there is
    // nothing left to undo and these statements fail harmlessly.
    run(u"ROLLBACK TO "_s + m_name);
    run(u"RELEASE "_s + m_name);
}

} // namespace telvanta::store
