// Rendering a report to PDF against the number N of rows of its table: 表三甲 (the shipped
// template) of a single project with N quota items, from reading the rows to the written file
// (Initialize, binding, pages, drawing, the PDF's text maps).

#include "reports/report.h"
#include "reports/report_list.h"
#include "bench/table_three_project.h"
#include "store/database.h"
#include "store/program_folder.h"
#include "store/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

using bench::kProject;

// Table three of n quota items with its closing lines.
QString makeProject(const QTemporaryDir &dir, int n)
{
    return bench::makeTableThreeProject(dir, n, {{u"总计"_s, 4}});
}

void renderTableThree(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = makeProject(dir, n);
    const QString templateFile = store::ProgramFolder::shareDirectory()
                                 + u"/报表文件/表三甲.qvbb"_s;
    if (path.isEmpty() || !QFileInfo::exists(templateFile)) {
        state.SkipWithError("no project file or no shipped template");
        return;
    }
    store::Database db(store::FileKind::Project);
    if (!db.open(path, store::Database::OpenMode::ReadOnly)) {
        state.SkipWithError("cannot open the project file");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        reports::Report report;
        if (!report.loadFromFile(templateFile)) {
            state.SkipWithError("cannot load the template");
            return;
        }
        reports::bindReport(report, db, nullptr, kProject);
        Result<reports::ReportDocument> doc = report.generate();
        if (!doc || !reports::writePdf(*doc, dir.filePath(u"out.pdf"_s))) {
            state.SkipWithError("rendering failed");
            return;
        }
        pages = doc->pageCount();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(renderTableThree)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
