/*
 * Helpers that every command handler shares. Options and flags are removed from the argument list
 * in place, so the caller takes them first and then counts what is left as the positional
 * arguments.
 */
#include "cli/cli.h"

#include <algorithm>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

// Only the first "--name" counts. When it is the last argument and has no value, the result is
// empty and args is left as it was. For ["a","--project","P1"] the result is "P1" and args becomes
// ["a"].
QString takeOption(QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return QString();
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

// Values come back in the order they appear. The loop stops at a trailing "--name" that has no
// value, and that name stays in args.
QStringList takeOptions(QStringList &args, const QString &name)
{
    QStringList values;
    for (;;) {
        const qsizetype i = args.indexOf(name);
        if (i < 0 || i + 1 >= args.size())
            break;
        values << args.at(i + 1);
        args.remove(i, 2);
    }
    return values;
}

bool takeFlag(QStringList &args, const QString &name)
{
    // Removes every copy of the flag. The result is true if there was at least one.
    return args.removeAll(name) > 0;
}

bool isProjectNumber(Context &ctx, const QString &number)
{
    // A 项目编号 is whatever text the user typed: digits, letters, dashes, CJK.
    const bool control = std::any_of(number.cbegin(), number.cend(),
                                     [](QChar c) { return c.category() == QChar::Other_Control; });
    // "  " and text that holds a control character are refused; "A-01" passes. The accepted text
    // is not trimmed.
    if (!number.trimmed().isEmpty() && !control)
        return true;
    ctx.err << "not a project number: \"" << number << '"' << Qt::endl;
    return false;
}

int usageError(Context &ctx, const Command &command)
{
    ctx.err << "usage: telvanta-cli [--home DIR] " << command.name << ' ' << command.usage
            << Qt::endl;
    return 2;
}

} // namespace telvanta::cli
