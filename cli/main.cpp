// telvanta-cli: the engine from the command line.

#include "cli/cli.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

void printHelp(QTextStream &out, const QList<cli::Command> &commands)
{
    out << "usage: telvanta-cli [--home DIR] [--yes] <command> [arguments]\n\ncommands:\n";
    for (const cli::Command &c : commands) {
        const QString head = c.name + u' ' + c.usage;
        out << "  " << head.leftJustified(44) << ' ' << c.summary << '\n';
    }
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing (the library's formula pictures) needs fonts, so those commands get a GUI
    // application on the offscreen platform; everything else runs without one.
    bool draws = false;
    for (int i = 1; i < argc; ++i)
        draws = draws || qstrcmp(argv[i], "build-library") == 0 || qstrcmp(argv[i], "report") == 0;
    if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The GUI application looks for the session's runtime folder; where there is none (root
    // shells, CI, containers) it would warn on every run and use a shared one in /tmp. It gets a
    // private folder of this run instead, removed at exit.
    std::optional<QTemporaryDir> runtime;
    if (draws && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    std::unique_ptr<QCoreApplication> application(draws ? new QGuiApplication(argc, argv)
                                                        : new QCoreApplication(argc, argv));
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(u"telvanta"_s);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QList<cli::Command> commands;
    cli::addBaseCommands(commands);
    cli::addCalcCommands(commands);
    cli::addCalculatorCommands(commands);
    cli::addProjectCommands(commands);
    cli::addBudgetCommands(commands);
    cli::addRecalcCommands(commands);
    cli::addSettingsCommands(commands);
    cli::addReportCommands(commands);
    cli::addLibraryCommands(commands);
    cli::addPriceCommands(commands);
    cli::addSourceCommands(commands);
    cli::addImportCommands(commands);
    cli::addOnlineCommands(commands);

    QStringList args = app.arguments().mid(1);
    cli::Context ctx{cli::takeOption(args, u"--home"_s),
                     cli::takeFlag(args, u"--yes"_s),
                     out,
                     err,
                     {}};
    ctx.prompt.defaultYes = ctx.yes;
    ctx.prompt.defaultAnswer = ctx.yes ? Prompt::Answer::Yes : Prompt::Answer::Cancel;
    ctx.prompt.echo = true;

    if (args.isEmpty() || args.first() == u"--help"_s || args.first() == u"help"_s) {
        printHelp(out, commands);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const cli::Command &c : commands) {
        if (c.name == name) {
            if (args.contains(u"--help"_s)) {
                out << "usage: telvanta-cli [--home DIR] " << c.name << ' ' << c.usage << '\n'
                    << c.summary << Qt::endl;
                return 0;
            }
            const int rc = c.run(ctx, args);
            out.flush();
            if (rc == 2)
                cli::usageError(ctx, c);
            return rc;
        }
    }
    err << "unknown command: " << name << Qt::endl;
    printHelp(err, commands);
    return 2;
}
