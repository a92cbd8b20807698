#include "budget/budget_document.h"

#include "store/process_state.h"

namespace telvanta::budget {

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

} // namespace telvanta::budget
