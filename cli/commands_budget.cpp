// Commands on the tables of a single project: add-quota, add-material, sort-chapters, show.

#include "app/startup.h"
#include "base/rounding.h"
#include "budget/cell_edits.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/table_views.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "document/project_tree.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// A quantity as typed on the command line; nothing (with a message) when it is not a number.
std::optional<double> quantityArgument(Context &ctx, const QString &text)
{
    bool numeric = false;
    const double value = text.trimmed().toDouble(&numeric);
    if (numeric)
        return value;
    ctx.err << "not a quantity: " << text << Qt::endl;
    return std::nullopt;
}

// Opens the file and selects the single project. 1 when the file cannot be opened, 2 when it
// has no such single project, 0 when both are done.
int openProject(ProjectSession &session, const QString &path, const QString &project)
{
    if (!session.open(path))
        return 1;
    return session.selectProject(project) ? 0 : 2;
}

// Enters a quota item into table three of a single project, as a double click in the quota list
// does, answering the quantity dialog from the options.
int addQuota(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    budget::ScriptedQuantityDialog dialog;
    dialog.adjust = takeOptions(args, u"--adjust"_s);
    dialog.without = takeOptions(args, u"--without"_s);
    for (const QString &r : takeOptions(args, u"--replace"_s)) {
        const qsizetype eq = r.indexOf(u'=');
        if (eq <= 0)
            return 2;
        dialog.replace.insert(r.left(eq), r.mid(eq + 1));
    }
    dialog.name = takeOption(args, u"--name"_s);
    if (args.size() != 3 || !isProjectNumber(ctx, project) || !quantityArgument(ctx, args.at(2)))
        return 2;
    dialog.quantity = args.at(2);

    ProjectSession session(ctx);
    if (const int rc = openProject(session, args.at(0), project))
        return rc;
    session.doc.quantityDialog = &dialog;
    session.doc.curtable = u"b3j"_s;
    // After the last quota row, as the grid's insertion point there would be.
    const Result<budget::AddResult> added = session.doc.addh(u"b3j"_s, args.at(1), 0,
                                                             session.doc.endOfTable(u"b3j"_s));
    if (!added) {
        ctx.err << "not added: " << added.error() << Qt::endl;
        return 1;
    }
    if (!dialog.unknown.isEmpty()) {
        ctx.err << "not offered for " << args.at(1) << ": " << dialog.unknown.join(u", "_s)
                << Qt::endl;
        return 1;
    }
    if (session.doc.jxstale && !session.doc.rejxb()) {
        ctx.err << "cannot rebuild the machine and instrument rows" << Qt::endl;
        return 1;
    }
    if (!session.saveAndClose())
        return 1;
    ctx.out << "added row " << added->id << Qt::endl;
    return 0;
}

// Adds a material or piece of equipment of the library to table four (as picking it in the
// material list does) with its quantity, and gathers it into the table of its source.
int addMaterial(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    if (args.size() != 3 || !isProjectNumber(ctx, project))
        return 2;
    if (!quantityArgument(ctx, args.at(2)))
        return 2;
    ProjectSession session(ctx);
    if (const int rc = openProject(session, args.at(0), project))
        return rc;
    budget::BudgetDocument &doc = session.doc;
    // The material and its quantity are one unit: the file keeps neither when one fails.
    store::Transaction tx(doc.projconn());
    // Picked in the material list after the last row of table four, then its quantity typed into
    // the row's 数量 as in the grid: 合计, the table of its source and that table's totals follow.
    const Result<budget::AddResult> added = doc.addh(u"b4"_s, args.at(1), 2,
                                                     doc.endOfTable(u"b4"_s));
    if (!added) {
        // A refusal the prompt has shown already needs no second line.
        if (!added.cancelled())
            ctx.err << "not added: " << added.error() << Qt::endl;
        return 1;
    }
    const budget::TableView view = budget::viewFor(u"b4"_s, doc.state().libedition);
    const budget::EditResult typed = budget::editCell(doc, view, added->id, view.indexOf(u"数量"_s),
                                                      args.at(2).trimmed());
    if (typed == budget::EditResult::Refused || !tx.commit()) {
        ctx.err << "cannot store the material" << Qt::endl;
        return 1;
    }
    if (!session.saveAndClose())
        return 1;
    ctx.out << "added row " << added->id << Qt::endl;
    return 0;
}

int sortChapters(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    if (args.size() != 1 || !isProjectNumber(ctx, project))
        return 2;
    ProjectSession session(ctx);
    if (const int rc = openProject(session, args.at(0), project))
        return rc;
    ctx.prompt.yesNoAnswers.enqueue(true);
    if (!session.doc.sortChapters()) {
        ctx.err << "table three not sorted" << Qt::endl;
        return 1;
    }
    return session.saveAndClose() ? 0 : 1;
}

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return plainDecimal(v.toDouble());
    return v.toString();
}

QString csvCell(const QString &s)
{
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n'))
        return s;
    QString q = s;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

// Prints a table of a single project with the columns and order of its view.
int show(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    QString format = takeOption(args, u"--format"_s);
    if (format.isEmpty())
        format = u"text"_s;
    if (args.size() != 2 || !isProjectNumber(ctx, project))
        return 2;
    if (format != u"text"_s && format != u"csv"_s && format != u"json"_s)
        return 2;
    // Reading does not change the file: it is opened read-only, without a working copy.
    store::Database library(store::FileKind::Library);
    // Without a library the edition reads as the broadcast one, as at start-up.
    if (Result<void> r = library.open(ctx.folder().libraryPath(),
                                      store::Database::OpenMode::ReadOnly);
        !r)
        ctx.err << "library: " << r.error() << Qt::endl;
    const store::Edition edition = app::readEdition(library);
    store::Database db(store::FileKind::Project);
    if (Result<void> r = db.open(args.at(0), store::Database::OpenMode::ReadOnly); !r) {
        ctx.err << "无法正常打开工程文件!" << Qt::endl;
        return 1;
    }
    const std::optional<budget::TableView> found = budget::findView(args.at(1), edition);
    if (!found) {
        ctx.err << "no such table: " << args.at(1) << Qt::endl;
        return 2;
    }
    const budget::TableView &view = *found;
    if (document::singleProjectName(db, project).isEmpty()) {
        ctx.err << "no single project numbered " << project << Qt::endl;
        return 2;
    }
    const Result<QList<QVariantList>> read = budget::readView(db, view, project);
    if (!read) {
        ctx.err << "cannot read " << view.table << ": " << read.error() << Qt::endl;
        return 1;
    }
    QStringList header;
    for (const budget::ViewColumn &c : view.columns)
        header << c.caption;
    QList<QStringList> rows;
    for (const QVariantList &values : *read) {
        QStringList row;
        for (const QVariant &v : values)
            row << cellText(v);
        rows << row;
    }
    if (format == u"json"_s) {
        QJsonArray array;
        for (const QStringList &row : rows) {
            QJsonObject o;
            for (int i = 0; i < header.size(); ++i)
                o.insert(header.at(i), row.at(i));
            array.append(o);
        }
        ctx.out << QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"table"_s, view.table},
                                      {u"view"_s, budget::viewKey(view.key)},
                                      {u"rows"_s, array}})
                .toJson(QJsonDocument::Indented));
    } else {
        const QChar sep = format == u"csv"_s ? u',' : u'\t';
        const auto line = [&](const QStringList &cells) {
            QStringList out;
            for (const QString &c : cells)
                out << (format == u"csv"_s ? csvCell(c) : c);
            ctx.out << out.join(sep) << '\n';
        };
        line(header);
        for (const QStringList &row : rows)
            line(row);
    }
    ctx.out.flush();
    return 0;
}

} // namespace

void addBudgetCommands(QList<Command> &commands)
{
    commands << Command{u"add-quota"_s,
                        u"FILE --project N CODE QTY [--adjust NAME]... [--without MATERIAL]... "
                        u"[--replace MATERIAL=REPLACEMENT]... [--name TEXT]"_s,
                        u"enter a quota item into table three"_s, addQuota}
             << Command{u"add-material"_s, u"FILE --project N CODE QTY"_s,
                        u"add a material or equipment of the library to table four"_s, addMaterial}
             << Command{u"sort-chapters"_s, u"FILE --project N"_s,
                        u"order table three by chapter with headings"_s, sortChapters}
             << Command{u"show"_s, u"FILE --project N TABLE [--format text|csv|json]"_s,
                        u"print a table of a single project as its view shows it"_s, show};
}

} // namespace telvanta::cli
