#pragma once

#include "base/prompt.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace telvanta {

// A Prompt that answers from queues and records every message: used by the tests and by the
// command line, where the answers come from flags (--yes) instead of a person.
class ScriptedPrompt : public Prompt
{
public:
    enum class Kind { Question, YesNoCancel, Information, Warning, FileDialog };
    struct Message
    {
        Kind kind;
        QString text;
    };

    // Answers given when a queue is empty.
    bool defaultYes = false;
    Answer defaultAnswer = Answer::Cancel;
    // When set, messages are echoed to standard error (the command line's way of showing them).
    bool echo = false;

    QQueue<bool> yesNoAnswers;
    QQueue<Answer> answers;
    QQueue<QString> files;
    QList<Message> messages;
    QList<FileDialogRequest> fileRequests;

    bool askYesNo(const QString &text) override;
    Answer askYesNoCancel(const QString &text) override;
    void inform(const QString &text) override;
    void warn(const QString &text) override;
    QString chooseFile(const FileDialogRequest &request) override;
    Progress &progress() override { return m_progress; }

    // All message texts in order, for compact assertions.
    QStringList texts() const;
    bool saw(const QString &text) const { return texts().contains(text); }

private:
    void record(Kind kind, const QString &text);
    Progress m_progress;
};

} // namespace telvanta
