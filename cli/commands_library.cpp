// The library command: the supplements of the program folder's library listed, or those of
// another library file imported, for moving them between machines.

#include "cli/cli.h"
#include "library/quota_workbook_import.h"
#include "library/supplements.h"
#include "store/database.h"

#include <QFileInfo>

#include <optional>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// The program folder's library, opened for writing; false (and said why) when it is not there.
bool openLibrary(Context &ctx, store::Database &library)
{
    // The path comes from the program folder in the context, so it always names that folder's
    // library and never a file given on the command line.
    const QString path = ctx.folder().libraryPath();
    // The existence check comes before the open, so a missing library is reported with the
    // init-home hint instead of as a failed open.
    if (!QFileInfo::exists(path)) {
        ctx.err << "no library at " << path << " (run init-home first)" << Qt::endl;
        return false;
    }
    // Opened with the database's default mode, unlike the read-only opens in the price and online
    // commands; any open failure is printed with its error text.
    if (const Result<void> opened = library.open(path); !opened) {
        ctx.err << "the library cannot be opened: " << opened.error() << Qt::endl;
        return false;
    }
    return true;
}

// Lists three sections in order: quotas, materials and machines. Each starts with a count line
// followed by one tab-separated, indented line per entry. Returns 1 when the library cannot be
// opened and 0 otherwise.
int listSupplements(Context &ctx)
{
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    const library::SupplementList list = library::listSupplements(library);
    ctx.out << "quotas: " << list.quotas.size() << '\n';
    // A quota line also carries its counts of materials and machines, which the material and
    // machine lines do not have.
    for (const library::Supplement &q : list.quotas) {
        ctx.out << "  " << q.number << '\t' << q.name << '\t' << q.unit << "\tmaterials "
                << q.materials << ", machines " << q.machines << '\n';
    }
    ctx.out << "materials: " << list.materials.size() << '\n';
    for (const library::Supplement &m : list.materials)
        ctx.out << "  " << m.number << '\t' << m.name << '\t' << m.sizeAndType << '\t' << m.unit
                << '\n';
    ctx.out << "machines: " << list.machines.size() << '\n';
    for (const library::Supplement &m : list.machines)
        ctx.out << "  " << m.number << '\t' << m.name << '\t' << m.unit << '\n';
    // Rows end with '\n' rather than Qt::endl, so nothing reaches the output until this single
    // flush at the end.
    ctx.out.flush();
    return 0;
}

// Exit codes: 2 for bad input (missing source, the library itself, or an Input-kind import error),
// 1 when the library cannot be opened or the import fails in any other way, 0 with the three
// counts.
int importSupplements(Context &ctx, const QString &source)
{
    // Checked before the library is opened, so a missing source returns 2 even on a machine that
    // has no library.
    if (!QFileInfo(source).isFile()) {
        ctx.err << "file not found: " << source << Qt::endl;
        return 2;
    }
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    // Both files are known to exist at this point, so canonicalFilePath is not empty. It resolves
    // relative parts and links, so "./lib.qvde" and its absolute path compare equal and the
    // self-import is refused.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(library.path()).canonicalFilePath()) {
        ctx.err << "the file is the program folder's library itself" << Qt::endl;
        return 2;
    }
    const Result<library::ImportCount> imported = library::importSupplements(library, source);
    if (!imported) {
        ctx.err << imported.error() << Qt::endl;
        // An Input-kind error returns 2 and any other kind returns 1; importQuotas maps errors the
        // same way.
        return imported.errorKind() == ErrorKind::Input ? 2 : 1;
    }
    ctx.out << "imported: " << imported->quotas << " quotas, " << imported->materials
            << " materials, " << imported->machines << " machines" << Qt::endl;
    return 0;
}

// The preview or report of a workbook import: each row with what it does, then the counts.
void printImport(Context &ctx, const library::QuotaImportPreview &preview)
{
    // Each row is printed as: sheet word, source line, quota, then the number (material and
    // machine rows) or the name (quota rows), the action name, and the reason only when it is not
    // empty.
    for (const library::ImportRow &row : preview.rows) {
        // Any sheet that is not Quotas or Materials is printed as "machine".
        const char *sheet = row.sheet == library::ImportSheet::Quotas      ? "quota"
                            : row.sheet == library::ImportSheet::Materials ? "material"
                                                                           : "machine";
        ctx.out << sheet << ' ' << row.line << '\t' << row.quota;
        if (row.sheet != library::ImportSheet::Quotas)
            ctx.out << '\t' << row.number;
        else
            ctx.out << '\t' << row.name;
        ctx.out << '\t' << library::rowActionName(row.action);
        if (!row.reason.isEmpty())
            ctx.out << '\t' << row.reason;
        ctx.out << '\n';
    }
    // Qt::endl flushes the row lines together with the count text.
    ctx.out << library::importReportText(preview) << Qt::endl;
}

// library import-quotas FILE.xlsx [--quotas SHEET] [--materials SHEET] [--machines SHEET]
// [--dry-run]
int importQuotas(Context &ctx, const QStringList &args)
{
    QString file;
    bool dryRun = false;
    std::optional<QString> quotas, materials, machines;
    // Starts at 1 because libraryCommand passes the whole list, and args.first() is
    // "import-quotas" itself.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--dry-run"_s) {
            dryRun = true;
        } else if ((a == u"--quotas"_s || a == u"--materials"_s || a == u"--machines"_s)
                   && i + 1 < args.size()) {
            const QString sheet = args.at(++i);
            (a == u"--quotas"_s ? quotas : a == u"--materials"_s ? materials : machines) = sheet;
        } else if (file.isEmpty() && !a.startsWith(u"--"_s)) {
            file = a;
        } else {
            ctx.err << "unknown argument: " << a << Qt::endl;
            return 2;
        }
    }
    // An empty name means no file was given; the message then prints the empty name.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ctx.err << "file not found: " << file << Qt::endl;
        return 2;
    }
    // The workbook is read before the library is opened, so an unreadable workbook returns 2
    // whether or not a library exists.
    const Result<Workbook> book = library::readImportWorkbook(file);
    if (!book) {
        ctx.err << book.error() << Qt::endl;
        return 2;
    }
    // The suggested setup comes from the workbook; each sheet option replaces only its own sheet
    // and leaves the others as suggested.
    library::QuotaImportSetup setup = library::suggestedSetup(*book);
    if (quotas)
        setup.quotaSheet = *quotas;
    if (materials)
        setup.materialSheet = *materials;
    if (machines)
        setup.machineSheet = *machines;
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    // A dry run previews and an apply stores; both return the same preview type, so printImport
    // prints either one.
    const Result<library::QuotaImportPreview> done = dryRun
                                                         ? library::previewQuotaImport(library,
                                                                                       *book, setup)
                                                         : library::applyQuotaImport(library, *book,
                                                                                     setup);
    if (!done) {
        ctx.err << done.error() << Qt::endl;
        return done.errorKind() == ErrorKind::Input ? 2 : 1;
    }
    printImport(ctx, *done);
    if (dryRun)
        ctx.out << "dry run: nothing was stored" << Qt::endl;
    return 0;
}

// library list-supplements
// library import-supplements FILE.qvde
// library import-quotas FILE.xlsx [options]
int libraryCommand(Context &ctx, const QStringList &args)
{
    // Matched on the first word alone because import-quotas takes a variable number of options;
    // the other two subcommands need exact argument counts.
    if (!args.isEmpty() && args.first() == u"import-quotas"_s)
        return importQuotas(ctx, args);
    if (args.size() == 1 && args.first() == u"list-supplements"_s)
        return listSupplements(ctx);
    if (args.size() == 2 && args.first() == u"import-supplements"_s)
        return importSupplements(ctx, args.at(1));
    // Any other shape of arguments returns 2 without printing a message.
    return 2;
}

} // namespace

void addLibraryCommands(QList<Command> &commands)
{
    commands << Command{u"library"_s,
                        u"(list-supplements | import-supplements FILE.qvde | import-quotas FILE.xlsx "
                        "[--quotas SHEET] [--materials SHEET] [--machines SHEET] [--dry-run])"_s,
                        u"list the library's supplementary quotas, materials and machines, import "
                        "those of another library file, or import quotas from a workbook"_s,
                        libraryCommand};
}

} // namespace telvanta::cli
