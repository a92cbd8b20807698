// The commands that read outside files: their sheets and tables, and the import of a
// quantity or material list into a single project.

#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/recalculation.h"
#include "budget/table_one.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "import/data_import.h"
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

// --- import: rows of a sheet or table into 表三甲 or 表四 ---
namespace {

int refusedImport(Context &ctx, const QString &message)
{
    ctx.err << message << Qt::endl;
    return 1;
}

// The mapping row from "--map 编码=A,工程名称=B,…": each field names its column by the sheet's
// letter or the table's field name. Nothing (with a message) for a field the target does not
// have or a column the table does not have.
std::optional<QStringList> mappingRow(Context &ctx, imports::ImportTarget target,
                                      const imports::SourceTable &table, const QString &map)
{
    QStringList row(table.columns.size(), u"无"_s);
    // "无" leaves a column unused; it is no field to map.
    const Result<QHash<QString, int>>
        columns = imports::parseColumnMap(map, imports::targetFields(target).mid(1), table);
    if (!columns) {
        ctx.err << columns.error() << Qt::endl;
        return std::nullopt;
    }
    for (const QString &field : imports::targetFields(target))
        if (columns->contains(field))
            row[columns->value(field)] = field;
    return row;
}

// import PROJECT.qvgc --project N SOURCE [--sheet NAME] --into b3j|b4 --map F=COL,… [--clear]
// [--keep-unknown]
int importCommand(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    const QString sheet = takeOption(args, u"--sheet"_s);
    const QString into = takeOption(args, u"--into"_s);
    const QString map = takeOption(args, u"--map"_s);
    const bool clear = takeFlag(args, u"--clear"_s);
    const bool keepUnknown = takeFlag(args, u"--keep-unknown"_s);
    if (args.size() != 2 || map.isEmpty() || !isProjectNumber(ctx, project)
        || (into != u"b3j"_s && into != u"b4"_s))
        return 2;
    const imports::ImportTarget target = into == u"b3j"_s ? imports::ImportTarget::QuotaItems
                                                          : imports::ImportTarget::Materials;
    const QString source = args.at(1);
    QString name = sheet;
    if (name.isEmpty()) {
        const Result<QStringList> names = imports::sourceTables(source);
        if (!names)
            return refusedImport(ctx, names.error());
        if (names->isEmpty())
            return refusedImport(ctx, source + u" 中没有表"_s);
        name = names->first();
    }
    const Result<imports::SourceTable> table = imports::readSourceTable(source, name);
    if (!table)
        return refusedImport(ctx, table.error());
    const std::optional<QStringList> mapping = mappingRow(ctx, target, *table, map);
    if (!mapping)
        return 2;
    imports::ImportRequest request;
    request.target = target;
    request.mapping = *mapping;
    request.numberedOnly = !keepUnknown;
    request.clear = clear;
    if (const Result<void> ok = imports::checkMapping(target, request.mapping); !ok)
        return refusedImport(ctx, ok.error());

    ProjectSession session(ctx);
    if (!session.open(args.first()))
        return 1;
    if (!session.selectProject(project))
        return 2;
    const Result<imports::ImportOutcome> outcome = imports::importRows(session.doc, *table, request,
                                                                       ctx.prompt.progress());
    if (!outcome)
        return refusedImport(ctx, u"导入失败 (the file is unchanged): "_s + outcome.error());
    if (Result<void> done = budget::zjs(session.doc); !done)
        return refusedImport(ctx, u"造价计算失败 (the file is unchanged): "_s + done.error());
    const std::optional<double> total = budget::tableOneTotal(session.doc.projconn(), project);
    if (!session.saveAndClose())
        return 1;
    ctx.out << "imported " << outcome->imported << " rows" << Qt::endl;
    for (const imports::RowMark &mark : outcome->marks) {
        if (!mark.imported)
            ctx.out << "skipped row " << mark.row + 1 << ": " << mark.reason << Qt::endl;
    }
    ctx.out << "表一总计\t" << (total ? format(*total, 2) : u"-"_s) << Qt::endl;
    return 0;
}

} // namespace

void addImportCommands(QList<Command> &commands)
{
    commands << Command{u"import"_s,
                        u"PROJECT.qvgc --project N SOURCE [--sheet NAME] --into b3j|b4 "
                        "--map FIELD=COLUMN,… [--clear] [--keep-unknown]"_s,
                        u"import the rows of a workbook sheet or database table into 表三甲 or "
                        "表四 (导入外部数据)"_s,
                        importCommand};
}

} // namespace telvanta::cli
