// Commands of the program folder, the data files and the shared routines.

#include "app/startup.h"
#include "document/user_settings.h"
#include "base/money_words.h"
#include "cli/cli.h"
#include "library/formula_pictures.h"
#include "library/quota_sources.h"
#include "store/data_files.h"
#include "store/database.h"
#include "store/process_state.h"

#include <QDir>
#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// Prints the built-in version and always exits 0.
int version(Context &ctx, const QStringList &)
{
    ctx.out << "telvanta " << TELVANTA_VERSION << Qt::endl;
    return 0;
}

// Creates and fills the program folder, then prints what the program sees at start-up.
int initHome(Context &ctx, const QStringList &)
{
    // The folder comes from --home when it is given, as ctx.folder() resolves it.
    const store::ProgramFolder folder = ctx.folder();
    // On success ensure() returns the files it installed, and each one is listed. On failure the
    // command stops with exit 1 before any state is read.
    Result<QStringList> installed = folder.ensure();
    if (!installed) {
        ctx.err << installed.error() << Qt::endl;
        return 1;
    }
    ctx.out << "program folder: " << folder.root() << '\n'
            << "share directory: " << store::ProgramFolder::shareDirectory() << '\n'
            << "installed files: " << installed->size() << '\n';
    for (const QString &f : *installed)
        ctx.out << "  " << f << '\n';

    store::ProcessState state(folder);
    // Whether the library opened decides if its row counts and units are printed below.
    const bool libraryOpen = app::loadMain(state);
    const document::UserSettings settings = document::loadSettings(state);
    ctx.out << "library: " << folder.libraryPath() << (libraryOpen ? " (open)" : " (missing)")
            << '\n';
    if (libraryOpen) {
        // Counts the rows of the library tables dek, clk, jxk and feilv, printed as quota items,
        // materials, machines and instruments, and fee rates.
        const auto count = [&](const QString &table) { return state.libconn.rowCount(table); };
        ctx.out << "library edition: \"" << store::editionText(state.libedition) << "\"\n"
                << "quota items: " << count(u"dek"_s) << ", materials: " << count(u"clk"_s)
                << ", machines and instruments: " << count(u"jxk"_s)
                << ", fee rates: " << count(u"feilv"_s) << '\n'
                << "units: " << state.unitlist << '\n';
    }
    ctx.out << "settings: " << folder.settingsPath() << (settings.loaded ? " (read)" : " (missing)")
            << '\n'
            << "template: " << folder.templatePath()
            << (QFileInfo::exists(folder.templatePath()) ? " (present)" : " (missing)") << '\n';
    // Lists only the plain files that match *.qvgc at the top level of the projects folder.
    const QStringList projects = QDir(folder.projectsFolder()).entryList({u"*.qvgc"_s}, QDir::Files);
    ctx.out << "project files in 我的工程: " << projects.size() << '\n';
    for (const QString &p : projects)
        ctx.out << "  " << p << '\n';
    // The earlier lines end in '\n' rather than Qt::endl, so the stream is flushed once here.
    ctx.out.flush();
    return 0;
}

int dxjeCommand(Context &ctx, const QStringList &args)
{
    // A wrong argument count returns 2 without printing anything here.
    if (args.size() != 1)
        return 2;
    bool ok = false;
    const double amount = args.first().toDouble(&ok);
    if (!ok) {
        ctx.err << "not a number: " << args.first() << Qt::endl;
        return 2;
    }
    ctx.out << dxje(amount) << Qt::endl;
    return 0;
}

// Shared by the build-* commands, which take SRC and OUT. The result is 2 for the wrong number of
// arguments, 1 with the error when the build fails, and 0 after printing the row count.
int build(Context &ctx, const QStringList &args, store::FileKind kind)
{
    if (args.size() != 2)
        return 2;
    Result<int> rows = store::buildFromText(kind, args.at(0), args.at(1));
    if (!rows) {
        ctx.err << rows.error() << Qt::endl;
        return 1;
    }
    ctx.out << args.at(1) << ": " << *rows << " rows" << Qt::endl;
    return 0;
}

int buildTemplate(Context &ctx, const QStringList &args)
{
    return build(ctx, args, store::FileKind::Project);
}

// The library, then the pictures of its graphic formulas drawn from their shape descriptions and
// the provenance of its quotas taken from the notes of the quota table.
int buildLibrary(Context &ctx, const QStringList &args)
{
    // The later steps run only after the library file has been built, so they always work on the
    // freshly built OUT.
    if (const int rc = build(ctx, args, store::FileKind::Library); rc != 0)
        return rc;
    // OUT is opened again so that the pictures and the quota sources can be written into it.
    store::Database db(store::FileKind::Library);
    if (Result<void> r = db.open(args.at(1)); !r) {
        ctx.err << r.error() << Qt::endl;
        return 1;
    }
    // Both inputs are read from the SRC directory: gs.tsv for the pictures and dek.tsv for the
    // sources.
    Result<int> drawn = library::drawFormulaPictures(db, QDir(args.at(0)).filePath(u"gs.tsv"_s));
    if (!drawn) {
        ctx.err << drawn.error() << Qt::endl;
        return 1;
    }
    ctx.out << "formula pictures: " << *drawn << Qt::endl;
    // The quota sources are stored only once the pictures succeeded. A failure at either step
    // exits 1.
    Result<int> sources = library::storeQuotaSources(db, QDir(args.at(0)).filePath(u"dek.tsv"_s));
    if (!sources) {
        ctx.err << sources.error() << Qt::endl;
        return 1;
    }
    ctx.out << "quota sources: " << *sources << Qt::endl;
    return 0;
}

int buildSurveyFees(Context &ctx, const QStringList &args)
{
    return build(ctx, args, store::FileKind::SurveyFee);
}

int buildSettings(Context &ctx, const QStringList &args)
{
    return build(ctx, args, store::FileKind::Settings);
}

int createFile(Context &ctx, const QStringList &args)
{
    store::FileKind kind;
    // KIND must be a name that fileKindFromName knows. An unknown name or a wrong argument count
    // gives 2.
    if (args.size() != 2 || !store::fileKindFromName(args.at(0), &kind))
        return 2;
    if (Result<void> r = store::createEmptyFile(kind, args.at(1)); !r) {
        ctx.err << r.error() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

void addBaseCommands(QList<Command> &commands)
{
    // Commands that take no arguments have an empty usage string.
    commands << Command{u"version"_s, QString(), u"print the program version"_s, version}
             << Command{u"init-home"_s, QString(),
                        u"create and fill the program folder, then print its state"_s, initHome}
             << Command{u"dxje"_s, u"AMOUNT"_s, u"print an amount in Chinese capital money words"_s,
                        dxjeCommand}
             << Command{u"build-template"_s, u"SRC OUT"_s,
                        u"build the empty project template from text tables"_s, buildTemplate}
             << Command{u"build-library"_s, u"SRC OUT"_s,
                        u"build the library database from text tables"_s, buildLibrary}
             << Command{u"build-survey-fees"_s, u"SRC OUT"_s,
                        u"build the survey and design fee data from text tables"_s, buildSurveyFees}
             << Command{u"build-settings"_s, u"SRC OUT"_s,
                        u"build the settings file from text tables"_s, buildSettings}
             << Command{u"create-file"_s, u"KIND OUT"_s,
                        u"create an empty data file (project, library, settings, price, table, "
                        u"template-settings, survey-fee)"_s,
                        createFile};
}

} // namespace telvanta::cli
