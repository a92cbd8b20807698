#pragma once

#include "store/database.h"

namespace telvanta::store {

// Runs a multi-statement operation in one transaction: rolls back when it goes out of scope
// unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Database &db) : m_db(db) { m_active = m_db.sql().transaction(); }
    ~Transaction()
    {
        if (m_active)
            m_db.sql().rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.sql().commit();
    }

private:
    Database &m_db;
    bool m_active = false;
};

} // namespace telvanta::store
