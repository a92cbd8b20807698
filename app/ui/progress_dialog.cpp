#include "app/ui/progress_dialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace telvanta::app {

using namespace Qt::StringLiterals;

ProgressDialog::ProgressDialog(QWidget *parent, const QString &title)
    : m_dialog(new QProgressDialog(title, u"取消"_s, 0, 0, parent))
{
    m_dialog->setObjectName(u"ProgressDialog"_s);
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_clock.start();
}

ProgressDialog::~ProgressDialog()
{
    delete m_dialog;
}

void ProgressDialog::setRange(int minimum, int maximum)
{
    if (m_dialog)
        m_dialog->setRange(minimum, maximum);
}

void ProgressDialog::setValue(int value)
{
    if (m_dialog)
        m_dialog->setValue(value);
    QCoreApplication::processEvents();
}

void ProgressDialog::setText(const QString &text)
{
    if (m_dialog)
        m_dialog->setLabelText(text);
}

bool ProgressDialog::isCanceled() const
{
    QCoreApplication::processEvents();
    return !m_dialog || m_dialog->wasCanceled();
}

} // namespace telvanta::app
