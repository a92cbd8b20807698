// The commands that read outside files.

#include "cli/cli.h"
#include "import/table_source.h"

#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

// ---- sources: the sheets or tables of an outside file and their first rows ----

namespace {

constexpr int SourcePreviewRows = 5;

int sourcesCommand(Context &ctx, const QStringList &args)
{
    if (args.size() != 1) {
        ctx.err << "usage: telvanta-cli sources SOURCE" << Qt::endl;
        return 2;
    }
    const QString &path = args.first();
    if (!QFileInfo(path).isFile()) {
        ctx.err << "file not found: " << path << Qt::endl;
        return 2;
    }
    const auto names = imports::sourceTables(path);
    if (!names) {
        ctx.err << names.error() << Qt::endl;
        return names.errorKind() == ErrorKind::Input ? 2 : 1;
    }
    for (const QString &name : *names) {
        const auto table = imports::readSourceTable(path, name);
        if (!table) {
            ctx.err << table.error() << Qt::endl;
            return table.errorKind() == ErrorKind::Input ? 2 : 1;
        }
        ctx.out << name << " (" << table->rows.size() << " rows)\n";
        ctx.out << "  " << table->columns.join(u'\t') << '\n';
        for (qsizetype r = 0; r < table->rows.size() && r < SourcePreviewRows; ++r)
            ctx.out << "  " << table->rows[r].join(u'\t') << '\n';
    }
    ctx.out.flush();
    return 0;
}

} // namespace

void addSourceCommands(QList<Command> &commands)
{
    commands << Command{u"sources"_s, u"SOURCE"_s,
                        u"list the sheets or tables of a workbook (.xlsx, .xls) or database "
                        "(.dbf, .db, .mdb) and the first rows of each"_s,
                        sourcesCommand};
}

// ---- end of sources ----

} // namespace telvanta::cli
