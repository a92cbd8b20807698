#pragma once

#include "base/result.h"

#include <QString>

namespace telvanta {

// Progress of long work, reported by the engine; the GUI shows it in the status bar.
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void setRange(int minimum, int maximum)
    {
        Q_UNUSED(minimum)
        Q_UNUSED(maximum)
    }
    virtual void setValue(int value) { Q_UNUSED(value) }
    virtual void setText(const QString &text) { Q_UNUSED(text) }
    virtual bool isCanceled() const { return false; }
};

// What a file dialog is asked for. mode "1" opens, any other value saves.
struct FileDialogRequest
{
    QString defaultName;
    QString mode;
    QString folder;
    QString title;
    QString filter; // "通信工程|*.qvgc|": label, "|", pattern, "|"
};

// The one way the engine talks to the person: questions, messages, file choices, progress.
// The GUI implements it with message boxes and file dialogs, tests with a script, the CLI with flags.
class Prompt
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompt() = default;

    virtual bool askYesNo(const QString &text) = 0;
    virtual Answer askYesNoCancel(const QString &text) = 0;
    virtual void inform(const QString &text) = 0;
    virtual void warn(const QString &text) = 0;
    // The path chosen in the platform's file dialog, or "" when cancelled.
    virtual QString chooseFile(const FileDialogRequest &request) = 0;
    virtual Progress &progress() = 0;
};

// Tells the person that `action` failed and why ("造价计算失败：…", a warning), unless they
// cancelled it themselves. True when it succeeded, so a caller can go on:
//     if (!reportFailure(prompt, u"造价计算"_s, recalculate(doc, progress))) return;
bool reportFailure(Prompt &prompt, const QString &action, const Result<void> &result);
template<typename T>
bool reportFailure(Prompt &prompt, const QString &action, const Result<T> &result)
{
    return reportFailure(prompt, action,
                         result.ok() ? Result<void>() : Result<void>(result.failure()));
}

// Turns a filter of the form "label|pattern|label|pattern|" into a Qt name filter list.
QString toQtNameFilter(const QString &filter);

} // namespace telvanta
