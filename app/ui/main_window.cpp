#include "app/ui/main_window.h"

#include "app/startup.h"
#include "app/ui/dialog_prompt.h"
#include "store/process_state.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace telvanta::app {

using namespace Qt::StringLiterals;

MDIForm1::MDIForm1(store::ProcessState &state, DialogPrompt &prompt, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_prompt(prompt)
{
    setObjectName(u"MDIForm1"_s);
    setWindowTitle(u"OrvaneTelvanta"_s);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);
    createCommandBar();
    resize(1024, 720);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::createCommandBar()
{
    menuBar()->setObjectName(u"mnuMain"_s);
    QMenu *file = menuBar()->addMenu(u"工程(&F)"_s);
    file->setObjectName(u"popFile"_s);
    QAction *exit = file->addAction(u"退出(&X)"_s);
    exit->setObjectName(u"miFExit"_s);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QToolBar *table = addToolBar(u"表格"_s);
    table->setObjectName(u"barTable"_s);

    statusBar()->setObjectName(u"barStatus"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PrgBar1"_s);
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(false);
    statusBar()->addPermanentWidget(m_progress);
}

void MDIForm1::load()
{
    m_progress->show();
    m_prompt.setParent(this);
    m_prompt.setProgressBar(m_progress);
    if (!m_state.apptitle.isEmpty())
        setWindowTitle(m_state.apptitle);
    loadMain(m_state);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Exit cannot be cancelled: the windows are unloaded and the library connection closed.
    m_tag = u"close"_s;
    m_mdi->closeAllSubWindows();
    m_state.libconn.close();
    event->accept();
}

} // namespace telvanta::app
