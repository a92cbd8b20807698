// Rendering a report to PDF against the number N of rows of its table: 表三甲 (the shipped
// template) of a single project with N quota items, from reading the rows to the written file
// (Initialize, binding, pages, drawing, the PDF's text maps).

#include "reports/report.h"
#include "reports/report_list.h"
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

const QString kProject = u"010101"_s;

// A project file with n quota items in table three and the rows of bgset.
QString makeProject(const QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(u"bench%1.qvgc"_s.arg(n));
    store::Database db(store::FileKind::Project);
    if (!db.create(path))
        return QString();
    store::Transaction t(db);
    db.run(
        u"INSERT INTO bgset (数据表, 报表标题, 表格编号) VALUES ('B3J', '建筑安装工程量预算表（表三）甲', '表三甲')"_s);
    for (int i = 1; i <= n; ++i)
        db.run(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, 单位技工, 单位普工, 结算技工, "
               "结算普工, sort, subsort) VALUES (?, ?, ?, '百米', ?, 0.7, 0.3, ?, ?, ?, 1)"_s,
               {kProject, u"TXL%1-%2"_s.arg(1 + i % 7).arg(i % 1000, 3, 10, QChar(u'0')),
                u"直埋光(电)缆工程施工测量 第%1项"_s.arg(i), i * 0.5, i * 0.35, i * 0.15, i});
    db.run(u"INSERT INTO b3j (项目编号, 项目名称, 结算技工, 结算普工, subsort) VALUES (?, '总计', 1, 1, 4)"_s,
           {kProject});
    if (!t.commit())
        return QString();
    return path;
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
