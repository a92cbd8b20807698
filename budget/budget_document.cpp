#include "budget/budget_document.h"

#include "store/process_state.h"
#include "store/project_queries.h"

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
    const std::optional<QString> value = store::projectVariable(projconn(), curprojno, group,
                                                                number);
    if (found)
        *found = value.has_value();
    return value.value_or(QString());
}

} // namespace telvanta::budget
