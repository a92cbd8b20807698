#pragma once

#include "store/database.h"

namespace telvanta::store {

// One atomic unit of work on a database: everything its scope writes is stored, or nothing.
// Transactions nest (each is a savepoint), so an operation made of smaller ones is still one
// unit. commit() refuses, and rolls the scope back, when any statement run inside the scope
// failed (on this database or on another one, such as a read of the library; a nested unit's
// failure included) or when the commit itself fails.
// Going out of scope without commit() rolls back.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Stores the scope's work; the error of the statement that failed (logged) when it was
    // rolled back instead.
    Result<void> commit();
    // Throws the scope's work away now.
    void rollback();
    // True while the scope is open (begun, neither committed nor rolled back).
    bool isActive() const { return m_active; }
    // True when a statement inside the scope has failed so far.
    bool hasFailed() const;

private:
    bool run(const QString &statement);

    Database &m_db;
    QString m_name;
    quint64 m_failuresAtStart = 0;
    QString m_error; // the driver's text of the last savepoint statement that failed
    bool m_active = false;
};

} // namespace telvanta::store
