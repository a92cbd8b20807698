#pragma once

#include "app/branding.h"
#include "document/view_state.h"
#include "budget/ui/command_states.h"
#include "settings/confirmation.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QUrl;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class ProcessState;
}
namespace telvanta::budget {
class BudgetDocument;
class Frmhs;
class Frmys;
} // namespace telvanta::budget
namespace telvanta::calc {
class Frmjsq;
}
namespace telvanta::calculators {
class Forgs;
class Frmsjf;
} // namespace telvanta::calculators
namespace telvanta::online {
class Frmline;
class Frmxj;
class Frmxtxx;
enum class InquiryMode;
} // namespace telvanta::online
namespace telvanta::library {
class Frmdek;
class Frmjgwj;
class Frmsc;
} // namespace telvanta::library
namespace telvanta::navigation {
class Frmtree;
class Frmxd;
} // namespace telvanta::navigation
namespace telvanta::reports {
class Frmview;
class ReportViewer;
} // namespace telvanta::reports

namespace telvanta::document {
class ProjectFile;
class RecentFiles;
struct UserSettings;
struct ViewState;
} // namespace telvanta::document

namespace telvanta::app {

class DialogPrompt;

// MDIForm1: the main window, a multiple-document frame with the command bar: the menu bar
// mnuMain, the tool bar barTable, the status bar barStatus and the pop-ups. Every entry is one
// action named as the entry; every click reaches one dispatcher keyed by that name. Its one
// document window is the budget window Frmys of the open project file.
class MDIForm1 : public QMainWindow, public budget::CommandStates
{
    Q_OBJECT

public:
    // The prompt is the dialog prompt of the program, or a scripted one in tests.
    MDIForm1(store::ProcessState &state, Prompt &prompt, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The main window's load: progress bar into the status bar, caption, library and the values
    // derived from it, then the budget window.
    void load();
    // The user's settings read at start: the recent files and the command-bar style.
    void setSettings(document::UserSettings *settings);

    // The dispatcher: recent files (file1 … file5), styles (Tcd1 … Tcd4), then the command of
    // the entry's name.
    void dispatch(const QString &name);
    // closecd: switches the document commands on or off; mode 0 when a file was opened, mode 1
    // when the budget window closes.
    void closecd(int mode, bool on);
    // opengcfile and show: the lifecycle opens the file, the windows show what it found.
    bool opengcfile(const QString &path);

    QAction *action(const QString &name) const { return m_actions.value(name); }
    QMdiArea *mdiArea() const { return m_mdi; }
    QProgressBar *progressBar() const { return m_progress; }
    budget::Frmys *budgetWindow() const { return m_frmys; }

    // The service host the online commands ask (the branding file's url=).
    void setServiceHost(const QString &host) { m_serviceHost = host; }
    QString serviceHost() const { return m_serviceHost; }
    // sj: asks the service for a newer version. Manual (miHlive): says when the service cannot
    // be reached and always asks; silent (start, miHjc): shows the release notes, asks only
    // for a newer version and never reports an error.
    void checkForUpdate(bool manual);
    // findjg: the price inquiry by code, name or class, from `text` or, when it is empty, from
    // the rows selected in the budget grid.
    void findjg(online::InquiryMode mode, const QString &text);
    online::Frmxj *inquiryWindow() const;
    online::Frmline *serviceWindow() const;
    online::Frmxtxx *noticeWindow() const;
    budget::BudgetDocument &document() { return *m_doc; }
    document::ProjectFile &projectFile() { return *m_file; }
    calc::Frmjsq *calculator() const { return m_jsq; }
    // The graphic formula calculator Forgs, made at its first use and then only hidden.
    calculators::Forgs *graphicCalculator();
    // The survey and design fee calculator while it is open (modal), else null.
    calculators::Frmsjf *designFeeWindow() const { return m_sjf; }
    // The project tree pane in the budget window's band view2.
    navigation::Frmtree *projectTree() const { return m_frmtree; }
    // The report pane of the budget window's group but6 and the print viewer it shows its
    // reports in.
    reports::Frmview *reportPane() const { return m_reports; }
    reports::ReportViewer *printViewer() const { return m_viewer; }
    // The library windows: the quota library (an MDI child while open) and the handbook.
    library::Frmdek *quotaLibrary() const;
    library::Frmsc *handbook() const { return m_frmsc; }
    // The price file window (an MDI child while open).
    library::Frmjgwj *priceFileWindow() const;
    // Opens a price file in the price file window (made when it is not open), every price listed.
    library::Frmjgwj *showPriceFile(const QString &path);
    // applyjg: writes the market prices of the price file `file` into the single project shown,
    // one undoable step, and tells how many prices changed.
    void applyjg(const QString &file);
    // The quick wizard, loaded at its first use (with the recovery of working copies unless the
    // program was started with a file). It works on the settings and recent list that
    // setSettings gave, so it is first used after setSettings.
    navigation::Frmxd *quickWizard();
    bool startedWithFile = false;
    bool hasOpenFile() const;
    store::ProcessState &state() { return m_state; }
    // The command-bar style 0 … 3 (Office2000, OfficeXP, office2003, VisualStudio2005).
    int commandBarStyle() const { return m_style; }
    // "close" once the program is exiting; the quick wizard reads it.
    QString tag() const { return m_tag; }

    // What the settings windows tell the main window on a confirmation: the status bar's texts,
    // the project list, the budget window's reload, the progress bar.
    settings::ConfirmHooks settingsHooks();

    // The manual's page (帮助/PAGE, "settings.html" or "budget_window.html#but3") in the
    // system's browser; a message when the manual is not installed.
    void showHelp(const QString &page);
    // How a page is opened: the system's browser; tests record the address instead.
    std::function<bool(const QUrl &)> openUrl;

    void enableCommand(const QString &name, bool on) override;
    void showCommand(const QString &name, bool on) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createCommandBar();
    void createStatusBar();
    void registerCommands();
    void registerEditCommands();
    void applyView(const document::ViewState &view);
    void refreshRecent();
    void applyStyle(int style);
    void applyBackColor();
    void openFile(bool shared);
    void saveFile();
    // 关闭: the open file is closed as the program's exit closes it (asking when something is
    // unsaved); the window stays, empty.
    void closeFile();
    void saveFileAs();
    void exportReports(const QString &kind);
    void recalculate();
    void chooseColour();
    void arrange(Qt::Orientation orientation);
    void toggleViewBar();
    void openDocument(const QString &fileName);
    void createProjectTree();
    void createReportPane();
    void registerNavigationCommands();
    // The calculators (main_window_calculators.cpp): mifgs, popgcl, mifsjf.
    void registerCalculatorCommands();
    void connectCalculators();
    void openDesignFees();
    void registerLibraryCommands();
    // The import commands (main_window_import.cpp): miFyy, miEdrjg.
    void registerImportCommands();
    // The price files (main_window_prices.cpp): midjgwj, miEjg.
    void registerPriceCommands();
    void registerOnlineCommands();
    void hostOnlinePages();

    store::ProcessState &m_state;
    Prompt &m_prompt;
    std::unique_ptr<budget::BudgetDocument> m_doc;
    std::unique_ptr<document::RecentFiles> m_recent;
    std::unique_ptr<document::ProjectFile> m_file;
    document::UserSettings *m_settings = nullptr;
    QMdiArea *m_mdi = nullptr;
    QMdiSubWindow *m_sub = nullptr;
    budget::Frmys *m_frmys = nullptr;
    budget::Frmhs *m_frmhs = nullptr;
    calc::Frmjsq *m_jsq = nullptr;
    calculators::Forgs *m_forgs = nullptr;
    calculators::Frmsjf *m_sjf = nullptr;
    navigation::Frmtree *m_frmtree = nullptr;
    reports::Frmview *m_reports = nullptr;
    reports::ReportViewer *m_viewer = nullptr;
    navigation::Frmxd *m_frmxd = nullptr;
    QPointer<QMdiSubWindow> m_dekSub;  // the quota library window while it is open
    QPointer<QMdiSubWindow> m_jgwjSub; // the price file window while it is open
    QString m_serviceHost = QString::fromLatin1(kDefaultServiceHost); // the branding file's url
    QPointer<online::Frmxj> m_frmxj;     // 网上询价 while it is open
    QPointer<online::Frmline> m_frmline; // 在线服务 while it is open
    QPointer<online::Frmxtxx> m_notice;  // the notice window while it is shown
    library::Frmsc *m_frmsc = nullptr;
    std::unique_ptr<document::UserSettings> m_ownSettings; // until setSettings gives the user's
    QProgressBar *m_progress = nullptr;
    QHash<QString, QLabel *> m_texts; // text1 … text6
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_commands;
    int m_style = 0;
    QString m_tag;
    QWidget *m_about = nullptr; // the splash shown by 关于
};

} // namespace telvanta::app
