// Commands of the reports: report (render reports of a single project to PDF) and build-report
// (check a report template's text source and write the shipped ".qvbb" file).

#include "app/branding.h"
#include "cli/cli.h"
#include "document/project_tree.h"
#include "reports/report.h"
#include "reports/report_list.h"
#include "store/database.h"

#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

int report(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    const QString out = takeOption(args, u"--pdf"_s);
    const bool list = takeFlag(args, u"--list"_s);
    const bool all = takeFlag(args, u"--all"_s);
    if (args.isEmpty() || !isProjectNumber(ctx, project))
        return 2;
    const QString file = args.takeFirst();
    if (!list && (out.isEmpty() || (all == !args.isEmpty())))
        return 2;
    // Reading does not change the file: it is opened read-only, without a working copy.
    store::Database db(store::FileKind::Project);
    if (Result<void> r = db.open(file, store::Database::OpenMode::ReadOnly); !r) {
        ctx.err << "无法正常打开工程文件!" << Qt::endl;
        return 1;
    }
    if (document::singleProjectName(db, project).isEmpty()) {
        ctx.err << "no single project numbered " << project << Qt::endl;
        return 2;
    }
    const QList<reports::ReportEntry> entries = reports::reportEntries(db);
    if (list) {
        for (const reports::ReportEntry &e : entries)
            ctx.out << QString(2 * (e.level() - 1), u' ') << e.name
                    << (e.folder ? u"/"_s : QString()) << '\n';
        return 0;
    }
    QStringList names;
    if (all) {
        for (const reports::ReportEntry &e : entries)
            if (!e.folder)
                names << e.name;
    } else {
        names = args;
    }
    store::Database library(store::FileKind::Library);
    if (Result<void> r = library.open(ctx.folder().libraryPath(), store::Database::OpenMode::ReadOnly); !r)
        ctx.err << "library: " << r.error() << Qt::endl;

    const QString unitName = app::readBranding(ctx.folder()).unitName;
    QList<reports::ReportDocument> docs;
    for (const QString &name : names) {
        reports::Report r;
        if (Result<void> loaded = reports::loadEntry(r, db, ctx.folder(), name, project); !loaded) {
            ctx.err << loaded.error() << Qt::endl;
            return 2;
        }
        reports::bindReport(r, db, &library, project, unitName);
        Result<reports::ReportDocument> doc = r.generate();
        if (!doc) {
            ctx.err << name << ": " << doc.error() << Qt::endl;
            return 1;
        }
        docs << *doc;
    }
    if (Result<void> written = reports::writePdf(docs, out, QFileInfo(file).completeBaseName()); !written) {
        ctx.err << written.error() << Qt::endl;
        return 1;
    }
    int pages = 0;
    for (const reports::ReportDocument &doc : docs)
        pages += doc.pageCount();
    ctx.out << "wrote " << out << " (" << pages << " pages)" << Qt::endl;
    return 0;
}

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

} // namespace

void addReportCommands(QList<Command> &commands)
{
    commands << Command{u"report"_s, u"FILE --project N (--list | NAME... | --all) --pdf OUT"_s,
                        u"render reports of a single project to one PDF file"_s, report}
             << Command{u"build-report"_s, u"SRC OUT"_s,
                        u"check a report template's text source and write the .qvbb file"_s,
                        buildReport};
}

} // namespace telvanta::cli
