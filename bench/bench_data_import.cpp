// Importing N quantity rows of an outside table into 表三甲 of a single project of a project file
// made from the shipped template, with the shipped library: the numbers are library quotas (a
// few with 换 or 拆), so each row takes its library values and detail rows; the import replaces
// the rows of the previous pass (the clearing answer Yes), so every pass does the same work:
// one transaction with the rows, their detail rows, jsb3 and newbh.

#include "app/startup.h"
#include "base/prompt.h"
#include "base/scripted_prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "import/data_import.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/program_folder.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

const QString kProject = u"010101"_s;

struct Project
{
    Project()
        : folder(dir.filePath(u"home"_s))
    {
        if (!folder.ensure())
            std::abort();
        path = folder.projectsFolder() + u"/导入.qvgc"_s;
        state = std::make_unique<store::ProcessState>(folder);
        if (!app::loadMain(*state) || !shellcopy(folder.templatePath(), path))
            std::abort();
        if (!state->projconn.open(path))
            std::abort();
        {
            store::Transaction tx(state->projconn);
            state->projconn.run(
                u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES (?, '单项工程', '010101')"_s,
                {kProject});
            if (!tx.commit())
                std::abort();
        }
        doc = std::make_unique<budget::BudgetDocument>(*state, prompt);
        doc->curprojno = kProject;
        QSqlQuery q = state->libconn.query(
            u"SELECT 编号 FROM dek WHERE 编号 LIKE 'TXL%' ORDER BY id"_s);
        while (q.next())
            codes << q.value(0).toString();
        if (codes.isEmpty())
            std::abort();
    }

    QTemporaryDir dir;
    store::ProgramFolder folder;
    QString path;
    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<budget::BudgetDocument> doc;
    QStringList codes;
};

imports::SourceTable quantityRows(const QStringList &codes, int n)
{
    imports::SourceTable table{u"sheet1"_s, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {}};
    table.rows.append({u"编码"_s, u"工程名称"_s, u"单位"_s, u"数量"_s});
    for (int i = 0; i < n; ++i) {
        QString code = codes.at(i % codes.size());
        if (i % 10 == 3)
            code += u"换"_s;
        else if (i % 10 == 7)
            code += u"拆"_s;
        table.rows.append({code, QString(), QString(), QString::number(1 + i % 9)});
    }
    return table;
}

void importQuantities(benchmark::State &st)
{
    static Project project;
    const int n = int(st.range(0));
    const imports::SourceTable table = quantityRows(project.codes, n);
    imports::ImportRequest request;
    request.target = imports::ImportTarget::QuotaItems;
    request.mapping = {u"编码"_s, u"工程名称"_s, u"单位"_s, u"数量"_s};
    request.clear = true;
    Progress quiet;
    int imported = 0;
    for (auto _ : st) {
        const Result<imports::ImportOutcome> done = imports::importRows(*project.doc, table,
                                                                        request, quiet);
        if (!done)
            st.SkipWithError(done.error().toStdString().c_str());
        else
            imported = done->imported;
    }
    st.counters["rows"] = imported;
}

} // namespace

BENCHMARK(importQuantities)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
