#pragma once

#include "base/scripted_prompt.h"
#include "store/program_folder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace telvanta::cli {

// What every command gets: the global options, the output streams and a prompt that answers
// questions from the --yes flag and prints messages to standard error.
struct Context
{
    QString homeOption; // --home DIR
    bool yes = false;   // --yes: answer Yes to every question
    QTextStream &out;
    QTextStream &err;
    ScriptedPrompt prompt;

    store::ProgramFolder folder() const { return store::ProgramFolder::resolve(homeOption); }
};

using Handler = int (*)(Context &, const QStringList &args);

struct Command
{
    QString name;
    QString usage;   // arguments, e.g. "SRC OUT"
    QString summary; // one line
    Handler run;
};

// Each command file adds its commands here.
void addBaseCommands(QList<Command> &commands);
void addCalcCommands(QList<Command> &commands);
void addCalculatorCommands(QList<Command> &commands);
void addProjectCommands(QList<Command> &commands);
void addBudgetCommands(QList<Command> &commands);
void addRecalcCommands(QList<Command> &commands);
void addSettingsCommands(QList<Command> &commands);
void addReportCommands(QList<Command> &commands);
void addLibraryCommands(QList<Command> &commands);
void addPriceCommands(QList<Command> &commands);
void addSourceCommands(QList<Command> &commands);
void addImportCommands(QList<Command> &commands);
void addOnlineCommands(QList<Command> &commands);

// Takes the value of "--name VALUE" out of args; "" when absent.
QString takeOption(QStringList &args, const QString &name);
// Takes every value of a repeatable "--name VALUE" out of args.
QStringList takeOptions(QStringList &args, const QString &name);
// Takes a flag "--name" out of args.
bool takeFlag(QStringList &args, const QString &name);
// True for text that can be a 项目编号 (any non-blank text without control characters: 010101,
// P1, A-01); otherwise says so on standard error, so that the command refuses it before anything
// is opened. Whether the file holds that number is the command's own check (exit 2).
bool isProjectNumber(Context &ctx, const QString &number);
// Prints the usage of a command and returns the exit code for wrong arguments.
int usageError(Context &ctx, const Command &command);

} // namespace telvanta::cli
