#pragma once

#include "document/project_file.h"
#include "document/recent_files.h"
#include "document/user_settings.h"
#include "budget/budget_document.h"
#include "cli/cli.h"
#include "store/process_state.h"

namespace telvanta::cli {

// A project file opened the way the program opens it: working copy, act, save, close. An
// interrupted command leaves the user's file untouched and its working copy recoverable.
class ProjectSession
{
public:
    explicit ProjectSession(Context &ctx);
    ~ProjectSession();

    // Opens the file; false (with the program's message on standard error) when it cannot.
    bool open(const QString &path);
    // Writes the working copy back over the file, closes it and says what it saved; false (with
    // the reason on standard error) when the file could not be written.
    bool saveAndClose();
    // Shows the single project with this 项目编号; false (with a message) when there is none.
    bool selectProject(const QString &number);

    store::ProcessState state;
    document::UserSettings settings;
    budget::BudgetDocument doc;
    document::RecentFiles recent;
    document::ProjectFile file;

private:
    document::CloseMode closeMode() const;

    Context &m_ctx;
};

} // namespace telvanta::cli
