#pragma once

#include "base/prompt.h"

class QWidget;
class QProgressBar;

namespace telvanta::app {

// The person's side of the engine's prompt: message boxes with the fixed texts, the file dialog,
// and the status-bar progress bar.
class DialogPrompt : public Prompt
{
public:
    explicit DialogPrompt(QWidget *parent = nullptr);

    void setParent(QWidget *parent) { m_parent = parent; }
    void setProgressBar(QProgressBar *bar);

    bool askYesNo(const QString &text) override;
    Answer askYesNoCancel(const QString &text) override;
    void inform(const QString &text) override;
    void warn(const QString &text) override;
    QString chooseFile(const FileDialogRequest &request) override;
    Progress &progress() override;

private:
    class BarProgress;
    QWidget *m_parent = nullptr;
    QString m_title;
    Progress *m_progress = nullptr;
    Progress m_idle;
};

} // namespace telvanta::app
