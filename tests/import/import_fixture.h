/*
 * Builds the shared setup for the import tests: the list of source kinds each test is repeated
 * for, the file suffix each kind is written with, and OpenSample, which opens the line sample's
 * project database at a given path. OpenSample loads the main state, then builds a BudgetDocument
 * on that state with a scripted prompt. It points both paths at the file and sets project 010101,
 * calling loadhj only after those fields are set.
 */
#pragma once

// The line sample opened as the program opens it, single project 010101 shown, for the import
// tests; and the kinds of outside file the tests write their tables as.

#include "app/startup.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/table_one.h"
#include "import/table_source.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/calculators/line_sample.h"
#include "tests/support/table_fixtures.h"

#include <memory>

namespace telvanta::test {

// The kinds of file every import test is run for.
inline const QList<imports::SourceKind> kImportKinds{imports::SourceKind::Xlsx,
                                                     imports::SourceKind::Xls,
                                                     imports::SourceKind::Dbf,
                                                     imports::SourceKind::Paradox,
                                                     imports::SourceKind::Jet};

// Gives the suffix with its leading dot, for example ".db" for Paradox; a value outside the switch
// falls through to an empty string.
inline QString suffixOf(imports::SourceKind kind)
{
    switch (kind) {
    case imports::SourceKind::Xlsx:
        return QStringLiteral(".xlsx");
    case imports::SourceKind::Xls:
        return QStringLiteral(".xls");
    case imports::SourceKind::Dbf:
        return QStringLiteral(".dbf");
    case imports::SourceKind::Paradox:
        return QStringLiteral(".db");
    case imports::SourceKind::Jet:
        return QStringLiteral(".mdb");
    }
    return {};
}

inline std::string kindName(const ::testing::TestParamInfo<imports::SourceKind> &info)
{
    // Drops the dot so each instance gets a name such as "xlsx" or "mdb", since test names may
    // hold only letters, digits and underscores.
    return suffixOf(info.param).mid(1).toStdString();
}

struct OpenSample
{
    OpenSample(const store::ProgramFolder &folder, const QString &path)
        : state(folder)
    {
        // EXPECT rather than ASSERT, so a failed load is reported and construction still goes on.
        EXPECT_TRUE(app::loadMain(state));
        EXPECT_TRUE(state.projconn.open(path).ok());
        doc = std::make_unique<budget::BudgetDocument>(state, prompt);
        doc->gcpath = path;
        doc->workpath = path;
        doc->curprojno = QStringLiteral("010101");
        doc->loadhj();
    }
    store::ProcessState state;
    ScriptedPrompt prompt;
    std::unique_ptr<budget::BudgetDocument> doc;
    // The document's own project connection, so checks read what the windows wrote.
    store::Database &db() { return doc->projconn(); }
    // -1 stands for "no total", which a real table one total cannot be mistaken for when a test
    // compares before and after.
    double total() { return budget::tableOneTotal(db(), doc->curprojno).value_or(-1); }
};

} // namespace telvanta::test
