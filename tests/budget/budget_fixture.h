#pragma once

#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/scripted_quantity_dialog.h"
#include "store/process_state.h"
#include "tests/support/fixtures.h"

#include <memory>

namespace telvanta::test {

// A single project (010101) in a project file made from the shipped template, on a small
// hand-made library:
//   TXL1-005 测量 (1.0/0.5), TXL2-001 安装光缆接头盒 (2.5/1) with materials M001 (光缆, with the
//   replacements M001B1 and M001B2), M002 (水泥), machine J001 and instrument Y001; TXL2-002 with
//   a 说明; 5YD1-001 (广电 chapter); conversions on chapter TXL2 and on TXL2-001.
class BudgetFixture : public ProgramFolderTest
{
protected:
    void SetUp() override;

    budget::BudgetDocument &doc() { return *m_doc; }
    store::Database &proj() { return m_state->projconn; }
    store::Database &lib() { return m_state->libconn; }

    // Enters a quota at the end of the quota rows, answering the dialog with `dialog`; id 0 when
    // nothing was added.
    budget::AddResult enter(const QString &code, const QString &quantity,
                            const QStringList &adjust = {});
    // A b3j row inserted directly (for the table-three computations).
    qint64 addRow(int mainsort, int subsort, double skilled, double unskilled,
                  const QString &chapter = QString(), double rate = 0, double rate1 = 0,
                  double option1 = 0);
    double value(const QString &sql, const QVariantList &params = {});

    ScriptedPrompt prompt;
    budget::ScriptedQuantityDialog dialog;
    std::unique_ptr<store::ProcessState> m_state;
    std::unique_ptr<budget::BudgetDocument> m_doc;
};

} // namespace telvanta::test
