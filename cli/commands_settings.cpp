// The settings command: a single project's settings changed and confirmed as the settings dialog
// does, or a new single project made through it; table-two: the table two lines settings give.

#include "app/startup.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "document/project_tree.h"
#include "settings/new_single_project.h"
#include "settings/confirmation.h"
#include "settings/project_settings.h"
#include "settings/project_variables.h"
#include "settings/table_two_lines.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// settings FILE --project N [--set NAME=VALUE]... [--show]
// settings FILE --new-single NUMBER NAME [--set NAME=VALUE]... [--show]
int settingsCommand(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    const QStringList changes = takeOptions(args, u"--set"_s);
    const bool show = takeFlag(args, u"--show"_s);
    QString newNumber, newName;
    bool newSingle = false;
    // --new-single takes the next two arguments as number and name, and all three are removed so
    // that only FILE remains. For [FILE, --new-single, 7], at is 1 and 1 + 2 >= 3 rejects it.
    if (const qsizetype at = args.indexOf(u"--new-single"_s); at >= 0) {
        if (at + 2 >= args.size())
            return 2;
        newSingle = true;
        newNumber = args.at(at + 1);
        newName = args.at(at + 2);
        args.remove(at, 3);
    }
    // Exactly one of --project and --new-single is allowed. newSingle == !project.isEmpty() is
    // true for both and for neither.
    if (args.size() != 1 || newSingle == !project.isEmpty())
        return 2;
    if (!newSingle && !isProjectNumber(ctx, project))
        return 2;
    // An empty new number is let through without the number check.
    if (newSingle && !newNumber.isEmpty() && !isProjectNumber(ctx, newNumber))
        return 2;
    QList<std::pair<QString, QString>> sets;
    for (const QString &change : changes) {
        // Only the first '=' splits a change, so "A=b=c" sets A to "b=c" and "A=" sets A to an
        // empty value. eq <= 0 rejects both a missing '=' (−1) and an empty name (0).
        const qsizetype eq = change.indexOf(u'=');
        if (eq <= 0) {
            ctx.err << "not NAME=VALUE: " << change << Qt::endl;
            return 2;
        }
        sets.append({change.left(eq), change.mid(eq + 1)});
    }

    // Any early return from here on leaves the session's destructor to close the working copy
    // without saving, so the file stays unchanged.
    ProjectSession session(ctx);
    if (!session.open(args.first()))
        return 1;
    if (!newSingle && !session.selectProject(project))
        return 2;
    budget::BudgetDocument &doc = session.doc;

    settings::ProjectSettings model(doc.libconn(), doc.state().libedition);
    // A new single project is prepared in the model. Otherwise the model is filled from the
    // selected project's current settings.
    if (newSingle)
        settings::prepareNewSingleProject(doc, model, newNumber, newName); // the tree's minew1
    else
        settings::openSettings(doc, model);
    // Changes are applied in the order given. The first one the model refuses ends the command
    // with 2 before anything is confirmed.
    for (const auto &[name, value] : sets) {
        QString error;
        if (!model.set(name, value, &error)) {
            ctx.err << error << Qt::endl;
            return 2;
        }
    }

    settings::ConfirmHooks hooks;
    // The command line shows no project tree: loading it only selects the single project.
    hooks.loadlist = [&](const QString &name) { document::loadlist(doc, name); };
    hooks.loadfile = [&] { return session.file.loadfile(QString()).has_value(); };
    const settings::ConfirmResult confirmed = settings::confirmSettings(doc, model, doc.curprojname,
                                                                        hooks);
    switch (confirmed.outcome) {
    case settings::Confirmation::Done:
        break;
    case settings::Confirmation::Refused:
        return 2; // the message is on standard error
    case settings::Confirmation::Failed:
        ctx.err << "the settings could not be stored; the file is unchanged: "
                << confirmed.error.message << Qt::endl;
        return 1;
    case settings::Confirmation::RecalculationFailed:
        ctx.err << "the settings are stored, but the recalculation after them failed: "
                << confirmed.error.message << Qt::endl;
        return 1;
    }
    // saveAndClose first runs the pending recalculation, then writes the working copy over the
    // file. A failure in either step returns 1.
    if (!session.saveAndClose())
        return 1;
    // The values are printed only after a successful save, and they are read from the model rather
    // than from the file.
    if (show) {
        for (const auto &[name, value] : model.variables())
            ctx.out << name << '=' << value << '\n';
        ctx.out.flush();
    }
    return 0;
}

// table-two [--set NAME=VALUE]... [--format text|json]: the table two lines that the designed
// settings with these changes give from the library's fee-rate table, as confirming them would
// write them; nothing is written.
int tableTwoCommand(Context &ctx, const QStringList &arguments)
{
    // No project file is involved: the model starts from the library alone, and nothing is
    // written.
    QStringList args = arguments;
    const QStringList changes = takeOptions(args, u"--set"_s);
    QString format = takeOption(args, u"--format"_s);
    if (format.isEmpty())
        format = u"text"_s;
    if (!args.isEmpty() || (format != u"text"_s && format != u"json"_s))
        return 2;
    // Unlike report, this command cannot run without the library, so an open failure ends it with
    // 1.
    store::Database library(store::FileKind::Library);
    if (Result<void> r = library.open(ctx.folder().libraryPath(),
                                      store::Database::OpenMode::ReadOnly);
        !r) {
        ctx.err << "library: " << r.error() << Qt::endl;
        return 1;
    }
    const store::Edition edition = app::readEdition(library);
    settings::ProjectSettings model(library, edition);
    for (const QString &change : changes) {
        const qsizetype eq = change.indexOf(u'=');
        // error starts as the syntax message, so a change without a name prints that message. A
        // failing model.set prints whatever text set left in error.
        QString error = u"not NAME=VALUE: "_s + change;
        if (eq <= 0 || !model.set(change.left(eq), change.mid(eq + 1), &error)) {
            ctx.err << error << Qt::endl;
            return 2;
        }
    }
    const Result<QList<settings::TableTwoLine>> lines = settings::tableTwoLines(library, edition,
                                                                                model.values());
    if (!lines) {
        ctx.err << "cannot read the fee-rate table: " << lines.error() << Qt::endl;
        return 1;
    }
    // Both formats print the same six fields per line, in the order tableTwoLines returned them.
    // JSON also carries the edition.
    if (format == u"json"_s) {
        QJsonArray array;
        for (const settings::TableTwoLine &line : *lines) {
            array.append(QJsonObject{{u"序号"_s, line.number},
                                     {u"费用名称"_s, line.name},
                                     {u"依据和算法"_s, line.formula},
                                     {u"OPTION"_s, line.option},
                                     {u"sort"_s, line.sort},
                                     {u"subsort"_s, line.subsort}});
        }
        ctx.out << QString::fromUtf8(
            QJsonDocument(
                QJsonObject{{u"edition"_s, store::editionText(edition)}, {u"lines"_s, array}})
                .toJson(QJsonDocument::Indented));
    } else {
        // The text form is one tab-separated header line followed by one line per table-two line,
        // in the same column order.
        ctx.out << "序号\t费用名称\t依据和算法\tOPTION\tsort\tsubsort\n";
        for (const settings::TableTwoLine &line : *lines) {
            ctx.out << line.number << '\t' << line.name << '\t' << line.formula << '\t'
                    << line.option << '\t' << line.sort << '\t' << line.subsort << '\n';
        }
    }
    ctx.out.flush();
    return 0;
}

} // namespace

// These two commands run after the other registrars in main, which appends them after the earlier
// commands in its help list.
void addSettingsCommands(QList<Command> &commands)
{
    commands
        << Command{u"settings"_s,
                   u"FILE (--project N | --new-single NUMBER NAME) [--set NAME=VALUE]... [--show]"_s,
                   u"change and confirm the settings of a single project, or make a new one"_s,
                   settingsCommand}
        << Command{u"table-two"_s, u"[--set NAME=VALUE]... [--format text|json]"_s,
                   u"print the table two lines the settings give from the library's fee-rate "
                   u"table (the designed settings with the changes given)"_s,
                   tableTwoCommand};
}

} // namespace telvanta::cli
