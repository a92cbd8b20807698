// The work on a large project file that users wait for, against the number N of quota items of
// the single project worked on: 造价计算, entering one quota item, opening (working copy and
// loadfile) and saving, and the whole `telvanta-cli recalc` process; opening a file of the old
// format, whose quota contents are derived again.
//
// Each figure is also given as a ratio to a floor: one SQLite pass over the same file that reads
// every detail row joined with its quota row and writes one line per machine, material and total
// in one transaction. Work that grows like the floor grows linearly.

#include "document/engine_hooks.h"
#include "document/project_file.h"
#include "app/startup.h"
#include "base/prompt.h"
#include "base/scripted_prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "budget/cell_edits.h"
#include "budget/detail_edits.h"
#include "budget/edit_undo.h"
#include "budget/material_class.h"
#include "budget/recalculation.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/table_views.h"
#include "library/price_file.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// The wall time and this process's CPU time since it was made, in milliseconds. On a machine
// that other work shares, the CPU time is the steadier figure: the wall time also carries the
// disk's commit latency, which the other work makes larger.
class Clock
{
public:
    Clock()
        : m_cpu(cpuNow())
    {
        m_wall.start();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return cpuNow() - m_cpu; }

private:
    static double cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    QElapsedTimer m_wall;
    double m_cpu;
};

// The floor's wall and CPU time in milliseconds (CPU 0: not measured).
struct Floor
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The single project worked on; three more single projects hold a tenth of its items each.
const QString kProject = u"010101"_s;
const QStringList kOthers{u"010102"_s, u"010103"_s, u"010104"_s};

struct LibraryItems
{
    QStringList quotas;
    QList<QVariantList> materials; // 材料编号, 材料名称, 规格程式, 单位, 单价, 类别, 来源
    QList<QVariantList> machines; // 机械编号, 机械名称, 单位, 台班单价, 类别 (机械费/仪表费)
};

LibraryItems readLibrary(store::Database &lib)
{
    LibraryItems items;
    QSqlQuery q = lib.query(u"SELECT 编号 FROM dek ORDER BY id"_s);
    while (q.next())
        items.quotas << q.value(0).toString();
    q = lib.query(u"SELECT 材料编号, 材料名称, 规格程式, 单位, 单价, type FROM clk ORDER BY id"_s);
    while (q.next()) {
        const budget::MaterialClass cls = budget::materialClass(q.value(5).toString());
        if (!cls.type.isEmpty())
            items.materials.append(
                {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), cls.type, cls.source});
    }
    q = lib.query(u"SELECT 机械编号, 机械名称, 单位, 台班单价, 备注 FROM jxk ORDER BY id"_s);
    while (q.next())
        items.machines.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    return items;
}

// `count` quota items of single project `project`, each with three materials and two machines
// or instruments as its detail rows, in the project file `db`.
void addItems(store::Database &db, const LibraryItems &lib, const QString &project, int count,
              int seed)
{
    for (int n = 1; n <= count; ++n) {
        const int k = n + seed;
        const QString code = lib.quotas.at(k % lib.quotas.size());
        const double quantity = 1 + k % 7;
        const std::optional<qint64> id = db.insert(
            u"INSERT INTO b3j (项目编号, 序号, sort, 定额编号, 定额编号1, 项目名称, 单位, 数量, 单位技工, 单位普工, "
            "结算技工, 结算普工, 章号) VALUES (?, ?, ?, ?, ?, ?, '个', ?, ?, ?, ?, ?, ?)"_s,
            {project, QString::number(n), n, code, code, u"子目%1"_s.arg(n), quantity, 1.5, 0.5,
             quantity * 1.5, quantity * 0.5, code.section(u'-', 0, 0)});
        if (!id)
            std::abort();
        for (int m = 0; m < 3; ++m) {
            const QVariantList &mat = lib.materials.at((k * 3 + m) % lib.materials.size());
            db.run(u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 规格程式, 单位, 单价, 类别, 来源, 数量, 系数, 输出) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"_s,
                   QVariantList{*id, project} + mat + QVariantList{0.5 + m});
        }
        for (int m = 0; m < 2; ++m) {
            const QVariantList &mac = lib.machines.at((k * 2 + m) % lib.machines.size());
            db.run(u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 单位, 单价, 类别, 数量, 系数, 输出) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1)"_s,
                   QVariantList{*id, project} + mac + QVariantList{0.1 * (m + 1)});
        }
    }
}

// A program folder with the shipped library and one project file of N quota items in the
// single project worked on, made in a temporary directory and kept for every benchmark of that N.
class SyntheticProject
{
public:
    explicit SyntheticProject(int items)
        : folder(dir.filePath(u"home"_s))
    {
        if (!folder.ensure())
            std::abort();
        path = folder.projectsFolder() + u"/合成工程.qvgc"_s;
        state = std::make_unique<store::ProcessState>(folder);
        if (!app::loadMain(*state) || !shellcopy(folder.templatePath(), path))
            std::abort();
        const LibraryItems lib = readLibrary(state->libconn);
        store::Database db(store::FileKind::Project);
        if (!db.open(path))
            std::abort();
        store::Transaction tx(db);
        int index = 1;
        for (const QString &single : QStringList{kProject} + kOthers) {
            db.run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES (?, ?, ?)"_s,
                   {single, QString(u"单项工程"_s + single),
                    u"0101%1"_s.arg(index++, 2, 10, QChar(u'0'))});
        }
        addItems(db, lib, kProject, items, 0);
        for (int i = 0; i < kOthers.size(); ++i)
            addItems(db, lib, kOthers.at(i), std::max(1, items / 10), i + 1);
        // The floor writes its lines here.
        db.run(u"CREATE TABLE bench_floor (kind INTEGER, code TEXT, qty REAL, amount REAL)"_s);
        if (!tx.commit())
            std::abort();
        db.close();
        open();
        // Bring the single project up to date once, as a saved project would be.
        Progress quiet;
        if (!budget::recalculate(*doc, quiet) || !file->save())
            std::abort();
        floor = measureFloor();
    }

    void open()
    {
        doc = std::make_unique<budget::BudgetDocument>(*state, prompt);
        file = std::make_unique<document::ProjectFile>(*doc);
        document::connectEngine(*file);
        if (!file->opengcfile(path))
            std::abort();
        if (doc->curprojno != kProject) {
            doc->curprojno = kProject;
            if (!file->loadfile(QString()))
                std::abort();
        }
    }

    void close()
    {
        if (!file->close(document::CloseMode::Discard))
            std::abort();
    }

    // The floor on the open working copy: medians of five passes.
    Floor measureFloor()
    {
        store::Database &db = doc->projconn();
        std::vector<double> walls, cpus;
        for (int i = 0; i < 5; ++i) {
            const Clock clock;
            store::Transaction tx(db);
            db.run(u"DELETE FROM bench_floor"_s);
            db.run(u"INSERT INTO bench_floor SELECT hlb.输出, hlb.材料编号, b3j.数量 * hlb.数量 * hlb.系数, "
                   "b3j.数量 * hlb.数量 * hlb.系数 * hlb.单价 FROM b3j INNER JOIN hlb ON hlb.bh = b3j.id "
                   "WHERE b3j.项目编号=?"_s,
                   {kProject});
            db.run(
                u"INSERT INTO bench_floor SELECT 2, 'total', sum(qty), sum(amount) FROM bench_floor"_s);
            if (!tx.commit())
                std::abort();
            walls.push_back(clock.wallMs());
            cpus.push_back(clock.cpuMs());
        }
        std::sort(walls.begin(), walls.end());
        std::sort(cpus.begin(), cpus.end());
        return {walls.at(walls.size() / 2), cpus.at(cpus.size() / 2)};
    }

    QTemporaryDir dir;
    store::ProgramFolder folder;
    QString path;
    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<budget::BudgetDocument> doc;
    std::unique_ptr<document::ProjectFile> file;
    Floor floor;
};

// The synthetic projects, one per N, each made once. main() empties the list before the
// application goes: their connections must be closed while QtSql is still there.
std::map<int, std::unique_ptr<SyntheticProject>> &madeProjects()
{
    static std::map<int, std::unique_ptr<SyntheticProject>> made;
    return made;
}

SyntheticProject &project(int items)
{
    auto &p = madeProjects()[items];
    if (!p)
        p = std::make_unique<SyntheticProject>(items);
    return *p;
}

// Times each iteration's work by hand (what `before` and `after` do is not timed), so that the
// ratios to the floor can be given: of the wall times (x_floor) and of the CPU times
// (x_floor_cpu, when the floor's is known).
template<typename Work, typename Before = void (*)(), typename After = void (*)()>
void timed(
    benchmark::State &st, Floor floor, Work work, Before before = [] {}, After after = [] {})
{
    double wallMs = 0, cpuMs = 0;
    for (auto _ : st) {
        before();
        const Clock clock;
        work();
        const double ms = clock.wallMs();
        cpuMs += clock.cpuMs();
        wallMs += ms;
        st.SetIterationTime(ms / 1000);
        after();
    }
    const double n = double(st.iterations());
    st.counters["floor_ms"] = floor.wallMs;
    st.counters["x_floor"] = wallMs / n / floor.wallMs;
    if (floor.cpuMs > 0) {
        st.counters["floor_cpu_ms"] = floor.cpuMs;
        st.counters["x_floor_cpu"] = cpuMs / n / floor.cpuMs;
    }
}

void recalculation(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    Progress quiet;
    timed(st, p.floor, [&] {
        if (!budget::recalculate(*p.doc, quiet))
            st.SkipWithError("recalculation failed");
    });
}

void quotaEntry(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    budget::ScriptedQuantityDialog dialog;
    dialog.quantity = u"3"_s;
    p.doc->quantityDialog = &dialog;
    budget::GridPoint at;
    at.row = int(st.range(0)) / 2;
    QList<qint64> added;
    timed(st, p.floor, [&] {
        const Result<budget::AddResult> r = p.doc->addh(u"b3j"_s, u"TXL2-001"_s, 0, at);
        if (!r)
            st.SkipWithError("quota entry failed");
        else
            added << r->id;
    });
    // The project stays as it was for the other benchmarks.
    store::Database &db = p.doc->projconn();
    for (qint64 id : added) {
        if (!db.exec(u"DELETE FROM hlb WHERE bh=?"_s, {id})
            || !db.exec(u"DELETE FROM b3j WHERE id=?"_s, {id}))
            std::abort();
    }
    p.doc->quantityDialog = nullptr;
}

// A quota row half-way down table three (the generated rows cannot be edited).
qint64 middleQuotaRow(SyntheticProject &p, const budget::TableView &view)
{
    QList<qint64> ids;
    for (qint64 id : p.doc->displayOrder(u"b3j"_s)) {
        if (!budget::cellText(*p.doc, view, id, 1).isEmpty())
            ids << id;
    }
    return ids.at(ids.size() / 2);
}

// A grid edit of 数量 in the middle of table three: the cell, the row's labour days and jsb3.
void cellEdit(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    const budget::TableView view = budget::viewFor(budget::View::Quotas, store::Edition::Current);
    const qint64 id = middleQuotaRow(p, view);
    const QString before = budget::cellText(*p.doc, view, id, 4);
    int n = 0;
    timed(st, p.floor, [&] {
        // Another quantity each time (the same one again stores nothing).
        const double quantity = before.toDouble() + 1 + (n++ % 2);
        if (budget::editCell(*p.doc, view, id, 4, QString::number(quantity))
            != budget::EditResult::Stored)
            st.SkipWithError("edit failed");
    });
    std::ignore = budget::editCell(*p.doc, view, id, 4, before);
}

// Undo and redo of one cell edit, each on its own, as the budget window runs them: 数量 of a quota
// row half-way down table three (kind 0: CellEditCommand, editCell again with the text the cell
// held) and the quantity of one of that row's materials in the detail grid below (kind 1: a
// RowsCommand that keeps and puts back the row's detail rows). Kind 2 is the material edit kept
// as a row operation keeps the single project: every row of it, before and after. The
// iteration's time is the undo; redo_ms the redo after it and edit_ms the edit itself, means.
void undoRedoCellEdit(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    const bool detail = st.range(1) >= 1;
    const bool whole = st.range(1) == 2;
    const budget::TableView view = budget::viewFor(budget::View::Quotas, store::Edition::Current);
    const qint64 id = middleQuotaRow(p, view);
    const qint64 material
        = p.doc->projconn()
              .scalar(u"SELECT id FROM hlb WHERE bh=? AND 输出=0 ORDER BY id LIMIT 1"_s, {id})
              .toLongLong();
    const QString before = detail ? p.doc->projconn()
                                        .scalar(u"SELECT 数量 FROM hlb WHERE id=?"_s, {material})
                                        .toString()
                                  : budget::cellText(*p.doc, view, id, 4);
    QUndoStack stack;
    double editMs = 0, redoMs = 0;
    int n = 0;
    const auto ms = [](const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; };
    for (auto _ : st) {
        // Another quantity each time (the same one again stores nothing).
        const QString text = QString::number(before.toDouble() + 1 + (n++ % 2));
        QElapsedTimer t;
        t.start();
        if (detail) {
            stack.push(new budget::RowsCommand(
                *p.doc, u"修改子目主材"_s,
                [&] {
                    return budget::editDetail(*p.doc, budget::MaterialTab, material, 6, text)
                           == budget::EditResult::Stored;
                },
                {},
                whole ? QList<budget::RowsOf>{}
                      : budget::detailGridRows(*p.doc, budget::MaterialTab, id)));
        } else {
            stack.push(new budget::CellEditCommand(*p.doc, view, id, 4, text, {}));
        }
        editMs += ms(t);
        if (!stack.canUndo())
            st.SkipWithError("the edit left no step");
        t.restart();
        stack.undo();
        st.SetIterationTime(ms(t) / 1000);
        t.restart();
        stack.redo();
        redoMs += ms(t);
    }
    st.counters["edit_ms"] = editMs / double(st.iterations());
    st.counters["redo_ms"] = redoMs / double(st.iterations());
    st.counters["floor_ms"] = p.floor.wallMs;
    // The project as it was for the other benchmarks.
    while (stack.canUndo())
        stack.undo();
}

// Opening: the working copy made and the file loaded; the file is closed between iterations.
void openFile(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    p.close();
    timed(
        st, p.floor, [&] { p.open(); }, [] {}, [&] { p.close(); });
    p.open();
}

void saveFile(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    timed(st, p.floor, [&] {
        if (!p.file->save())
            st.SkipWithError("save failed");
    });
}

// The whole command, as a user runs it: start, working copy, open, 造价计算, save, close. Its
// floor adds one copy of the file to the floor of the pass. Peak memory of the process in MB.
void cliRecalc(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    p.close();
    const QString cli = QCoreApplication::applicationDirPath() + u"/../bin/telvanta-cli"_s;
    QElapsedTimer copyTimer;
    copyTimer.start();
    const QString copy = p.path + u".copy"_s;
    QFile::remove(copy);
    if (!QFile::copy(p.path, copy))
        std::abort();
    const double copyMs = double(copyTimer.nsecsElapsed()) / 1e6;
    QFile::remove(copy);
    timed(st, Floor{p.floor.wallMs + copyMs, 0}, [&] {
        QProcess run;
        run.start(cli,
                  {u"--home"_s, p.folder.root(), u"recalc"_s, p.path, u"--project"_s, kProject});
        if (!run.waitForFinished(600000) || run.exitCode() != 0)
            st.SkipWithError("telvanta-cli recalc failed");
    });
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    p.open();
    st.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

// Opening a file of format version 3: its quota contents are derived again for every row.
void openVersionThree(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    p.close();
    const QString old = p.path + u".v3"_s;
    QFile::remove(old);
    if (!QFile::copy(p.path, old))
        std::abort();
    {
        store::Database db(store::FileKind::Project);
        if (!db.open(old) || !db.exec(u"UPDATE xtxx SET nr='3' WHERE mc='版本'"_s))
            std::abort();
    }
    const QString current = p.path + u".current"_s;
    QFile::remove(current);
    if (!QFile::rename(p.path, current))
        std::abort();
    timed(
        st, p.floor, [&] { p.open(); },
        [&] {
            QFile::remove(p.path);
            QFile::copy(old, p.path);
        },
        [&] { p.close(); });
    QFile::remove(p.path);
    QFile::rename(current, p.path);
    QFile::remove(old);
    p.open();
}

// 采用信息价: a price file of 3 000 prices (every library material, the rest numbers the project
// does not use) written into the single project of N items, with table four and tables two, five
// and one recomputed. Each iteration alternates between two price levels, so every material of
// the project changes each time.
void applyPriceFile(benchmark::State &st)
{
    SyntheticProject &p = project(int(st.range(0)));
    const LibraryItems lib = readLibrary(p.state->libconn);
    std::array<QHash<QString, double>, 2> levels;
    for (int level = 0; level < 2; ++level) {
        for (const QVariantList &mat : lib.materials)
            levels[level].insert(mat.at(0).toString(), mat.at(4).toDouble() * (1.1 + 0.1 * level));
        for (int n = 0; levels[level].size() < 3000; ++n)
            levels[level].insert(u"BENCH-%1"_s.arg(n, 4, 10, QChar(u'0')), 10.0 + n % 50);
    }
    int level = 0;
    int changed = 0;
    timed(st, p.floor, [&] {
        const Result<int> applied = library::applyPrices(*p.doc, levels[level]);
        if (!applied)
            st.SkipWithError("applying the price file failed");
        else
            changed = applied.value();
        level = 1 - level;
    });
    st.counters["prices"] = double(levels[0].size());
    st.counters["changed"] = changed;
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int n : {100, 1000, 2000, 5000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(recalculation)->Apply(sizes)->Iterations(10);
BENCHMARK(quotaEntry)->Apply(sizes)->Iterations(20);
BENCHMARK(cellEdit)->Apply(sizes)->Iterations(20);
BENCHMARK(undoRedoCellEdit)
    ->ArgsProduct({{100, 1000, 2000, 5000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(openFile)->Apply(sizes)->Iterations(5);
BENCHMARK(applyPriceFile)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(saveFile)->Apply(sizes)->Iterations(5);
BENCHMARK(openVersionThree)->Apply(sizes)->Iterations(3);
BENCHMARK(cliRecalc)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    madeProjects().clear();
    return 0;
}
