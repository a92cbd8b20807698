#include "app/ui/start_sequence.h"

#include "app/branding.h"
#include "app/ui/forgy.h"
#include "app/ui/frmtip.h"
#include "app/ui/main_window.h"
#include "navigation/ui/frmxd.h"
#include "store/process_state.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace telvanta::app {

using namespace Qt::StringLiterals;

StartSequence::StartSequence(MDIForm1 &window, Forgy &splash, StartOptions options, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_splash(splash)
    , m_options(std::move(options))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_options.splashMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &StartSequence::timerFired);
}

void StartSequence::start()
{
    m_splash.show();
    m_timer->start();
}

void StartSequence::timerFired()
{
    m_window.show();
    QString file = m_options.file;
    file.remove(u'"');
    if (!file.isEmpty()) {
        // The file of the command line; the splash stays until it is clicked.
        m_window.opengcfile(QFileInfo(file).absoluteFilePath());
        Q_EMIT finished();
        return;
    }
    navigation::Frmxd *wizard = m_window.quickWizard();
    if (!m_window.hasOpenFile() && !wizard->isVisible()) {
        if (m_options.showTips.value_or(showTipsAtStartup())) {
            frmTip tip(m_window.state().folder().path(u"TIPOFDAY.TXT"_s), &m_window);
            tip.exec();
        }
        wizard->showPages(navigation::Frmxd::Pages::All);
    }
    m_splash.hide();
    Q_EMIT finished();
}

} // namespace telvanta::app
