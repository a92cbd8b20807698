#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class ProcessState;
}
namespace telvanta::budget {
class BudgetDocument;
}
namespace telvanta::document {
class RecentFiles;
struct UserSettings;
} // namespace telvanta::document

namespace telvanta::navigation {

// What the quick wizard works with.
struct WizardContext
{
    store::ProcessState &state;
    Prompt &prompt;
    budget::BudgetDocument &doc;
    document::UserSettings &settings;
    document::RecentFiles *recent = nullptr;
    // opengcfile of the main window: opens a project file and shows it.
    std::function<bool(const QString &path)> opengcfile;
    // After a new project was opened with a single project selected: the settings dialog
    // "工程属性" with the name typed (empty until the settings dialog is connected).
    std::function<void(const QString &name)> newProjectSettings;
    // After a new project was opened without a single project (the blank template): the first
    // single project is made at once through the settings dialog "新建工程", as the project
    // tree's 新建工程 makes one, `name` being the construction project's name.
    std::function<void(const QString &name)> newSingleProject;
};

// Frmxd: the quick wizard "快速向导". Page "新建" makes a project file from a template, page "现存"
// opens one from a folder and manages the folders, page "最新" opens a recent file. Loaded once,
// then only hidden and shown again.
class Frmxd : public QDialog
{
    Q_OBJECT

public:
    enum Page { NewPage = 0, FolderPage = 1, RecentPage = 2 };
    // Which pages a showing offers: all (start-up), page 0 (miFnew), pages 1 and 2 (miFopen).
    enum class Pages { All, New, Open };

    explicit Frmxd(WizardContext context, QWidget *parent = nullptr);

    // The load: recovery of working copies (unless the program was given a file), the folder
    // history and the recent list, the start folder and the template list.
    void load(bool recover);
    bool isLoaded() const { return m_loaded; }
    // Shows the wizard modally with the pages offered; gives the dialog's result.
    int showPages(Pages pages);

    // listfolder: fills the file list for a folder.
    void listfolder(const QString &folder);
    // loadrecent: refreshes the recent list.
    void loadrecent();
    // The folder shown on page "现存" (the folder box).
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);

    QTabWidget *pages() const { return m_pages; }
    QListWidget *templateList() const { return m_templates; }
    QLineEdit *templateBox() const { return m_template; }
    QLineEdit *nameBox() const { return m_name; }
    QComboBox *pathBox() const { return m_path; }
    QListWidget *folderBox() const { return m_folders; }
    QTreeWidget *fileList() const { return m_files; }
    QTreeWidget *recentList() const { return m_recent; }
    QPushButton *okButton() const { return m_ok; }
    // lastclicked: 1 the folder box or the template list, 0 the file list, 2 the recent list.
    int lastclicked() const { return m_lastclicked; }

    // The folder buttons of page "现存" and "..." of page "新建".
    void newFolder();
    void deleteEntry();
    void renameEntry();
    void chooseTemplate();

    void accept() override;
    void reject() override;

private:
    void buildNewPage();
    void buildFolderPage();
    void buildRecentPage();
    void pageChanged(int page);
    void listClicked(int list, const QString &text);
    void rememberFolder(const QString &folder);
    void fillFolderBox();
    void hideAndKeep(int result = QDialog::Accepted);

    WizardContext m_ctx;
    bool m_loaded = false;
    int m_lastclicked = 0;
    QString m_folder;
    QTabWidget *m_pages = nullptr;
    QListWidget *m_templates = nullptr;
    QLineEdit *m_template = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_drive = nullptr;
    QListWidget *m_folders = nullptr;
    QComboBox *m_path = nullptr;
    QTreeWidget *m_files = nullptr;
    QTreeWidget *m_recent = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace telvanta::navigation
