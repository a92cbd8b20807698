#pragma once

#include <QMainWindow>

class QMdiArea;
class QProgressBar;

namespace telvanta::store {
class ProcessState;
}

namespace telvanta::app {

class DialogPrompt;

// MDIForm1: the main window, a multiple-document frame with the command bar and the status bar.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT

public:
    MDIForm1(store::ProcessState &state, DialogPrompt &prompt, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The main window's load: progress bar into the status bar, caption, library and the values
    // derived from it.
    void load();

    QMdiArea *mdiArea() const { return m_mdi; }
    QProgressBar *progressBar() const { return m_progress; }
    // "close" once the program is exiting; the quick wizard reads it.
    QString tag() const { return m_tag; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createCommandBar();

    store::ProcessState &m_state;
    DialogPrompt &m_prompt;
    QMdiArea *m_mdi = nullptr;
    QProgressBar *m_progress = nullptr;
    QString m_tag;
};

} // namespace telvanta::app
