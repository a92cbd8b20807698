// Exporting 表三甲 of a single project with N quota items to an .xlsx workbook: through the
// shipped export format (fillxls: reading the format, the rows, filling, writing the workbook in
// libxlsxwriter's constant-memory mode) and as the printed report's sheet (generating the report,
// reportSheet, writeWorkbook).

#include "base/workbook.h"
#include "reports/report.h"
#include "reports/report_list.h"
#include "reports/report_sheet.h"
#include "reports/spreadsheet_export.h"
#include "reports/workbook_writer.h"
#include "bench/table_three_project.h"
#include "store/database.h"
#include "store/program_folder.h"
#include "store/transaction.h"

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
    // Unlike the PDF benchmark, which closes with 总计 alone, the table here ends with three closing
    // lines: 小计, 合计 and 总计.
    return bench::makeTableThreeProject(dir, n, {{u"小计"_s, 2}, {u"合计"_s, 3}, {u"总计"_s, 4}});
}

// Only the fillxls call is timed, through SetIterationTime. The project file, the lookup of the
// format and the open all stay outside the measurement.
void exportFormat(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = makeProject(dir, n);
    const QString formats = store::ProgramFolder::shareDirectory() + u"/导出格式"_s;
    if (path.isEmpty() || !QFileInfo::exists(formats + u"/C1表三甲.xlsx"_s)) {
        state.SkipWithError("no project file or no shipped export format");
        return;
    }
    store::Database db(store::FileKind::Project);
    // The file is opened read-only, and both exports only read it. That lets every iteration work
    // on the same rows.
    if (!db.open(path, store::Database::OpenMode::ReadOnly)) {
        state.SkipWithError("cannot open the project file");
        return;
    }
    const QString out = dir.filePath(u"out.xlsx"_s);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Runs the single format C1表三甲 from the share folder. Each iteration writes over the same
        // out.xlsx.
        const Result<reports::ExportRun> run = reports::fillxls(db, nullptr, formats, kProject,
                                                                {u"C1表三甲"_s}, out);
        if (!run) {
            state.SkipWithError("export failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    // Gives the size of the last workbook written, in kB.
    state.counters["kB"] = double(QFileInfo(out).size()) / 1024;
}

void exportReportSheet(benchmark::State &state)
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
    const QString out = dir.filePath(u"out.xlsx"_s);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A new Report is made and loaded every iteration, so reading the template is part of each
        // measured time.
        reports::Report report;
        if (!report.loadFromFile(templateFile)) {
            state.SkipWithError("cannot load the template");
            return;
        }
        reports::bindReport(report, db, nullptr, kProject);
        Result<reports::ReportDocument> doc = report.generate();
        if (!doc) {
            state.SkipWithError("generating failed");
            return;
        }
        Workbook book;
        // The generated document becomes one sheet named 表三甲, and writeWorkbook then writes it as
        // the whole workbook.
        book.sheets << reports::reportSheet(*doc, u"表三甲"_s);
        if (!reports::writeWorkbook(book, out)) {
            state.SkipWithError("writing failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["kB"] = double(QFileInfo(out).size()) / 1024;
}

} // namespace

// Because of UseManualTime, the figures come from the times passed to SetIterationTime, not from
// the library's own timer.
BENCHMARK(exportFormat)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(exportReportSheet)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

int main(int argc, char **argv)
{
    // Set before the QGuiApplication is built, so the GUI application can start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
