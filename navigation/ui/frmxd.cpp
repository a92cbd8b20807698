/*
 * Runs the quick wizard dialog, which has three tabs: templates for making a new project file, a
 * folder browser with the project files of the chosen folder, and a list of recent files. load()
 * fills the lists once, showPages() chooses which tabs are visible and runs the dialog modally,
 * and any non-empty selection enables OK through listClicked. accept() acts on the current tab and
 * hands a file path to the context's opengcfile callback. Closing goes through hideAndKeep, which
 * saves the settings together with the folder history that setFolder and listfolder keep up to
 * date.
 */
#include "navigation/ui/frmxd.h"

#include "document/recent_files.h"
#include "document/user_settings.h"
#include "document/working_copy.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "navigation/project_folders.h"
#include "navigation/ui/frmnewmc.h"
#include "store/process_state.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

namespace {

QString withSlash(const QString &folder)
{
    // Adds a trailing slash only when one is missing, and leaves an empty string empty: C:/work
    // becomes C:/work/, and / stays /.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Returns the first drive root that is a string prefix of the path, or the root path when none
// matches.
QString driveOf(const QString &path)
{
    for (const QFileInfo &drive : QDir::drives()) {
        if (path.startsWith(drive.absolutePath()))
            return drive.absolutePath();
    }
    return QDir::rootPath();
}

} // namespace

Frmxd::Frmxd(WizardContext context, QWidget *parent)
    : QDialog(parent)
    , m_ctx(std::move(context))
{
    setObjectName(u"Frmxd"_s);
    setWindowTitle(u"快速向导"_s);
    setFont(QFont(u"宋体"_s, 9));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"SSTab1"_s);
    // Tabs are added in the order New, Folder, Recent; the page indexes used by showPages and
    // accept must match this order.
    buildNewPage();
    buildFolderPage();
    buildRecentPage();
    connect(m_pages, &QTabWidget::currentChanged, this, &Frmxd::pageChanged);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(u"cmdOK"_s);
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // OK stays disabled until listClicked receives a non-empty item text, and it is never disabled
    // again afterwards.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"cmdCancel"_s);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &Frmxd::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Frmxd::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);
    resize(640, 460);
}

void Frmxd::buildNewPage()
{
    auto *page = new QWidget(m_pages);
    m_templates = new QListWidget(page);
    m_templates->setObjectName(u"ListView3"_s);
    m_templates->setToolTip(u"选择工程执行的相关工程类别"_s);
    m_templates->setViewMode(QListView::IconMode);
    m_templates->setIconSize(QSize(32, 32));
    m_templates->setGridSize(QSize(110, 64));
    m_templates->setMovement(QListView::Static);
    m_template = new QLineEdit(page);
    m_template->setObjectName(u"Text1"_s);
    m_template->setToolTip(u"选择地区模板文件"_s);
    auto *browse = new QPushButton(u"..."_s, page);
    browse->setObjectName(u"Command1"_s);
    browse->setToolTip(u"选择工程模板文件"_s);
    browse->setFixedWidth(32);
    m_name = new QLineEdit(page);
    m_name->setObjectName(u"Text2"_s);
    m_name->setToolTip(u"输入你的工程名称"_s);
    connect(browse, &QPushButton::clicked, this, &Frmxd::chooseTemplate);
    connect(m_templates, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { listClicked(1, item->text()); });
    // A change of the current item also copies the template name, so moving with the keyboard
    // counts as a choice; activating an item goes straight to accept.
    connect(m_templates, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            listClicked(1, item->text());
    });
    connect(m_templates, &QListWidget::itemActivated, this, [this] { accept(); });

    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(m_template, 1);
    templateRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(u"工程模板:"_s, templateRow);
    form->addRow(u"工程名称:"_s, m_name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_templates, 1);
    layout->addLayout(form);
    m_pages->addTab(page, u"新建"_s);
}

void Frmxd::buildFolderPage()
{
    auto *page = new QWidget(m_pages);
    m_drive = new QComboBox(page);
    m_drive->setObjectName(u"Drive1"_s);
    for (const QFileInfo &drive : QDir::drives())
        m_drive->addItem(drive.absolutePath());
    m_folders = new QListWidget(page);
    m_folders->setObjectName(u"Dir1"_s);
    m_path = new QComboBox(page);
    m_path->setObjectName(u"Combo1"_s);
    m_path->setEditable(true);
    // NoInsert keeps typed text out of the history until the textActivated handler below has
    // checked it.
    m_path->setInsertPolicy(QComboBox::NoInsert);
    m_files = new QTreeWidget(page);
    m_files->setObjectName(u"ListView1"_s);
    m_files->setHeaderLabels({u"工程名称"_s, u"大小"_s, u"修改时间"_s});
    m_files->setRootIsDecorated(false);
    m_files->header()->resizeSection(0, 160);
    m_files->header()->resizeSection(1, 70);
    auto *newButton = new QPushButton(u"新建(&N)"_s, page);
    newButton->setObjectName(u"cmdnew"_s);
    newButton->setToolTip(u"新建文件夹"_s);
    auto *deleteButton = new QPushButton(u"删除(&D)"_s, page);
    deleteButton->setObjectName(u"cmddel"_s);
    deleteButton->setToolTip(u"删除文件夹或文件"_s);
    auto *renameButton = new QPushButton(u"更名(&R)"_s, page);
    renameButton->setObjectName(u"cmdrename"_s);
    renameButton->setToolTip(u"文件夹或文件更名"_s);
    connect(newButton, &QPushButton::clicked, this, &Frmxd::newFolder);
    connect(deleteButton, &QPushButton::clicked, this, &Frmxd::deleteEntry);
    connect(renameButton, &QPushButton::clicked, this, &Frmxd::renameEntry);

    connect(m_drive, &QComboBox::textActivated, this,
            [this](const QString &drive) { setFolder(drive); });
    // Records the folder list as last used, so that delete and rename act on the open folder
    // instead of a file.
    connect(m_folders, &QListWidget::itemClicked, this, [this] { m_lastclicked = 1; });
    connect(m_folders, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        m_lastclicked = 1;
        setFolder(item->data(Qt::UserRole).toString());
    });
    // A folder of the history, or one typed and confirmed with Enter.
    connect(m_path, &QComboBox::textActivated, this, [this](const QString &text) {
        // Text without a slash is not treated as a path and is ignored.
        if (!text.contains(u'/'))
            return;
        if (m_path->findText(text) < 0)
            m_path->addItem(text);
        setFolder(text);
    });
    connect(m_files, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { listClicked(0, item->text(0)); });
    connect(m_files, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            listClicked(0, item->text(0));
    });
    connect(m_files, &QTreeWidget::itemActivated, this, [this] { accept(); });

    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(u"驱动器:"_s, page), 0, 0);
    grid->addWidget(m_drive, 1, 0);
    grid->addWidget(m_folders, 2, 0, 2, 1);
    grid->addWidget(new QLabel(u"工程文件夹:"_s, page), 0, 1);
    grid->addWidget(m_path, 1, 1, 1, 2);
    grid->addWidget(m_files, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(renameButton);
    grid->addLayout(buttons, 3, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    m_pages->addTab(page, u"现存"_s);
}

void Frmxd::buildRecentPage()
{
    auto *page = new QWidget(m_pages);
    m_recent = new QTreeWidget(page);
    m_recent->setObjectName(u"ListView2"_s);
    m_recent->setHeaderLabels({u"工程名称"_s, u"大小"_s, u"修改时间"_s, u"路径"_s});
    m_recent->setRootIsDecorated(false);
    m_recent->header()->resizeSection(0, 140);
    m_recent->header()->resizeSection(1, 60);
    m_recent->header()->resizeSection(2, 130);
    connect(m_recent, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // The tooltip shows the full path held in column 3.
        m_recent->setToolTip(item->text(3));
        listClicked(2, item->text(0));
    });
    connect(m_recent, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            listClicked(2, item->text(0));
    });
    connect(m_recent, &QTreeWidget::itemActivated, this, [this] { accept(); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_recent);
    m_pages->addTab(page, u"最新"_s);
}

void Frmxd::load(bool recover)
{
    // Runs only once per dialog object; later calls leave the lists as they are.
    if (m_loaded)
        return;
    m_loaded = true;
    // Working copies are recovered before anything is listed, and only when the caller asks for
    // it.
    if (recover)
        document::recoverWorkingCopies(m_ctx.state.folder(), m_ctx.prompt);
    for (const QString &f : std::as_const(m_ctx.settings.folders)) {
        // History folders are added in their stored order, skipping empty entries and duplicates.
        if (!f.isEmpty() && m_path->findText(f) < 0)
            m_path->addItem(f);
    }
    loadrecent();
    QString start = m_ctx.settings.folders.value(0);
    // Falls back to the projects folder when the newest history entry is empty, has no slash, or
    // is no longer a directory.
    if (start.isEmpty() || !start.contains(u'/') || !QFileInfo(start).isDir()) {
        start = withSlash(m_ctx.state.folder().projectsFolder());
        if (m_path->findText(start) < 0)
            m_path->addItem(start);
    }
    setFolder(start);
    m_templates->clear();
    const QStringList names = templateNames(m_ctx.state.sysconn);
    for (int i = 0; i < names.size(); ++i) {
        // The first template gets a plain file icon and the rest get a detail-view icon.
        auto *item = new QListWidgetItem(style()->standardIcon(
                                             i == 0 ? QStyle::SP_FileIcon
                                                    : QStyle::SP_FileDialogDetailedView),
                                         names.at(i), m_templates);
        item->setToolTip(names.at(i));
    }
}

int Frmxd::showPages(Pages pages)
{
    // Open hides the New tab and New hides the other two; any other value shows all three. Open
    // starts on the folder tab and every other value starts on New.
    m_pages->setTabVisible(NewPage, pages != Pages::Open);
    m_pages->setTabVisible(FolderPage, pages != Pages::New);
    m_pages->setTabVisible(RecentPage, pages != Pages::New);
    m_pages->setCurrentIndex(pages == Pages::Open ? FolderPage : NewPage);
    // Setting the current index does not emit currentChanged when the index is unchanged, so
    // pageChanged is called directly to refresh the lists before exec().
    pageChanged(m_pages->currentIndex());
    return exec();
}

void Frmxd::setFolder(const QString &folder)
{
    // cleanPath drops a trailing slash everywhere except at a root, so withSlash later adds
    // exactly one.
    m_folder = QDir::cleanPath(folder);
    const QString drive = driveOf(m_folder);
    // A drive not found in the combo selects the first entry instead of leaving the combo with no
    // selection (-1).
    m_drive->setCurrentIndex(std::max(0, m_drive->findText(drive)));
    fillFolderBox();
    listfolder(m_folder);
}

void Frmxd::fillFolderBox()
{
    m_folders->clear();
    const QDir dir(m_folder);
    // A root folder gets no ".." entry; in every other folder that entry holds the parent path.
    if (!dir.isRoot()) {
        auto *up = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent),
                                       u".."_s, m_folders);
        up->setData(Qt::UserRole, QFileInfo(m_folder).path());
    }
    auto *here = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                     dir.dirName().isEmpty() ? m_folder : dir.dirName(), m_folders);
    here->setData(Qt::UserRole, m_folder);
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon),
                                         u"   "_s + sub.fileName(), m_folders);
        item->setData(Qt::UserRole, sub.filePath());
    }
    m_folders->setCurrentItem(here);
}

void Frmxd::listfolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString path = withSlash(folder);
    m_path->setEditText(path);
    m_files->clear();
    for (const FolderEntry &e : navigation::listfolder(path)) {
        auto *item = new QTreeWidgetItem(m_files, {e.name, e.size,
                                                   e.modified.toString(u"yyyy-MM-dd HH:mm"_s)});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    // Every listing records the folder in the history, so the last folder listed is the first one
    // saved.
    rememberFolder(path);
}

void Frmxd::rememberFolder(const QString &folder)
{
    QStringList &folders = m_ctx.settings.folders;
    // Removing before prepending keeps a single copy and moves a folder that is used again to the
    // front; with 10 entries already stored, a new folder pushes the oldest one out.
    folders.removeAll(folder);
    folders.prepend(folder);
    // The history keeps the folders used last.
    while (folders.size() > 10)
        folders.removeLast();
}

void Frmxd::loadrecent()
{
    m_recent->clear();
    if (!m_ctx.recent)
        return;
    for (const document::RecentEntry &e : m_ctx.recent->loadrecent()) {
        new QTreeWidgetItem(m_recent,
                            {e.name, e.size, e.modified.toString(u"yyyy-MM-dd HH:mm"_s), e.path});
    }
}

void Frmxd::pageChanged(int page)
{
    // The file list is read again only when the number of project files on disk differs from the
    // number of rows shown; a change that keeps the count the same leaves the list as it is.
    if (page == FolderPage
        && countProjectFiles(m_path->currentText()) != m_files->topLevelItemCount())
        listfolder(m_path->currentText());
    // The recent list is reloaded only when the store flags a change, and the flag is cleared
    // first.
    if (page == RecentPage && m_ctx.recent && m_ctx.recent->changed) {
        m_ctx.recent->changed = false;
        loadrecent();
    }
}

void Frmxd::listClicked(int list, const QString &text)
{
    // The template list passes 1, the file list 0 and the recent list 2; the folder list also sets
    // 1. deleteEntry and renameEntry read this value to choose between acting on the folder and
    // acting on a file.
    m_lastclicked = list;
    if (list == 1)
        m_template->setText(text);
    if (!text.isEmpty())
        m_ok->setEnabled(true);
}

void Frmxd::accept()
{
    budget::BudgetDocument &doc = m_ctx.doc;
    switch (m_pages->currentIndex()) {
    case NewPage: {
        const QString name = m_name->text().trimmed().isEmpty() ? u"未命名工程"_s
                                                                : m_name->text().trimmed();
        // The new file goes into the folder shown in the path box. An empty result means no file
        // was made, and the dialog stays open.
        const QString target = newProjectFile(m_ctx.state.folder(), m_ctx.prompt,
                                              withSlash(m_path->currentText()), name,
                                              m_template->text());
        if (target.isEmpty())
            return;
        // The dialog closes and the settings are saved before anything is opened, so the callbacks
        // below run with the wizard hidden.
        hideAndKeep();
        // newgc and sharedopen are set before opengcfile runs, so the open sees them.
        doc.newgc = true;
        doc.sharedopen = false;
        if (m_ctx.opengcfile && m_ctx.opengcfile(target)) {
            // A template that holds single projects: the one selected gets the name typed. One
            // without: its first single project is made at once, so the user does not land on an
            // empty file.
            if (!doc.gcname.isEmpty()) {
                if (m_ctx.newProjectSettings)
                    m_ctx.newProjectSettings(name);
            } else if (m_ctx.newSingleProject) {
                m_ctx.newSingleProject(name);
            }
        }
        // The file list is read again so that the new file appears in it.
        listfolder(m_folder);
        return;
    }
    case FolderPage: {
        QTreeWidgetItem *item = m_files->currentItem();
        if (!item || item->text(0).isEmpty())
            return;
        hideAndKeep();
        doc.sharedopen = false;
        // Uses the path box text, then the folder last set, then the projects folder. For example,
        // a file listed under C:/work opens as C:/work/ plus its name plus .qvgc.
        QString folder = m_path->currentText();
        if (folder.isEmpty())
            folder = m_folder;
        if (folder.isEmpty())
            folder = m_ctx.state.folder().projectsFolder();
        if (m_ctx.opengcfile)
            m_ctx.opengcfile(withSlash(folder) + item->text(0) + u".qvgc"_s);
        return;
    }
    default: {
        QTreeWidgetItem *item = m_recent->currentItem();
        if (!item)
            return;
        hideAndKeep();
        doc.sharedopen = false;
        if (m_ctx.opengcfile)
            m_ctx.opengcfile(item->text(3));
    }
    }
}

void Frmxd::reject()
{
    // Cancel saves the folder history too.
    hideAndKeep(QDialog::Rejected);
}

void Frmxd::hideAndKeep(int result)
{
    // Passes the newest history folder, or m_folder when the history is empty.
    document::saveSettings(m_ctx.state, m_ctx.settings, m_ctx.settings.folders.value(0, m_folder));
    // done() closes the dialog and makes exec() return this result, which showPages passes back to
    // its caller.
    QDialog::done(result);
}

void Frmxd::newFolder()
{
    const QString name = Frmnewmc::ask(this, u"新建项目"_s);
    // Cancel and a blank name both return here.
    if (name.isEmpty())
        return;
    const Result<QString> made = createFolder(m_folder, name);
    if (!made) {
        m_ctx.prompt.warn(u"对不起！"_s + made.error());
        return;
    }
    // The browser moves into the folder that was just made.
    setFolder(*made);
}

void Frmxd::deleteEntry()
{
    if (m_lastclicked == 1) {
        // The parent is taken before the delete, because m_folder no longer exists after it.
        const QString parent = QFileInfo(m_folder).path();
        if (deleteFolder(m_ctx.prompt, m_folder))
            setFolder(parent);
        return;
    }
    QTreeWidgetItem *item = m_files->currentItem();
    if (!item)
        return;
    if (!deleteProjectFile(m_ctx.state.folder(), m_ctx.prompt, m_folder, item->text(0)))
        return;
    // The row is removed only after the file is gone. Focus returns to the list and its new
    // current row is selected, so keyboard use can continue.
    delete item;
    m_files->setFocus();
    if (QTreeWidgetItem *next = m_files->currentItem())
        next->setSelected(true);
}

void Frmxd::renameEntry()
{
    if (m_lastclicked == 1) {
        const QString old = QFileInfo(m_folder).fileName();
        // A folder with this name is never renamed.
        if (old == u"我的工程"_s)
            return;
        const QString name = Frmnewmc::ask(this, u"项目重命名"_s, old);
        // An empty answer, whether from Cancel or a blank name, gives the warning and stops.
        if (name.isEmpty()) {
            m_ctx.prompt.warn(u"对不起！输入名称不能为空！"_s);
            return;
        }
        if (name == old)
            return;
        const Result<QString> renamed = renameFolder(m_folder, name);
        if (!renamed) {
            m_ctx.prompt.warn(u"对不起！"_s + renamed.error());
            return;
        }
        // The old path leaves the history, and setFolder puts the new one at the front.
        m_ctx.settings.folders.removeAll(withSlash(m_folder));
        setFolder(*renamed);
        return;
    }
    QTreeWidgetItem *item = m_files->currentItem();
    if (!item)
        return;
    const QString old = item->text(0);
    const QString name = Frmnewmc::ask(this, u"文件重命名"_s, old);
    // For files, Cancel and an unchanged name return without a message.
    if (name.isEmpty() || name == old)
        return;
    if (const Result<void> r = renameProjectFile(m_folder, old, name); !r) {
        m_ctx.prompt.warn(u"对不起！"_s + r.error());
        return;
    }
    // Only the row text changes; the folder is not listed again.
    item->setText(0, name);
}

void Frmxd::chooseTemplate()
{
    // The file chooser starts in the template folder under the program's folders.
    const QString path = choosefile(m_ctx.prompt, QString(), u"1"_s,
                                    m_ctx.state.folder().path(u"模板文件"_s), u"打开工程文件"_s,
                                    u"通信工程|*.qvgc|"_s, u"qvgc"_s, u"qvgc"_s);
    if (!path.isEmpty())
        m_template->setText(path);
}

} // namespace telvanta::navigation
