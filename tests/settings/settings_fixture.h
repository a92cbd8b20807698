#pragma once

#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "settings/project_settings.h"
#include "store/process_state.h"
#include "tests/support/fixtures.h"

#include <memory>

namespace telvanta::test {

// A project file from the shipped template with the construction project (01) and one single
// project 010101 "[010101]光缆线路", on a library whose fee-rate table is a small hand-made one:
// a four-level table two with the distance choosers, 辅助材料费 choices, 新技术培训费, 成建制普工费 and
// 税金, and, for a first-grade contractor (C4 一级施工企业), the 措施费 and 间接费 lines with the choice
// rows of every fee line whose formula the settings choose; a table five with management, supervision, dispatch and quality lines; the bands of
// dispatch, management and supervision; table one formulas; table three coefficients; material
// fee rows; the instrument names.
class SettingsFixture : public ProgramFolderTest
{
protected:
    void SetUp() override;

    budget::BudgetDocument &doc() { return *m_doc; }
    store::Database &proj() { return m_state->projconn; }
    store::Database &lib() { return m_state->libconn; }
    // The edition by its text: "", "1" or "2".
    void setEdition(const QString &edition)
    {
        m_state->libedition = store::editionFromText(edition).value();
    }

    // The settings model of the single project shown, loaded as the dialog loads it.
    std::unique_ptr<settings::ProjectSettings> open();
    // Applies NAME=VALUE changes, failing the test on a refused one.
    void set(settings::ProjectSettings &model, const QStringList &changes);

    // Rows of a query as lists of texts.
    QList<QStringList> rows(const QString &sql, const QVariantList &params = {});
    QString text(const QString &sql, const QVariantList &params = {});
    // Stored project variables of 010101: group + index -> value.
    QString variable(const QString &group, int index);

    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> m_state;
    std::unique_ptr<budget::BudgetDocument> m_doc;
};

} // namespace telvanta::test
