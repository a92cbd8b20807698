#include "app/ui/dialog_prompt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>

namespace telvanta::app {

using namespace Qt::StringLiterals;

class DialogPrompt::BarProgress : public Progress
{
public:
    explicit BarProgress(QProgressBar *bar)
        : m_bar(bar)
    {
    }
    void setRange(int minimum, int maximum) override { m_bar->setRange(minimum, maximum); }
    void setValue(int value) override
    {
        m_bar->setValue(value);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setText(const QString &text) override { m_bar->setFormat(text); }

private:
    QProgressBar *m_bar;
};

DialogPrompt::DialogPrompt(QWidget *parent)
    : m_parent(parent)
    , m_title(u"提示"_s)
{
}

void DialogPrompt::setProgressBar(QProgressBar *bar)
{
    delete m_progress;
    m_progress = bar ? new BarProgress(bar) : nullptr;
}

bool DialogPrompt::askYesNo(const QString &text)
{
    return QMessageBox::question(m_parent, m_title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

Prompt::Answer DialogPrompt::askYesNoCancel(const QString &text)
{
    const auto button = QMessageBox::question(m_parent, m_title, text,
                                              QMessageBox::Yes | QMessageBox::No
                                                  | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

void DialogPrompt::inform(const QString &text)
{
    QMessageBox::information(m_parent, m_title, text);
}

void DialogPrompt::warn(const QString &text)
{
    QMessageBox::warning(m_parent, m_title, text);
}

QString DialogPrompt::chooseFile(const FileDialogRequest &request)
{
    const QString start = request.defaultName.isEmpty()
                              ? request.folder
                              : QDir(request.folder).filePath(request.defaultName);
    const QString filter = toQtNameFilter(request.filter);
    if (request.mode == u"1"_s)
        return QFileDialog::getOpenFileName(m_parent, request.title, start, filter);
    // The overwrite question is asked by the caller with its own text.
    return QFileDialog::getSaveFileName(m_parent, request.title, start, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

Progress &DialogPrompt::progress()
{
    return m_progress ? *m_progress : m_idle;
}

} // namespace telvanta::app
