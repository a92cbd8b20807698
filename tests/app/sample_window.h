#pragma once

// The main window at the size of the smallest screen the program is made for, with the sample
// project open, a scripted prompt and a scripted quantity dialog: the fixture of the window tests.

#include "document/project_file.h"
#include "app/ui/main_window.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/ui/frmys.h"
#include "store/process_state.h"
#include "tests/app/sample_project.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <memory>

namespace telvanta::test {

class SampleWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        state = std::make_unique<store::ProcessState>(folder());
        window = std::make_unique<app::MDIForm1>(*state, prompt);
        window->load();
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->document().quantityDialog = &dialog;
        path = makeSampleProject(folder(), tempPath(QStringLiteral("样例.qvgc")));
        ASSERT_TRUE(window->opengcfile(path));
        frmys = window->budgetWindow();
    }
    void TearDown() override
    {
        if (window->projectFile().isOpen())
            window->projectFile().close(document::CloseMode::Discard);
        window.reset();
    }

    budget::BudgetDocument &doc() { return window->document(); }

    ScriptedPrompt prompt;
    budget::ScriptedQuantityDialog dialog;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<app::MDIForm1> window;
    budget::Frmys *frmys = nullptr;
    QString path;
};

} // namespace telvanta::test
