#pragma once

#include "base/prompt.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace telvanta::app {

// Long work the person can stop: a modal progress dialog with "取消" that the engine reports its
// steps to. It appears only when the work takes longer than a moment, and the events of the
// dialog are handled between steps, so a click on 取消 is seen before the next step.
class ProgressDialog : public Progress
{
public:
    ProgressDialog(QWidget *parent, const QString &title);
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    void setText(const QString &text) override;
    bool isCanceled() const override;

    // How long the work has taken so far, in milliseconds.
    qint64 elapsed() const { return m_clock.elapsed(); }
    QProgressDialog *dialog() const { return m_dialog; }

private:
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
};

} // namespace telvanta::app
