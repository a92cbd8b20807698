#include "base/scripted_prompt.h"

#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace telvanta {

using namespace Qt::StringLiterals;

void ScriptedPrompt::record(Kind kind, const QString &text)
{
    messages.append({kind, text});
    if (echo) {
        QTextStream err(stderr);
        err << text << Qt::endl;
    }
}

bool ScriptedPrompt::askYesNo(const QString &text)
{
    const bool answer = yesNoAnswers.isEmpty() ? defaultYes : yesNoAnswers.dequeue();
    record(Kind::Question, text + (echo ? (answer ? u" [是]"_s : u" [否]"_s) : QString()));
    if (echo)
        messages.last().text = text;
    return answer;
}

Prompt::Answer ScriptedPrompt::askYesNoCancel(const QString &text)
{
    record(Kind::YesNoCancel, text);
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

void ScriptedPrompt::inform(const QString &text)
{
    record(Kind::Information, text);
}

void ScriptedPrompt::warn(const QString &text)
{
    record(Kind::Warning, text);
}

QString ScriptedPrompt::chooseFile(const FileDialogRequest &request)
{
    fileRequests.append(request);
    return files.isEmpty() ? QString() : files.dequeue();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList list;
    for (const Message &m : messages)
        list << m.text;
    return list;
}

} // namespace telvanta
