#include "budget/budget_document.h"

#include "store/process_state.h"

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

BudgetDocument::BudgetDocument(store::ProcessState &state, Prompt &prompt)
    : m_state(state)
    , m_prompt(prompt)
{
}

BudgetDocument::~BudgetDocument() = default;

store::Database &BudgetDocument::projconn()
{
    return m_state.projconn;
}

store::Database &BudgetDocument::libconn()
{
    return m_state.libconn;
}

QString BudgetDocument::variable(const QString &group, int number, bool *found)
{
    QSqlQuery q;
    if (projconn().isOpen())
        q = projconn().query(u"SELECT 值 FROM xtbl WHERE 项目编号=? AND 变量=? AND 编号=?"_s,
                             {curprojno, group, number});
    const bool has = q.isActive() && q.next();
    if (found)
        *found = has;
    return has ? q.value(0).toString() : QString();
}

} // namespace telvanta::budget
