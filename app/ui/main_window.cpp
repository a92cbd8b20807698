#include "app/ui/main_window.h"

#include "document/engine_hooks.h"
#include "document/project_file.h"
#include "document/recent_files.h"
#include "app/startup.h"
#include "app/ui/command_table.h"
#include "app/ui/dialog_prompt.h"
#include "app/ui/help.h"
#include "document/user_settings.h"
#include "budget/budget_document.h"
#include "budget/ui/frmhs.h"
#include "budget/ui/frmys.h"
#include "budget/ui/quota_browser.h"
#include "calc/ui/frmjsq.h"
#include "library/quota_sources.h"
#include "library/ui/frmsc.h"
#include "navigation/ui/frmtree.h"
#include "reports/ui/frmview.h"
#include "reports/ui/report_viewer.h"
#include "store/process_state.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>

namespace telvanta::app {

using namespace Qt::StringLiterals;

namespace {

const QString notYet = u"尚未提供"_s;

// The document commands closecd switches.
const QStringList documentCommands{u"miFname"_s,   u"miFSave"_s,   u"miFSaveAs"_s, u"miFclose"_s,
                                   u"miFyy"_s,     u"miFexcel"_s,  u"miFpdf"_s,    u"miEopen"_s,
                                   u"miEbc"_s,     u"miECut"_s,    u"miECopy"_s,   u"miEsetbq"_s,
                                   u"miEsetbq1"_s, u"miEsetbq2"_s, u"miEinsert"_s, u"miEDelete"_s,
                                   u"miEzjs"_s,    u"miEjg"_s,     u"miEgcc"_s,    u"miEysc"_s};

} // namespace

MDIForm1::MDIForm1(store::ProcessState &state, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_prompt(prompt)
    , m_doc(std::make_unique<budget::BudgetDocument>(state, prompt))
{
    setObjectName(u"MDIForm1"_s);
    setWindowTitle(u"OrvaneTelvanta"_s);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);
    m_file = std::make_unique<document::ProjectFile>(*m_doc);
    connectEngine(*m_file);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    registerCommands();
    createCommandBar();
    createStatusBar();
    resize(1280, 720);
}

MDIForm1::~MDIForm1()
{
    m_doc->quantityDialog = nullptr;
}

void MDIForm1::createCommandBar()
{
    for (const CommandEntry &e : commandEntries()) {
        auto *a = new QAction(e.caption, this);
        a->setObjectName(e.name);
        if (!e.shortcut.isEmpty())
            a->setShortcut(e.shortcut);
        if (!e.toolCaption.isEmpty())
            a->setIconText(e.toolCaption);
        a->setToolTip(!e.toolTip.isEmpty() ? e.toolTip : (e.tip.isEmpty() ? e.caption : e.tip));
        a->setStatusTip(e.tip);
        if (!m_commands.contains(e.name) && !e.name.startsWith(u"Tcd"_s)
            && !e.name.startsWith(u"file"_s)) {
            // Not built yet: shown, disabled, and saying so.
            a->setEnabled(false);
            a->setToolTip(notYet);
            a->setStatusTip(notYet);
        }
        connect(a, &QAction::triggered, this, [this, name = e.name] { dispatch(name); });
        m_actions.insert(e.name, a);
        addAction(a);
    }
    menuBar()->setObjectName(u"mnuMain"_s);
    QHash<QString, QMenu *> menus;
    for (const Band &band : menuBands()) {
        QMenu *menu = band.caption.isEmpty() ? new QMenu(this) : menuBar()->addMenu(band.caption);
        menu->setObjectName(band.name);
        for (const QString &name : band.entries) {
            if (name.isEmpty())
                menu->addSeparator();
            else if (name == u"mifycl"_s)
                continue; // the holder of popcd, added below
            else
                menu->addAction(m_actions.value(name));
        }
        menus.insert(band.name, menu);
    }
    // mifycl holds the style submenu popcd.
    QMenu *styles = menus.value(u"popcd"_s);
    styles->setTitle(m_actions.value(u"mifycl"_s)->text());
    QAction *holder = menus.value(u"popfzgl"_s)->addMenu(styles);
    m_actions.value(u"mifycl"_s)->deleteLater();
    holder->setObjectName(u"mifycl"_s);
    holder->setCheckable(true);
    m_actions.insert(u"mifycl"_s, holder);
    for (const QString &name : {u"Tcd1"_s, u"Tcd2"_s, u"Tcd3"_s, u"Tcd4"_s})
        m_actions.value(name)->setCheckable(true);
    for (int i = 1; i <= 5; ++i)
        m_actions.value(u"file"_s + QString::number(i))->setVisible(false);

    QToolBar *table = addToolBar(u"表格"_s);
    table->setObjectName(u"barTable"_s);
    table->setToolButtonStyle(Qt::ToolButtonTextOnly);
    table->setMovable(false);
    for (const QString &name : toolBarEntries()) {
        if (name.isEmpty())
            table->addSeparator();
        else
            table->addAction(m_actions.value(name));
    }
    m_actions.value(u"miEundo"_s)->setEnabled(false);
    m_actions.value(u"miEredo"_s)->setEnabled(false);
    closecd(1, false);
}

void MDIForm1::createStatusBar()
{
    statusBar()->setObjectName(u"barStatus"_s);
    const auto pane = [this](const QString &name, int minimum) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setMinimumWidth(minimum);
        m_texts.insert(name, label);
        statusBar()->addWidget(label);
    };
    pane(u"text1"_s, 160);
    auto *separator = new QLabel(u"|"_s, this);
    statusBar()->addWidget(separator);
    for (int i = 2; i <= 6; ++i)
        pane(u"text"_s + QString::number(i), 80);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PrgBar1"_s);
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(false);
    statusBar()->addPermanentWidget(m_progress);
}

void MDIForm1::load()
{
    m_progress->show();
    if (auto *dialogs = dynamic_cast<DialogPrompt *>(&m_prompt)) {
        dialogs->setParent(this);
        dialogs->setProgressBar(m_progress);
    }
    if (!m_state.apptitle.isEmpty())
        setWindowTitle(m_state.apptitle);
    loadMain(m_state);

    m_frmhs = new budget::Frmhs(this);
    m_doc->quantityDialog = m_frmhs;
    m_frmys = new budget::Frmys(*m_doc, *this);
    m_sub = m_mdi->addSubWindow(m_frmys,
                                Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    m_sub->setObjectName(u"FrmysWindow"_s);
    // What the library says of its quotas: the quota list's notes and the browser's caption.
    store::Database &library = m_doc->libconn();
    m_frmys->quotaBrowser()->setLibraryNotes(
        {[&library](const QString &code) { return library::quotaProvenance(library, code); },
         [&library] { return library::isSampleLibrary(library); }});
    // pophl over the detail grids: its first two entries are named for the tab shown.
    connect(m_frmys, &budget::Frmys::detailMenuRequested, this, [this](const QPoint &at) {
        const auto [add, remove] = m_frmys->detailMenuCaptions();
        m_actions.value(u"popaddcl"_s)->setText(add);
        m_actions.value(u"popdel"_s)->setText(remove);
        if (auto *menu = findChild<QMenu *>(u"pophl"_s))
            menu->popup(at);
    });
    connect(m_frmys, &budget::Frmys::gridMenuRequested, this, [this](const QPoint &at) {
        if (auto *menu = findChild<QMenu *>(u"popEdit"_s))
            menu->popup(at);
    });
    connect(m_frmys, &budget::Frmys::linesMenuRequested, this, [this](const QPoint &at) {
        if (auto *menu = findChild<QMenu *>(u"popgcl"_s))
            menu->popup(at);
    });
    connectCalculators();
    createReportPane();
    // Why the budget window added no row.
    connect(m_frmys, &budget::Frmys::message, this,
            [this](const QString &message) { statusBar()->showMessage(message, 15000); });
    // 撤消 and 重做 follow the budget window's steps and name the step they undo or redo.
    QUndoStack *steps = m_frmys->undoStack();
    connect(steps, &QUndoStack::canUndoChanged, this,
            [this](bool can) { enableCommand(u"miEundo"_s, can); });
    connect(steps, &QUndoStack::canRedoChanged, this,
            [this](bool can) { enableCommand(u"miEredo"_s, can); });
    connect(steps, &QUndoStack::undoTextChanged, this, [this](const QString &text) {
        m_actions.value(u"miEundo"_s)->setToolTip(u"撤消"_s + text);
    });
    connect(steps, &QUndoStack::redoTextChanged, this, [this](const QString &text) {
        m_actions.value(u"miEredo"_s)->setToolTip(u"重做"_s + text);
    });
    m_sub->hide();
    createProjectTree();
    // F1 anywhere, a dialog included, opens the manual's page of the window it was pressed in.
    qApp->installEventFilter(new HelpKey(
        [this](QWidget *active) { showHelp(helpPageFor(active, m_doc->curview, m_file->isOpen())); },
        this));
}

void MDIForm1::createReportPane()
{
    m_viewer = new reports::ReportViewer;
    m_viewer->clearToolbar();
    for (int code : {1,  2,  3,  1,  5,  50, 53, 54, 55, 56, 60, 61, 1,
                     16, 14, 15, 17, 18, 1,  11, 12, 13, 1,  8,  9,  10})
        m_viewer->addTool(code);
    m_viewer->refreshToolbar();
    m_reports = new reports::Frmview(*m_doc, m_viewer);
    m_frmys->hostReports({m_reports, m_viewer, [this] { m_reports->loadbb(); },
                          [this] { m_reports->showSelected(); }});
    hostOnlinePages();
    // Where a batch export went.
    connect(m_reports, &reports::Frmview::exported, this,
            [this](const QString &message) { statusBar()->showMessage(message, 15000); });
    connect(m_viewer, &reports::ReportViewer::exported, this,
            [this](const QString &message) { statusBar()->showMessage(message, 15000); });
}

void MDIForm1::setSettings(document::UserSettings *settings)
{
    m_settings = settings;
    m_recent = std::make_unique<document::RecentFiles>(m_state.sysconn, *settings);
    m_file = std::make_unique<document::ProjectFile>(*m_doc, m_recent.get());
    connectEngine(*m_file);
    applyStyle(settings->xp);
    applyBackColor();
    refreshRecent();
}

void MDIForm1::dispatch(const QString &name)
{
    if (name.startsWith(u"fi"_s)) {
        const QString path = m_actions.value(name)->data().toString();
        m_doc->sharedopen = false;
        if (!path.isEmpty())
            opengcfile(path);
        return;
    }
    if (name.startsWith(u"Tcd"_s)) {
        applyStyle(name.right(1).toInt() - 1);
        return;
    }
    if (const auto command = m_commands.value(name))
        command();
}

void MDIForm1::enableCommand(const QString &name, bool on)
{
    QAction *a = m_actions.value(name);
    // An entry without its command stays disabled.
    if (a && m_commands.contains(name))
        a->setEnabled(on);
}

void MDIForm1::showCommand(const QString &name, bool on)
{
    if (QAction *a = m_actions.value(name))
        a->setVisible(on);
}

void MDIForm1::closecd(int mode, bool on)
{
    for (const QString &name : documentCommands)
        enableCommand(name, on);
    enableCommand(u"miEundo"_s, false);
    enableCommand(u"miEredo"_s, false);
    enableCommand(u"miEPaste"_s, false);
    showCommand(u"miEdrjg"_s, on);
    if (mode == 1) {
        for (const QString &name : {u"miEtycl"_s, u"miExj"_s, u"miEdjjs"_s})
            showCommand(name, on);
        enableCommand(u"miEmove1"_s, on);
        enableCommand(u"miEmove2"_s, on);
        showCommand(u"miEsort"_s, on);
        enableCommand(u"miEsort"_s, on);
        showCommand(u"miEbcjg"_s, false);
        enableCommand(u"miFyygc"_s, false);
    }
    enableCommand(u"miFname"_s, on);
    enableCommand(u"miEex"_s, on);
}

bool MDIForm1::opengcfile(const QString &path)
{
    const std::optional<document::ViewState> view = m_file->opengcfile(path);
    if (view) {
        applyView(*view);
        // The clean-up after the file shown before was closed, between user actions.
        QTimer::singleShot(1, this, [this] { m_file->cleanupReleasedCopies(); });
    }
    return view.has_value();
}

void MDIForm1::applyView(const document::ViewState &view)
{
    m_sub->setWindowTitle(view.caption);
    m_texts.value(u"text2"_s)->setText(view.status.text2);
    const std::pair<QString, std::optional<QString>> panels[] = {{u"text3"_s, view.status.text3},
                                                                 {u"text4"_s, view.status.text4},
                                                                 {u"text5"_s, view.status.text5},
                                                                 {u"text6"_s, view.status.text6}};
    for (const auto &[name, text] : panels) {
        if (text)
            m_texts.value(name)->setText(*text);
    }
    m_sub->showMaximized();
    if (!view.reloaded)
        m_frmtree->showTree(view.tree);
    m_frmys->showFile(view.hiddenButtons, view.hasQuotaRows, !view.reloaded);
    closecd(0, view.hasQuotaRows);
    m_actions.value(u"miEysc"_s)->setChecked(m_frmys->viewBar()->isVisible());
    refreshRecent();
}

void MDIForm1::refreshRecent()
{
    if (!m_recent)
        return;
    const QList<document::RecentEntry> entries = m_recent->loadrecent();
    for (int i = 1; i <= 5; ++i) {
        QAction *a = m_actions.value(u"file"_s + QString::number(i));
        // Four entries are listed; file5 stays for a fifth that the list never fills.
        const bool listed = i <= 4 && i <= entries.size();
        a->setVisible(listed);
        if (listed) {
            a->setText(document::RecentFiles::menuCaption(i, entries.at(i - 1).path));
            a->setData(entries.at(i - 1).path);
        }
    }
}

void MDIForm1::applyStyle(int style)
{
    m_style = std::clamp(style, 0, 3);
    if (m_settings)
        m_settings->xp = m_style;
    // Office2000 the classic look, the later ones the flat look with their own colours.
    static const char *const names[] = {"Windows", "Fusion", "Fusion", "Fusion"};
    QStyle *qstyle = QStyleFactory::create(QString::fromLatin1(names[m_style]));
    if (!qstyle)
        qstyle = QApplication::style();
    QPalette palette = qstyle->standardPalette();
    if (m_style == 2)
        palette.setColor(QPalette::Window, QColor(214, 227, 247));
    else if (m_style == 3)
        palette.setColor(QPalette::Window, QColor(236, 233, 216));
    for (QWidget *bar : {static_cast<QWidget *>(menuBar()), findChild<QWidget *>(u"barTable"_s),
                         static_cast<QWidget *>(statusBar())}) {
        bar->setStyle(qstyle);
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
    }
    for (int i = 1; i <= 4; ++i)
        m_actions.value(u"Tcd"_s + QString::number(i))->setChecked(i - 1 == m_style);
    m_actions.value(u"mifycl"_s)->setChecked(m_style != 0);
    applyBackColor();
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // The budget window goes first: it settles the open file. When what the user wants kept
    // cannot be written, the program stays open with the file.
    if (m_file->isOpen() && !m_file->close(document::CloseMode::Ask)) {
        event->ignore();
        return;
    }
    // The clean-up after a close, at once: the program ends before a timer would fire.
    m_file->cleanupReleasedCopies();
    m_tag = u"close"_s;
    closecd(1, false);
    if (m_jsq)
        m_jsq->close();
    if (m_frmsc)
        m_frmsc->unload();
    m_mdi->closeAllSubWindows();
    m_state.libconn.close();
    event->accept();
}

} // namespace telvanta::app
