// Test helper: opens a project file the way the program does and saves it over and over, with
// new rows between saves, until it is killed.

#include "document/project_file.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace telvanta;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    store::ProcessState state{store::ProgramFolder(args.at(1))};
    ScriptedPrompt prompt;
    budget::BudgetDocument doc(state, prompt);
    document::ProjectFile file(doc);
    if (!file.opengcfile(args.at(2)))
        return 1;
    QTextStream out(stdout);
    for (int round = 0;; ++round) {
        {
            store::Transaction tx(doc.projconn());
            for (int i = 0; i < 2000; ++i)
                doc.projconn().run(u"INSERT INTO b3j (项目编号, 项目名称, 数量) VALUES (?, ?, ?)"_s,
                                   {u"010101"_s, u"敷设光缆 %1"_s.arg(round), i});
            if (!tx.commit())
                return 1;
        }
        if (!file.save())
            return 1;
        out << "saved " << round << Qt::endl;
    }
}
