// Importing an edition's quota list from a workbook: N quotas, each with two materials and one
// machine, read from the .xlsx, previewed and stored in one transaction into a library that
// holds the chapters and the material and machine lists.

#include "base/workbook.h"
#include "library/quota_workbook_import.h"
#include "reports/workbook_writer.h"
#include "store/data_files.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// An empty library with one chapter, 200 materials and 20 machines.
QString makeLibrary(const QTemporaryDir &dir)
{
    // The library is built inside the temporary directory. Any failing step returns an empty
    // string, which importQuotas catches with base.isEmpty() before timing anything.
    const QString path = dir.filePath(u"base.qvde"_s);
    if (!store::createEmptyFile(store::FileKind::Library, path))
        return QString();
    store::Database db(store::FileKind::Library);
    if (!db.open(path))
        return QString();
    store::Transaction t(db);
    // The only chapter, TXL1, is the one every quota row of makeBook names in its 章节 column.
    db.run(
        u"INSERT INTO desyb (内容, parent, 章号, 起始定额编号) VALUES ('第一章', 2, 'TXL1', 'TXL1-001')"_s);
    // The codes run M0 to M199. makeBook only picks codes by (i + k) % 200, so every material it
    // names is one of these rows.
    for (int i = 0; i < 200; ++i)
        db.run(u"INSERT INTO clk (材料编号, 材料名称, 单位, 单价, type, 标志) VALUES (?, ?, '米', 2, '2', 1)"_s,
               {u"M%1"_s.arg(i), u"材料%1"_s.arg(i)});
    // The codes run J0 to J19. makeBook picks them by i % 20, so every machine it names is one of
    // these rows.
    for (int i = 0; i < 20; ++i)
        db.run(u"INSERT INTO jxk (机械编号, 机械名称, 单位, 台班单价, 备注, 标志) VALUES (?, ?, '台班', 100, '机械费', 1)"_s,
               {u"J%1"_s.arg(i), u"机械%1"_s.arg(i)});
    if (!t.commit())
        return QString();
    return path;
}

// Row 0 of each sheet holds the headers and data starts at row 1. Quota i sits in row i of 定额 and
// row i of 机械, and its two materials sit in rows 2(i-1)+1 and 2(i-1)+2 of 材料. For example, i = 3
// fills material rows 5 and 6 with M3 and M4, at quantities 1 and 2.
Workbook makeBook(int n)
{
    Workbook book;
    Sheet quotas, materials, machines;
    quotas.name = u"定额"_s;
    materials.name = u"材料"_s;
    machines.name = u"机械"_s;
    const QStringList qh{u"编号"_s, u"名称"_s, u"单位"_s, u"技工工日"_s, u"普工工日"_s, u"章节"_s};
    const QStringList mh{u"定额编号"_s, u"材料编号"_s, u"数量"_s};
    const QStringList jh{u"定额编号"_s, u"机械编号"_s, u"数量"_s};
    for (int c = 0; c < qh.size(); ++c)
        quotas.setValue(0, c, qh.at(c));
    for (int c = 0; c < mh.size(); ++c)
        materials.setValue(0, c, mh.at(c));
    for (int c = 0; c < jh.size(); ++c)
        machines.setValue(0, c, jh.at(c));
    for (int i = 1; i <= n; ++i) {
        // The number is zero-padded to five digits, e.g. i = 42 gives BC-00042, so numbers sort in
        // row order up to 99999.
        const QString number = u"BC-%1"_s.arg(i, 5, 10, QChar(u'0'));
        quotas.setValue(i, 0, number);
        quotas.setValue(i, 1, u"补充子目%1"_s.arg(i));
        quotas.setValue(i, 2, u"个"_s);
        quotas.setValue(i, 3, 1.5);
        quotas.setValue(i, 4, 0.5);
        quotas.setValue(i, 5, u"TXL1"_s);
        for (int k = 0; k < 2; ++k) {
            const int r = 2 * (i - 1) + k + 1;
            materials.setValue(r, 0, number);
            materials.setValue(r, 1, u"M%1"_s.arg((i + k) % 200));
            materials.setValue(r, 2, 1.0 + k);
        }
        machines.setValue(i, 0, number);
        machines.setValue(i, 1, u"J%1"_s.arg(i % 20));
        machines.setValue(i, 2, 0.25);
    }
    book.sheets << quotas << materials << machines;
    return book;
}

void importQuotas(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString base = makeLibrary(dir);
    const QString xlsx = dir.filePath(u"quotas.xlsx"_s);
    if (base.isEmpty() || !reports::writeWorkbook(makeBook(n), xlsx)) {
        state.SkipWithError("no library or no workbook");
        return;
    }
    const QString path = dir.filePath(u"work.qvde"_s);
    // Each iteration starts from a new copy of the untouched library, so every import meets the
    // same starting state. The copy and the open run with timing paused.
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(base, path);
        store::Database library(store::FileKind::Library);
        if (!library.open(path)) {
            state.SkipWithError("cannot open the library");
            return;
        }
        state.ResumeTiming();
        // Only the reading of the workbook and the import itself fall inside the timed part.
        const Result<Workbook> book = library::readImportWorkbook(xlsx);
        if (!book) {
            state.SkipWithError("cannot read the workbook");
            return;
        }
        const Result<library::QuotaImportPreview>
            report = library::applyQuotaImport(library, *book, library::suggestedSetup(*book));
        // An import that adds any count other than n quotas ends the benchmark as an error rather
        // than being measured.
        if (!report || report->quotas.added != n) {
            state.SkipWithError("the import failed");
            return;
        }
        benchmark::DoNotOptimize(report->materials.added);
    }
    // Reports quotas per second, counting n quotas for each iteration.
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(importQuotas)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
