// The price command: price files made, shown, copied and edited, and their prices written into a
// single project of a project file (采用信息价).

#include "base/rounding.h"
#include "budget/table_one.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "document/engine_hooks.h"
#include "import/price_import.h"
#include "import/table_source.h"
#include "library/price_file.h"
#include "store/database.h"

#include <QFile>
#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// Prints the message and returns 1, so a failing step can end its subcommand in one return
// statement.
int refused(Context &ctx, const QString &message)
{
    ctx.err << message << Qt::endl;
    return 1;
}

// Returns null after printing the open error; every caller then returns 1.
std::unique_ptr<library::PriceFile> openPriceFile(Context &ctx, const QString &path)
{
    Result<std::unique_ptr<library::PriceFile>> file = library::PriceFile::open(path);
    if (!file) {
        ctx.err << file.error() << Qt::endl;
        return nullptr;
    }
    // The unique_ptr is moved out of the Result because it cannot be copied.
    return std::move(file.value());
}

// The program folder's library, read only; false (and said why) when it is not there.
bool openLibrary(Context &ctx, store::Database &library)
{
    // Unlike the library command's helper of the same name, this one opens the library read-only,
    // because price commands only read library prices.
    const QString path = ctx.folder().libraryPath();
    if (!QFileInfo::exists(path)) {
        ctx.err << "没有找到定额库,请先安装定额库 (" << path << ")" << Qt::endl;
        return false;
    }
    if (const Result<void> opened = library.open(path, store::Database::OpenMode::ReadOnly);
        !opened) {
        ctx.err << "the library cannot be opened: " << opened.error() << Qt::endl;
        return false;
    }
    return true;
}

// price new OUT.qvjg [--basis TEXT]
int newFile(Context &ctx, QStringList args)
{
    // --basis is taken before the count check, so exactly the output path must be left.
    const QString basis = takeOption(args, u"--basis"_s);
    if (args.size() != 1)
        return 2;
    if (Result<void> made = library::PriceFile::createEmpty(args.first(), basis); !made)
        return refused(ctx, made.error());
    ctx.out << "created " << args.first() << Qt::endl;
    return 0;
}

// price show FILE.qvjg [--all]
int show(Context &ctx, QStringList args)
{
    // --all is passed to prices() and controls which rows come back.
    const bool all = takeFlag(args, u"--all"_s);
    if (args.size() != 1)
        return 2;
    const std::unique_ptr<library::PriceFile> file = openPriceFile(ctx, args.first());
    if (!file)
        return 1;
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    // The library is needed because each row shows the library's unit price beside the market
    // price.
    const Result<QList<library::PriceRow>> rows = file->prices(library, all);
    if (!rows)
        return refused(ctx, rows.error());
    ctx.out << "编制依据\t" << file->basis() << '\n';
    ctx.out << "材料编号\t材料名称\t规格程式\t单位\t定额单价\t市场单价\n";
    // Prices are formatted to two decimals, and a row whose market price differs from the
    // library's ends with a tab and "*".
    for (const library::PriceRow &row : rows.value())
        ctx.out << row.code << '\t' << row.name << '\t' << row.model << '\t' << row.unit << '\t'
                << format(row.libraryPrice, 2) << '\t' << format(row.marketPrice, 2)
                << (row.differs ? u"\t*"_s : QString()) << '\n';
    // Rows end with '\n', so a single flush writes them all.
    ctx.out.flush();
    return 0;
}

// price copy FILE.qvjg OUT.qvjg: keeps only the prices that differ from the library's.
int copy(Context &ctx, const QStringList &args)
{
    if (args.size() != 2)
        return 2;
    // The existence check comes before the source is opened, so an existing target without --yes
    // is refused at once.
    if (QFileInfo::exists(args.at(1)) && !ctx.yes)
        return refused(ctx, u"要创建的价格文件名称已存在！ (--yes replaces it)"_s);
    const std::unique_ptr<library::PriceFile> file = openPriceFile(ctx, args.first());
    if (!file)
        return 1;
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    // Returns how many differing prices were written into the copy, and that count is printed.
    const Result<int> kept = file->saveDifferingCopy(library, args.at(1));
    if (!kept)
        return refused(ctx, kept.error());
    ctx.out << "kept " << kept.value() << " prices in " << args.at(1) << Qt::endl;
    return 0;
}

// price set FILE.qvjg CODE PRICE: the market price of one material.
int set(Context &ctx, const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    const std::unique_ptr<library::PriceFile> file = openPriceFile(ctx, args.first());
    if (!file)
        return 1;
    // The price is passed as text. The value that comes back is the one stored, and it is echoed
    // to two decimals.
    const Result<double> stored = file->setMarketPrice(args.at(1), args.at(2));
    if (!stored)
        return refused(ctx, stored.error());
    ctx.out << args.at(1) << '\t' << format(stored.value(), 2) << Qt::endl;
    return 0;
}

// price apply PROJECT.qvgc --project N FILE.qvjg
int apply(Context &ctx, QStringList args)
{
    const QString project = takeOption(args, u"--project"_s);
    // Argument order: the project file is first and the price file second. The project number must
    // be given and accepted by isProjectNumber, or the command returns 2.
    if (args.size() != 2 || project.isEmpty() || !isProjectNumber(ctx, project))
        return 2;
    const std::unique_ptr<library::PriceFile> file = openPriceFile(ctx, args.at(1));
    if (!file)
        return 1;
    // The market prices are read before the project file is opened, so a bad price file fails
    // without touching the project.
    const QHash<QString, double> prices = file->marketPrices();
    ProjectSession session(ctx);
    // The engine is connected to the session file before open.
    document::connectEngine(session.file);
    if (!session.open(args.first()))
        return 1;
    // A project number the file does not contain returns 2, like the other argument errors.
    if (!session.selectProject(project))
        return 2;
    // On failure the command returns before saveAndClose, so nothing is saved; the message says
    // the file is unchanged.
    const Result<int> count = library::applyPrices(session.doc, prices);
    if (!count)
        return refused(ctx, u"采用信息价失败 (the file is unchanged): "_s + count.error());
    // The 表一 total is read from the still-open connection before saveAndClose; "-" is printed when
    // there is none.
    const std::optional<double> total = budget::tableOneTotal(session.doc.projconn(), project);
    if (!session.saveAndClose())
        return 1;
    ctx.out << library::appliedMessage(count.value()) << '\n';
    ctx.out << "表一总计\t" << (total ? format(*total, 2) : u"-"_s) << Qt::endl;
    return 0;
}

// price import OUT.qvjg SHEET.xlsx [--sheet N] [--map 材料编号=A,名称=B,…,单价=E]: the market
// prices of a workbook sheet written into a price file.
int importSheet(Context &ctx, QStringList args)
{
    const QString sheet = takeOption(args, u"--sheet"_s);
    const QString map = takeOption(args, u"--map"_s);
    if (args.size() != 2)
        return 2;
    const Result<QStringList> sheets = imports::sourceTables(args.at(1));
    if (!sheets)
        return refused(ctx, sheets.error());
    // Without --sheet the first sheet is used; value(0) gives an empty name when the workbook has
    // no sheets.
    QString name = sheets.value().value(0);
    if (!sheet.isEmpty()) {
        bool number = false;
        // A numeric --sheet counts from 1: "--sheet 2" picks value(1), the second sheet. "--sheet
        // 0" or an index past the end gives an empty name and is refused. Any other text must
        // match a sheet name exactly.
        const int n = sheet.toInt(&number);
        name = number ? sheets.value().value(n - 1)
                      : (sheets.value().contains(sheet) ? sheet : QString());
        if (name.isEmpty())
            return refused(ctx, u"工作簿中没有工作表 "_s + sheet);
    }
    const Result<imports::SourceTable> table = imports::readSourceTable(args.at(1), name);
    if (!table)
        return refused(ctx, table.error());
    // The suggested column mapping is used unless --map is given; a --map that cannot be parsed
    // ends the command.
    library::ColumnMapping mapping = imports::suggestedPriceMapping(table.value());
    if (!map.isEmpty()) {
        const Result<library::ColumnMapping> given = imports::parsePriceMapping(map, table.value());
        if (!given)
            return refused(ctx, given.error());
        mapping = given.value();
    }
    // The price file and the library are opened only after the sheet and mapping are known to be
    // good.
    const std::unique_ptr<library::PriceFile> file = openPriceFile(ctx, args.first());
    if (!file)
        return 1;
    store::Database library(store::FileKind::Library);
    if (!openLibrary(ctx, library))
        return 1;
    const Result<imports::PriceImportReport> report = imports::applyPriceImport(library, *file,
                                                                                table.value(),
                                                                                mapping);
    if (!report)
        return refused(ctx, u"导入价格失败 (the price file is unchanged): "_s + report.error());
    ctx.out << imports::priceImportReportText(report.value());
    ctx.out.flush();
    return 0;
}

// price build SOURCE.tsv OUT.qvjg: a price file made from its text source: a line "编制依据\tTEXT",
// a header line, then one line per material: 材料编号, 材料名称, 规格程式, 单位, 市场单价 (the
// name, 规格程式 and unit are there for the reader).
int build(Context &ctx, const QStringList &args)
{
    if (args.size() != 2)
        return 2;
    QFile source(args.first());
    // Text mode turns CRLF line ends into '\n' before the split below.
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return refused(ctx, u"无法读取 "_s + args.first());
    QString basis;
    QHash<QString, double> prices;
    const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QStringList cells = lines.at(n).split(u'\t');
        // Blank lines and any header line starting with 材料编号 are skipped wherever they appear.
        if (lines.at(n).trimmed().isEmpty() || cells.first() == u"材料编号"_s)
            continue;
        // A later 编制依据 line overwrites the basis from an earlier one.
        if (cells.first() == u"编制依据"_s) {
            basis = cells.value(1).trimmed();
            continue;
        }
        // The fifth cell is parsed before the count check; value(4) gives an empty cell on short
        // lines. Both kinds of failure report the 1-based line number: the third line (n = 2) is
        // reported as ":3".
        const Result<double> price = library::parseMarketPrice(cells.value(4));
        if (cells.size() != 5 || !price)
            return refused(ctx, args.first() + u":"_s + QString::number(n + 1)
                                    + u": 应为 材料编号, 材料名称, 规格程式, 单位, 市场单价"_s);
        // The code is trimmed; a repeated code replaces the earlier price, so the count printed
        // later is the number of distinct codes.
        prices.insert(cells.first().trimmed(), price.value());
    }
    const QString target = args.at(1);
    // The target is removed before createEmpty with no --yes check, so an existing file is always
    // rebuilt from the source.
    QFile::remove(target);
    if (Result<void> made = library::PriceFile::createEmpty(target, basis); !made)
        return refused(ctx, made.error());
    Result<std::unique_ptr<library::PriceFile>> file = library::PriceFile::open(target);
    if (!file)
        return refused(ctx, file.error());
    // All parsed prices are written into the new file with one call.
    if (Result<void> written = file.value()->setMarketPrices(prices); !written)
        return refused(ctx, written.error());
    ctx.out << "built " << target << " with " << prices.size() << " prices" << Qt::endl;
    return 0;
}

// The subcommand is split off, and only its own arguments go to the handler; an empty or unknown
// subcommand returns 2 without a message.
int priceCommand(Context &ctx, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return 2;
    const QString sub = arguments.first();
    const QStringList args = arguments.mid(1);
    if (sub == u"new"_s)
        return newFile(ctx, args);
    if (sub == u"show"_s)
        return show(ctx, args);
    if (sub == u"copy"_s)
        return copy(ctx, args);
    if (sub == u"set"_s)
        return set(ctx, args);
    if (sub == u"apply"_s)
        return apply(ctx, args);
    if (sub == u"import"_s)
        return importSheet(ctx, args);
    if (sub == u"build"_s)
        return build(ctx, args);
    return 2;
}

} // namespace

void addPriceCommands(QList<Command> &commands)
{
    commands << Command{u"price"_s,
                        u"(new OUT.qvjg [--basis TEXT] | show FILE.qvjg [--all] | copy FILE.qvjg "
                        "OUT.qvjg | set FILE.qvjg CODE PRICE | apply PROJECT.qvgc --project N "
                        "FILE.qvjg | import FILE.qvjg SHEET.xlsx [--sheet N] [--map "
                        "材料编号=A,名称=B,规格程式=C,单位=D,单价=E] | build SOURCE.tsv "
                        "OUT.qvjg)"_s,
                        u"make, show, copy and edit price files, and write a price file's market "
                        "prices into a single project (采用信息价)"_s,
                        priceCommand};
}

} // namespace telvanta::cli
