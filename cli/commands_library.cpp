// The library command: the supplements of the program folder's library listed, or those of
// another library file imported, for moving them between machines.

#include "cli/cli.h"
#include "library/supplements.h"
#include "store/database.h"

#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// The program folder's library, opened for writing; false (and said why) when it is not there.
bool openLibrary(Context &ctx, store::Database &library)
{
    const QString path = ctx.folder().libraryPath();
    if (!QFileInfo::exists(path)) {
        ctx.err << "no library at " << path << " (run init-home first)" << Qt::endl;
        return false;
    }
    if (const Result<void> opened = library.open(path); !opened) {
        ctx.err << "the library cannot be opened: " << opened.error() << Qt::endl;
        return false;
    }
    return true;
}

int listSupplements(Context &ctx)
{
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    const library::SupplementList list = library::listSupplements(library);
    ctx.out << "quotas: " << list.quotas.size() << '\n';
    for (const library::Supplement &q : list.quotas) {
        ctx.out << "  " << q.number << '\t' << q.name << '\t' << q.unit << "\tmaterials "
                << q.materials << ", machines " << q.machines << '\n';
    }
    ctx.out << "materials: " << list.materials.size() << '\n';
    for (const library::Supplement &m : list.materials)
        ctx.out << "  " << m.number << '\t' << m.name << '\t' << m.specification << '\t' << m.unit
                << '\n';
    ctx.out << "machines: " << list.machines.size() << '\n';
    for (const library::Supplement &m : list.machines)
        ctx.out << "  " << m.number << '\t' << m.name << '\t' << m.unit << '\n';
    ctx.out.flush();
    return 0;
}

int importSupplements(Context &ctx, const QString &source)
{
    if (!QFileInfo(source).isFile()) {
        ctx.err << "file not found: " << source << Qt::endl;
        return 2;
    }
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(library.path()).canonicalFilePath()) {
        ctx.err << "the file is the program folder's library itself" << Qt::endl;
        return 2;
    }
    const Result<library::ImportCount> imported = library::importSupplements(library, source);
    if (!imported) {
        ctx.err << imported.error() << Qt::endl;
        return imported.errorKind() == ErrorKind::Input ? 2 : 1;
    }
    ctx.out << "imported: " << imported->quotas << " quotas, " << imported->materials
            << " materials, " << imported->machines << " machines" << Qt::endl;
    return 0;
}

// library list-supplements
// library import-supplements FILE.qvde
int libraryCommand(Context &ctx, const QStringList &args)
{
    if (args.size() == 1 && args.first() == u"list-supplements"_s)
        return listSupplements(ctx);
    if (args.size() == 2 && args.first() == u"import-supplements"_s)
        return importSupplements(ctx, args.at(1));
    return 2;
}

} // namespace

void addLibraryCommands(QList<Command> &commands)
{
    commands << Command{u"library"_s, u"(list-supplements | import-supplements FILE.qvde)"_s,
                        u"list the library's supplementary quotas, materials and machines, or import "
                        "those of another library file"_s,
                        libraryCommand};
}

} // namespace telvanta::cli
