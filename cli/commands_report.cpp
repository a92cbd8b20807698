// Commands of the reports: report (render reports of a single project, or of the construction
// project, to PDF and to a workbook) and build-report (check a report template's text source
// and write the shipped ".qvbb" file).

#include "app/branding.h"
#include "cli/cli.h"
#include "document/project_tree.h"
#include "reports/export_format.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/report_sheet.h"
#include "reports/spreadsheet_export.h"
#include "reports/workbook_writer.h"
#include "store/database.h"

#include <QFile>
#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// Exit codes are 0 when all went well, 1 when a file could not be opened, generated or written,
// and 2 for a usage error, which main answers by printing this command's usage.
int report(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    const QString pdf = takeOption(args, u"--pdf"_s);
    const QString xlsx = takeOption(args, u"--xlsx"_s);
    const bool list = takeFlag(args, u"--list"_s);
    const bool all = takeFlag(args, u"--all"_s);
    if (args.isEmpty() || !isProjectNumber(ctx, project))
        return 2;
    const QString file = args.takeFirst();
    // Unless --list is given, at least one of --pdf and --xlsx is needed, and exactly one of --all
    // and report names: all == !args.isEmpty() is true both for --all with names and for neither.
    // For example, "--all" alone gives true == false, which passes.
    if (!list && ((pdf.isEmpty() && xlsx.isEmpty()) || (all == !args.isEmpty())))
        return 2;
    // Reading does not change the file: it is opened read-only, without a working copy.
    store::Database db(store::FileKind::Project);
    if (Result<void> r = db.open(file, store::Database::OpenMode::ReadOnly); !r) {
        ctx.err << "无法正常打开工程文件!" << Qt::endl;
        return 1;
    }
    // The construction project prints its own reports; a single project the others. The
    // construction project's reports take the project variables of its first single project.
    const bool construction = !project.isEmpty() && project == reports::constructionProject(db);
    QString variables = project;
    if (construction) {
        // A file without single projects gives an empty string here, because value(0) returns a
        // default QString.
        variables = reports::singleProjects(db).value(0);
    } else if (document::singleProjectName(db, project).isEmpty()) {
        ctx.err << "no single project numbered " << project << Qt::endl;
        return 2;
    }
    const QList<reports::ReportEntry> entries = reports::reportEntries(db);
    if (list) {
        // Each entry is indented 2 × (level − 1) spaces, so a level-3 entry gets 4. Folders end in
        // "/" and construction reports are marked. The listing shows every entry, whichever
        // project was named.
        for (const reports::ReportEntry &e : entries)
            ctx.out << QString(2 * (e.level() - 1), u' ') << e.name
                    << (e.folder         ? u"/"_s
                        : e.construction ? u" (建设项目)"_s
                                         : QString())
                    << '\n';
        return 0;
    }
    QStringList names;
    // --all takes every non-folder entry that belongs to the same side (construction or single
    // project) as the number given.
    if (all) {
        for (const reports::ReportEntry &e : entries)
            if (!e.folder && e.construction == construction)
                names << e.name;
    } else {
        names = args;
        for (const QString &name : names) {
            const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                            [&](const reports::ReportEntry &e) {
                                                return e.name == name;
                                            });
            // Only a name that exists but belongs to the other side is rejected here. A name that
            // is not in the list goes on to loadEntry below.
            if (entry != entries.cend() && entry->construction != construction) {
                if (construction)
                    ctx.err << name << ": not a report of the construction project" << Qt::endl;
                else
                    ctx.err << name
                            << ": a report of the construction project; name it with --project "
                            << reports::constructionProject(db) << Qt::endl;
                return 2;
            }
        }
    }
    // A library that fails to open is only reported. Rendering still goes on, with the same object
    // passed to bindReport.
    store::Database library(store::FileKind::Library);
    if (Result<void> r = library.open(ctx.folder().libraryPath(),
                                      store::Database::OpenMode::ReadOnly);
        !r)
        ctx.err << "library: " << r.error() << Qt::endl;

    const QString unitName = app::readBranding(ctx.folder()).unitName;
    QList<reports::ReportDocument> docs;
    QStringList printed;
    for (const QString &name : names) {
        reports::Report r;
        // A report that cannot be loaded ends the command with 2 before anything is written. All
        // writing happens after this loop, so one failure leaves no partial output.
        if (Result<void> loaded = reports::loadEntry(r, db, ctx.folder(), name, project); !loaded) {
            ctx.err << loaded.error() << Qt::endl;
            return 2;
        }
        // Construction reports are bound with the first single project's variables and then also
        // get the project file and the construction number as their data source.
        reports::bindReport(r, db, &library, variables, unitName);
        if (construction)
            r.setDataSource(&db, project);
        Result<reports::ReportDocument> doc = r.generate();
        if (!doc) {
            ctx.err << name << ": " << doc.error() << Qt::endl;
            return 1;
        }
        // Of all reports, a table without rows prints no page.
        if (all && doc->layout.hasGrid() && doc->rows.isEmpty()) {
            ctx.err << "skipped " << name << ": no rows" << Qt::endl;
            continue;
        }
        // docs and printed are appended together, so printed.at(i) names docs.at(i). The workbook
        // sheets below rely on this.
        docs << *doc;
        printed << name;
    }
    // This is reached when --all skipped every report, or when no entry matched the side that was
    // asked for.
    if (docs.isEmpty()) {
        ctx.err << "nothing to write: every report is empty" << Qt::endl;
        return 1;
    }
    if (!pdf.isEmpty()) {
        // The third argument is the project file's name without its last suffix, so
        // "/x/plan.v2.gcz" gives "plan.v2".
        if (Result<void> written = reports::writePdf(docs, pdf, QFileInfo(file).completeBaseName());
            !written) {
            ctx.err << written.error() << Qt::endl;
            return 1;
        }
        int pages = 0;
        for (const reports::ReportDocument &doc : docs)
            pages += doc.pageCount();
        ctx.out << "wrote " << pdf << " (" << pages << " pages)" << Qt::endl;
    }
    // A PDF that was already written stays on disk even if the workbook fails afterwards and the
    // command returns 1.
    if (!xlsx.isEmpty()) {
        Workbook book;
        for (int i = 0; i < docs.size(); ++i) {
            // Each sheet starts from the parameters of its document's first page. A document
            // without pages gives an empty hash. 页号 and 页数 are set to the sheet's 1-based position
            // and to the number of sheets, so with 3 reports the second sheet gets 2 and 3.
            QHash<QString, QString> parameters = docs.at(i).pages.value(0).parameters;
            parameters[u"页号"_s] = QString::number(i + 1);
            parameters[u"页数"_s] = QString::number(docs.size());
            book.sheets << reports::reportSheet(docs.at(i), printed.at(i), parameters);
        }
        if (Result<void> written = reports::writeWorkbook(book, xlsx); !written) {
            ctx.err << written.error() << Qt::endl;
            return 1;
        }
        ctx.out << "wrote " << xlsx << " (" << book.sheets.size() << " sheets)" << Qt::endl;
    }
    return 0;
}

// This needs exactly SRC and OUT. Loading the template is the check, so OUT is written only when
// the source loads.
int buildReport(Context &ctx, const QStringList &args)
{
    if (args.size() != 2)
        return 2;
    Result<reports::ReportTemplate> t = reports::ReportTemplate::load(args.at(0));
    if (!t) {
        ctx.err << args.at(0) << ": " << t.error() << Qt::endl;
        return 1;
    }
    if (Result<void> saved = t->save(args.at(1)); !saved) {
        ctx.err << saved.error() << Qt::endl;
        return 1;
    }
    return 0;
}

// export-xlsx: the spreadsheet export of the formats in 导出格式 for one single project.
int exportXlsx(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    const QString out = takeOption(args, u"--out"_s);
    const bool list = takeFlag(args, u"--list"_s);
    const bool all = takeFlag(args, u"--all"_s);
    if (args.isEmpty())
        return 2;
    const QString file = args.takeFirst();
    const QString folder = ctx.folder().path(u"导出格式"_s);
    // The format list is read before the --list check, so both modes use the same names.
    const QStringList formats = reports::exportFormats(folder);
    if (list) {
        // --list takes no format names and no --all.
        if (!args.isEmpty() || all)
            return 2;
        if (!QFileInfo(folder).isDir()) {
            ctx.err << "找不到导出格式文件夹 " << folder << Qt::endl;
            return 1;
        }
        for (const QString &name : formats)
            ctx.out << (reports::tickedByDefault(name) ? "[x] "_L1 : "[ ] "_L1) << name << '\n';
        return 0;
    }
    // Writing needs a project number, --out, and exactly one of --all and format names. The last
    // test works the same way as in report.
    if (!isProjectNumber(ctx, project) || out.isEmpty() || all == !args.isEmpty())
        return 2;
    store::Database db(store::FileKind::Project);
    if (Result<void> r = db.open(file, store::Database::OpenMode::ReadOnly); !r) {
        ctx.err << "无法正常打开工程文件!" << Qt::endl;
        return 1;
    }
    if (document::singleProjectName(db, project).isEmpty()) {
        ctx.err << "no single project numbered " << project << Qt::endl;
        return 2;
    }
    store::Database library(store::FileKind::Library);
    if (Result<void> r = library.open(ctx.folder().libraryPath(),
                                      store::Database::OpenMode::ReadOnly);
        !r)
        ctx.err << "library: " << r.error() << Qt::endl;
    // With --all every format found in the folder is filled; otherwise only the names that were
    // given.
    const Result<reports::ExportRun> run = reports::fillxls(db, &library, folder, project,
                                                            all ? formats : args, out,
                                                            app::readBranding(ctx.folder()).unitName);
    if (!run) {
        ctx.err << run.error() << Qt::endl;
        return 1;
    }
    // Per-format failures do not stop the workbook from being written. They are printed, and the
    // exit code becomes 3 instead of 0.
    for (const QString &failure : run->failures)
        ctx.err << failure << Qt::endl;
    ctx.out << "wrote " << out << " (" << run->sheets.size()
            << " sheets: " << run->sheets.join(u", "_s) << ")" << Qt::endl;
    return run->failures.isEmpty() ? 0 : 3;
}

// build-export-format: an export format's text description written as its workbook.
int buildExportFormat(Context &ctx, const QStringList &args)
{
    if (args.size() != 2)
        return 2;
    // The whole source is read into memory and parsed as one sheet. The workbook written holds
    // only that sheet.
    QFile source(args.at(0));
    if (!source.open(QIODevice::ReadOnly)) {
        ctx.err << "cannot read " << args.at(0) << Qt::endl;
        return 1;
    }
    Result<Sheet> sheet = reports::exportFormatSheet(source.readAll());
    if (!sheet) {
        ctx.err << args.at(0) << ": " << sheet.error() << Qt::endl;
        return 1;
    }
    Workbook book;
    book.sheets << *sheet;
    if (Result<void> written = reports::writeWorkbook(book, args.at(1)); !written) {
        ctx.err << written.error() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

// Each command's usage string is what main prints for --help and after an exit code of 2.
void addReportCommands(QList<Command> &commands)
{
    commands
        << Command{u"report"_s,
                   u"FILE --project N (--list | NAME... | --all) [--pdf OUT.pdf] [--xlsx OUT.xlsx]"_s,
                   u"render reports of a single project (or, with the construction project's "
                   "number, its summary) to one PDF file and/or one workbook"_s,
                   report}
        << Command{u"build-report"_s, u"SRC OUT"_s,
                   u"check a report template's text source and write the .qvbb file"_s, buildReport}
        << Command{u"export-xlsx"_s,
                   u"FILE --project N (--list | FORMAT... | --all) --out OUT.xlsx"_s,
                   u"fill the export formats of 导出格式 with a single project's rows into one workbook "
                   "(exit 3 when some formats failed)"_s,
                   exportXlsx}
        << Command{u"build-export-format"_s, u"SRC OUT"_s,
                   u"write an export format's workbook from its text description"_s,
                   buildExportFormat};
}

} // namespace telvanta::cli
