// The commands of the main window's command bar, registered by entry name.

#include "document/project_file.h"
#include "app/ui/about.h"
#include "app/ui/dialog_prompt.h"
#include "app/ui/forgy.h"
#include "app/ui/progress_dialog.h"
#include "app/ui/main_window.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "budget/recompute.h"
#include "budget/ui/frmys.h"
#include "calc/ui/frmjsq.h"
#include "document/project_tree.h"
#include "budget/edit_undo.h"
#include "navigation/ui/frmtree.h"
#include "settings/ui/frmset.h"
#include "settings/ui/settings_windows.h"
#include "reports/ui/frmdcwj.h"
#include "reports/ui/frmview.h"
#include "store/process_state.h"

#include <QAction>
#include <QColorDialog>
#include <QStatusBar>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTableView>
#include <QToolBar>
#include <QUrl>

#include <tuple>

namespace telvanta::app {

using namespace Qt::StringLiterals;

// Fills m_commands, the table the dispatcher looks up by entry name. QHash::insert replaces an
// existing key, so if a name were registered again by one of the group registrations at the end,
// the later one would win.
void MDIForm1::registerCommands()
{
    m_commands.insert(u"miFopenfile"_s, [this] { openFile(false); });
    m_commands.insert(u"miFgc"_s, [this] { openFile(true); });
    m_commands.insert(u"miFSave"_s, [this] { saveFile(); });
    m_commands.insert(u"miFSaveAs"_s, [this] { saveFileAs(); });
    m_commands.insert(u"miFclose"_s, [this] { closeFile(); });
    m_commands.insert(u"miFExit"_s, [this] { close(); });
    // The calculator is made on the first click, parented to the main window, and then only shown
    // and raised again; m_jsq stays set afterwards.
    m_commands.insert(u"mifjsq"_s, [this] {
        if (!m_jsq)
            m_jsq = new calc::Frmjsq(this);
        m_jsq->show();
        m_jsq->raise();
    });
    m_commands.insert(u"mifcolor"_s, [this] { chooseColour(); });
    m_commands.insert(u"miWss"_s, [this] { arrange(Qt::Vertical); });
    m_commands.insert(u"miWzy"_s, [this] { arrange(Qt::Horizontal); });
    m_commands.insert(u"miWcd"_s, [this] { m_mdi->cascadeSubWindows(); });
    m_commands.insert(u"miEysc"_s, [this] { toggleViewBar(); });
    // The help documents: a document of the program folder when it is there, else the user
    // manual's page on the same subject.
    const QList<std::tuple<QString, QString, QString>>
        documents{{u"miHbz"_s, u"通信概预算帮助.chm"_s, u"index.html"_s},
                  {u"miHdoc"_s, u"通信建设工程概算、预算编制办法.doc"_s, u"fee_rules.html"_s},
                  {u"miHdoc1"_s, u"通信建设工程费用定额.doc"_s, u"quota_notes.html"_s}};
    // Each tuple gives an entry name, a document in the program folder and a manual page. They are
    // captured by value, so each command keeps its own pair. The document's existence is checked
    // at each click, not at registration.
    for (const auto &[name, file, page] : documents) {
        m_commands.insert(name, [this, file, page] {
            if (QFileInfo::exists(m_state.folder().path(file)))
                openDocument(file);
            else
                showHelp(page);
        });
    }
    // The tutorial program is started detached. If it is not in the program folder, or fails to
    // start, the getting_started page of the manual is opened instead.
    m_commands.insert(u"miEvcd"_s, [this] {
        const QString tutorial = m_state.folder().path(u"vcd.exe"_s);
        if (!QFileInfo::exists(tutorial) || !QProcess::startDetached(tutorial, {}))
            showHelp(u"getting_started.html"_s);
    });
    // The splash shown last time is handed back to showAbout, and whatever it returns is kept in
    // m_about for the next click.
    m_commands.insert(u"miHabout"_s, [this] {
        m_about = showAbout(this, m_state.folder(), static_cast<Forgy *>(m_about));
    });
    // The grouped registrations run after the commands above, each adding its own names to the
    // same table.
    registerEditCommands();
    registerNavigationCommands();
    registerCalculatorCommands();
    registerLibraryCommands();
    registerImportCommands();
    registerPriceCommands();
    registerOnlineCommands();
}

void MDIForm1::registerEditCommands()
{
    // onGrid turns a Frmys member function into a command that runs it on the budget window only
    // while a file is open. With no open file, a click does nothing.
    const auto onGrid = [this](void (budget::Frmys::*command)()) {
        return [this, command] {
            if (m_file->isOpen())
                (m_frmys->*command)();
        };
    };
    m_commands.insert(u"miECut"_s, onGrid(&budget::Frmys::cut));
    m_commands.insert(u"miECopy"_s, onGrid(&budget::Frmys::copy));
    m_commands.insert(u"miEPaste"_s, onGrid(&budget::Frmys::paste));
    m_commands.insert(u"miEDelete"_s, onGrid(&budget::Frmys::deleteRows));
    m_commands.insert(u"miEsetbq"_s, onGrid(&budget::Frmys::toggleBookmark));
    m_commands.insert(u"miEsetbq1"_s, onGrid(&budget::Frmys::previousBookmark));
    m_commands.insert(u"miEsetbq2"_s, onGrid(&budget::Frmys::nextBookmark));
    m_commands.insert(u"miEinsert"_s, onGrid(&budget::Frmys::insertRow));
    m_commands.insert(u"miEsort"_s, onGrid(&budget::Frmys::sortChapters));
    m_commands.insert(u"miEopen"_s, onGrid(&budget::Frmys::openTableFile));
    m_commands.insert(u"miEbc"_s, onGrid(&budget::Frmys::saveTableFile));
    m_commands.insert(u"miEbcjg"_s, onGrid(&budget::Frmys::savePrices));
    m_commands.insert(u"popaddcl"_s, onGrid(&budget::Frmys::addDetailRow));
    m_commands.insert(u"popdel"_s, onGrid(&budget::Frmys::deleteDetailRow));
    // Both move entries call moveRows: true for miEmove1, false for miEmove2. Like the onGrid
    // commands, they do nothing without an open file.
    m_commands.insert(u"miEmove1"_s, [this] {
        if (m_file->isOpen())
            m_frmys->moveRows(true);
    });
    m_commands.insert(u"miEmove2"_s, [this] {
        if (m_file->isOpen())
            m_frmys->moveRows(false);
    });
    m_commands.insert(u"miEzjs"_s, [this] { recalculate(); });
    // Project settings open at the page matching the current view. The settings window gets
    // settingsHooks, so a confirmation updates the status bar, tree, grid and report.
    m_commands.insert(u"miFname"_s, [this] {
        if (m_file->isOpen())
            settings::ui::openProjectSettings(this, *m_doc,
                                              settings::ui::pageForView(m_doc->curview),
                                              settingsHooks());
    });
    m_commands.insert(u"miEdjjs"_s, [this] {
        if (m_file->isOpen())
            settings::ui::openMaterialPriceFees(this, *m_doc,
                                                [this] { m_frmys->loadbg(m_doc->curview); });
    });
    // Fee rates work on the library connection, not the project, so this command needs no open
    // file.
    m_commands.insert(u"midflk"_s,
                      [this] { settings::ui::openFeeRates(this, m_state.libconn, m_prompt); });
    // The batch exports of the report pane, with the report pre-selection when nothing is checked.
    m_commands.insert(u"miFpdf"_s, [this] { exportReports(u"PDF"_s); });
    m_commands.insert(u"miFexcel"_s, [this] { exportReports(u"EXCEL"_s); });
    // 标准Excel: the export formats of 导出格式.
    m_commands.insert(u"miEex"_s, [this] {
        // The export formats dialog is modal and works on the open document; without one nothing
        // happens.
        if (!m_file->isOpen())
            return;
        reports::Frmdcwj dialog(*m_doc, this);
        dialog.exec();
    });
    m_commands.insert(u"miEundo"_s, onGrid(&budget::Frmys::undo));
    m_commands.insert(u"miEredo"_s, onGrid(&budget::Frmys::redo));
    m_commands.insert(u"miEtycl"_s, onGrid(&budget::Frmys::changeMaterialSources));
    // The quantity lines of the current quota row (pop-up popgcl).
    const QList<std::pair<QString, int>> lines{{u"popadd"_s, 1},
                                               {u"popdelete"_s, 2},
                                               {u"popcopy"_s, 3},
                                               {u"poppase"_s, 4}};
    // Each pop-up entry calls gs with its own kind, 1 to 4; popgcl uses kind 6.
    for (const auto &[name, kind] : lines) {
        m_commands.insert(name, [this, kind] {
            if (m_file->isOpen())
                m_frmys->gs(kind);
        });
    }
}

// Builds the callbacks the settings windows call on confirmation; each captures this and reaches
// the main window's members when called.
settings::ConfirmHooks MDIForm1::settingsHooks()
{
    settings::ConfirmHooks hooks;
    hooks.statusBar = [this](const QStringList &texts) {
        // At most four texts go to labels text3 to text6, in order. For example, two texts set
        // text3 and text4 and leave the rest as they were.
        for (int i = 0; i < texts.size() && i < 4; ++i)
            m_texts.value(u"text"_s + QString::number(i + 3))->setText(texts.at(i));
    };
    hooks.loadlist = [this](const QString &name) { document::loadlist(*m_doc, name); };
    const auto reload = [this] {
        // Loads the file again with an empty path and, when a view state comes back, applies it to
        // the windows; the bool tells the caller whether the reload worked.
        const std::optional<document::ViewState> view = m_file->loadfile(QString());
        if (view)
            applyView(*view);
        return view.has_value();
    };
    hooks.loadfile = reload;
    // The budget window's tabs follow bgset when the file is shown again.
    hooks.tableShown = [reload](qint64, bool) { reload(); };
    hooks.progress = &m_prompt.progress();
    // The report shown follows the new settings.
    hooks.reloadReport = [this] { m_reports->showSelected(); };
    // Confirming the settings of the single project shown is one step of its undo history.
    hooks.undoable = [this, reload](const std::function<bool()> &confirm) {
        // The step records the single project's rows, the gcxx row of the current project number
        // and the xtxx row named 工程名称. Undo or redo restores them, then runs the callback below to
        // refresh the tree, file and report.
        QList<budget::RowsOf> rows = budget::singleProjectRows(*m_doc);
        rows.append({u"gcxx"_s, u"项目编号=?"_s, {m_doc->curprojno}});
        rows.append({u"xtxx"_s, u"mc='工程名称'"_s, {}});
        const bool stored = m_frmys->runStep(u"工程设置"_s, confirm, rows, [this, reload] {
            // The single project's name, variables and figures as the step left them.
            m_frmtree->loadlist(document::singleProjectName(m_doc->projconn(), m_doc->curprojno));
            reload();
            if (m_doc->curview == budget::View::Reports)
                m_reports->showSelected();
            statusBar()->showMessage(u"工程设置已还原或重做"_s, 15000);
        });
        // The saved message appears only when runStep reports that the step was stored.
        if (stored)
            statusBar()->showMessage(u"工程设置已保存到本工程并重新计算；可用“撤消”还原"_s, 15000);
    };
    return hooks;
}

void MDIForm1::saveFile()
{
    if (!m_file->isOpen())
        return;
    // The clock starts before the save, so the message gives the save's time in seconds with one
    // decimal: 2345 ms shows as 2.3.
    QElapsedTimer clock;
    clock.start();
    if (!m_file->save())
        return; // the reason was shown
    const QString where = QDir::toNativeSeparators(m_doc->gcpath);
    // When the working path is the project path itself, there is no separate copy, and the message
    // says so instead of showing the time.
    if (m_doc->workpath == m_doc->gcpath)
        statusBar()->showMessage(u"共享方式打开的工程直接写在 "_s + where + u" 中，无需另存"_s,
                                 15000);
    else
        statusBar()->showMessage(u"已保存到 %1（用时 %2 秒）"_s.arg(where)
                                     .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1),
                                 15000);
}

void MDIForm1::closeFile()
{
    if (!m_file->isOpen())
        return;
    // The name is taken before closing, so the status message names the file that was just closed.
    const QString name = QDir::toNativeSeparators(m_doc->gcpath);
    // Once the close succeeds, the steps run in order: released copies are cleaned up, the grid
    // and tree are emptied, the budget sub-window is hidden, the document commands go off through
    // closecd mode 1, and texts text2 to text6 are cleared.
    if (!m_file->close(document::CloseMode::Ask))
        return; // 取消, or what was to be kept could not be written (the reason was shown)
    m_file->cleanupReleasedCopies();
    m_frmys->clearFile();
    m_frmtree->clear();
    m_sub->hide();
    closecd(1, false);
    for (int i = 2; i <= 6; ++i)
        m_texts.value(u"text"_s + QString::number(i))->clear();
    statusBar()->showMessage(u"已关闭 "_s + name, 15000);
}

void MDIForm1::exportReports(const QString &kind)
{
    if (!m_file->isOpen())
        return;
    // Preselection runs before the export. dcexcel returns the paths written; an empty list shows
    // no message.
    m_reports->preselect();
    QElapsedTimer clock;
    clock.start();
    const QStringList written = m_reports->dcexcel(kind);
    if (!written.isEmpty()) {
        // The folder reported is the one holding the first written file; the count covers all of
        // them.
        const QString folder = QDir::toNativeSeparators(QFileInfo(written.first()).absolutePath());
        statusBar()->showMessage(u"已导出 %1 个报表到 %2（用时 %3 秒）"_s.arg(written.size())
                                     .arg(folder)
                                     .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1),
                                 15000);
    }
    // The export generated each report for its file: the viewer shows the selected one again.
    if (m_doc->curview == budget::View::Reports)
        m_reports->showSelected();
}

void MDIForm1::openFile(bool shared)
{
    // An empty path means the dialog was cancelled.
    const QString path = choosefile(m_prompt, QString(), u"1"_s, m_state.folder().projectsFolder(),
                                    shared ? u"打开网络共享工程文件"_s : u"打开工程文件"_s,
                                    u"通信工程|*.qvgc|"_s, u"qvgc"_s);
    if (path.isEmpty())
        return;
    // sharedopen is set before opengcfile, so the open runs in the mode the entry chose.
    m_doc->sharedopen = shared;
    opengcfile(path);
}

void MDIForm1::saveFileAs()
{
    // If Save As fails or is cancelled, nothing changes. On success the sub-window title becomes
    // the new path, the grid reloads and the recent list is refreshed.
    if (!m_file->saveAs())
        return;
    m_sub->setWindowTitle(m_doc->gcpath);
    m_frmys->loadbg(m_doc->curview);
    refreshRecent();
}

void MDIForm1::recalculate()
{
    if (!m_file->isOpen())
        return;
    // The grid and tree are reloaded whatever the outcome. Then success shows the time, a cancel
    // shows its reason in the status bar, and a failure warns that the project was not changed.
    ProgressDialog progress(this, u"造价计算"_s);
    const Result<void> done = budget::recalculateAll(*m_doc, progress);
    m_frmys->loadbg(m_doc->curview);
    if (m_frmtree)
        m_frmtree->refreshFigures();
    if (done) {
        statusBar()->showMessage(u"造价计算完成（用时 %1 秒）"_s.arg(double(progress.elapsed())
                                                                         / 1000.0,
                                                                     0, 'f', 1),
                                 15000);
    } else if (done.cancelled()) {
        statusBar()->showMessage(done.error(), 15000);
    } else {
        m_prompt.warn(u"造价计算失败，工程未改变："_s + done.error());
    }
}

void MDIForm1::chooseColour()
{
    const QColor colour = QColorDialog::getColor(Qt::white, this, u"设置菜单背景"_s);
    // The colour is kept as the decimal value red + green × 256 + blue × 65536.
    const int value = colour.isValid() ? colour.red() + colour.green() * 256 + colour.blue() * 65536
                                       : 0;
    if (value == 0)
        return;
    m_state.backcolor = QString::number(value);
    applyBackColor();
}

void MDIForm1::applyBackColor()
{
    bool ok = false;
    // Decoding reverses the value: 33023 & 0xff = 255, (33023 >> 8) & 0xff = 128, 33023 >> 16 = 0.
    // A stored value that is not a number, or is 0 or less, leaves all colours as they are.
    const int value = m_state.backcolor.toInt(&ok);
    if (!ok || value <= 0)
        return;
    const QColor colour(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
    // The menu bar and the tool bar barTable always get the colour. The budget window's view bar
    // and grid get it only while a file is open.
    for (QWidget *bar : {static_cast<QWidget *>(menuBar()), findChild<QWidget *>(u"barTable"_s)}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::Button, colour);
        bar->setPalette(p);
        bar->setAutoFillBackground(true);
    }
    if (m_file->isOpen() && m_frmys) {
        QPalette p = m_frmys->viewBar()->palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::Button, colour);
        m_frmys->viewBar()->setPalette(p);
        QPalette g = m_frmys->grid()->palette();
        g.setColor(QPalette::Base, colour);
        m_frmys->grid()->setPalette(g);
    }
}

void MDIForm1::arrange(Qt::Orientation orientation)
{
    // The viewport is split into n equal strips. Vertical stacks them top to bottom; Horizontal
    // sets them side by side. For example, a height of 600 and 3 windows gives tops at 0, 200 and
    // 400, each 200 tall. With no windows the loop does not run.
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows.at(i);
        // showNormal first, so a maximized or minimized sub-window takes the new geometry.
        w->showNormal();
        if (orientation == Qt::Vertical)
            w->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            w->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void MDIForm1::toggleViewBar()
{
    // The action is made checkable here, so its check mark follows the view bar's new visibility.
    QWidget *bar = m_frmys->viewBar();
    const bool show = !bar->isVisible();
    bar->setVisible(show);
    m_actions.value(u"miEysc"_s)->setCheckable(true);
    m_actions.value(u"miEysc"_s)->setChecked(show);
}

void MDIForm1::showHelp(const QString &page)
{
    // The page is split at '#': "budget_window.html#but3" gives the file 帮助/budget_window.html and
    // the fragment but3. Only the file part is checked for existence.
    const qsizetype hash = page.indexOf(u'#');
    const QString file = m_state.folder().path(u"帮助/"_s + (hash < 0 ? page : page.left(hash)));
    if (!QFileInfo::exists(file)) {
        m_prompt.inform(u"使用手册没有安装："_s + QDir::toNativeSeparators(file));
        return;
    }
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    // openUrl is the std::function member, so it must be set before any help command runs. Its
    // false result gives a message instead of the status-bar note.
    if (!openUrl(url))
        m_prompt.inform(u"无法打开使用手册："_s + QDir::toNativeSeparators(file));
    else
        statusBar()->showMessage(u"已在浏览器中打开使用手册："_s + QDir::toNativeSeparators(file),
                                 15000);
}

void MDIForm1::openDocument(const QString &fileName)
{
    // A document missing from the program folder is skipped without a message, and the result of
    // opening it is not checked; the help commands check existence before calling.
    const QString path = m_state.folder().path(fileName);
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace telvanta::app
