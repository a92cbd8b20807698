/*
 * A modal wizard that lists the price files of one folder twice, once on each tab, then either
 * copies a selected file to a new name or opens a selected file, and hands the resulting path to
 * the Opened callback. The path box is both display and state: folder() reads its text back, so
 * every path built in createFile and openSelected lies in the folder last passed to listjgwj. OK
 * picks the action by the current tab, and a double click in the open list opens at once. finish
 * closes the dialog before calling the callback.
 */
#include "library/ui/frmnewjg.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "library/price_file.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

Frmnewjg::Frmnewjg(Prompt &prompt, store::ProgramFolder folder, Opened opened, QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
    , m_opened(std::move(opened))
{
    setObjectName(u"Frmnewjg"_s);
    setWindowTitle(u"价格文件向导"_s);
    setModal(true);
    setFont(QFont(u"宋体"_s, 9));

    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(u"pathBox"_s);
    m_path->setReadOnly(true);
    auto *browseButton = new QPushButton(u"浏览(&F)"_s, this);
    browseButton->setObjectName(u"butll"_s);
    pathRow->addWidget(new QLabel(u"文件位置:"_s, this));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);
    connect(browseButton, &QPushButton::clicked, this, &Frmnewjg::browse);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"tabs"_s);
    auto *newPage = new QWidget(m_tabs);
    auto *newLayout = new QVBoxLayout(newPage);
    newLayout->addWidget(new QLabel(u"按以下文件新建:"_s, newPage));
    m_newList = new QListWidget(newPage);
    m_newList->setObjectName(u"newList"_s);
    m_newList->setMaximumHeight(150);
    newLayout->addWidget(m_newList);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(newPage);
    m_name->setObjectName(u"mc"_s);
    m_basis = new QLineEdit(newPage);
    m_basis->setObjectName(u"yj"_s);
    form->addRow(u"文件名称:"_s, m_name);
    form->addRow(u"编制依据:"_s, m_basis);
    newLayout->addLayout(form);
    m_tabs->addTab(newPage, u"新建价格文件"_s);

    auto *openPage = new QWidget(m_tabs);
    auto *openLayout = new QVBoxLayout(openPage);
    openLayout->addWidget(new QLabel(u"按以下文件打开:"_s, openPage));
    m_openList = new QListWidget(openPage);
    m_openList->setObjectName(u"openList"_s);
    openLayout->addWidget(m_openList, 1);
    m_tabs->addTab(openPage, u"打开价格文件"_s);
    connect(m_openList, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"butok"_s);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"butcancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &Frmnewjg::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);
    resize(460, 400);

    listjgwj(m_folder.path(u"价格文件"_s));
}

QString Frmnewjg::folder() const
{
    return m_path->text();
}

void Frmnewjg::listjgwj(const QString &folder)
{
    // The folder is cleaned and shown with native separators, and folder() returns this same text.
    // For example, on Windows "C:/a/../b/" is shown and later used as "C:\b".
    m_path->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    // The names get ".qvjg" appended when paths are built, so they are used as names without the
    // extension.
    const QStringList names = library::listjgwj(folder);
    // Both tabs get the same names. Clearing first keeps a second browse from appending to the old
    // listing.
    for (QListWidget *list : {m_newList, m_openList}) {
        list->clear();
        list->addItems(names);
    }
}

void Frmnewjg::browse()
{
    const QString file = choosefile(m_prompt, QString(), u"1"_s, folder(), u"浏览价格文件"_s,
                                    u"价格文件|*.qvjg|"_s, u"qvjg"_s);
    // Only the chosen file's folder is used. An empty result, such as a cancelled choice, keeps
    // the current listing.
    if (!file.isEmpty())
        listjgwj(QFileInfo(file).absolutePath());
}

void Frmnewjg::confirm()
{
    // Index 0 is the "新建价格文件" page and index 1 the "打开价格文件" page, in the order the tabs were
    // added.
    if (m_tabs->currentIndex() == 0)
        createFile();
    else
        openSelected();
}

bool Frmnewjg::createFile()
{
    // Trimmed, so a name of only spaces counts as empty and nothing is created.
    const QString typed = m_name->text().trimmed();
    if (typed.isEmpty()) {
        m_prompt.warn(u"请输入价格文件名称！"_s);
        return false;
    }
    // The name stays a name inside the folder listed.
    const QString target = QDir(folder()).filePath(plainFileName(typed) + u".qvjg"_s);
    // An existing target needs a yes before the source selection is even checked, and declining
    // returns false. The flag is also passed on to PriceFile::createCopy.
    const bool exists = QFileInfo::exists(target);
    if (exists && !m_prompt.askYesNo(u"要创建的价格文件名称已存在！"_s))
        return false;
    const QListWidgetItem *selected = m_newList->currentItem();
    if (!selected) {
        m_prompt.warn(u"你还没有选择相关的价格文件！"_s);
        return false;
    }
    // The source path is built from the selected list text in the same folder, the same way
    // openSelected builds its path.
    const QString source = QDir(folder()).filePath(selected->text() + u".qvjg"_s);
    // When the copy fails, the method returns false before finish, so the wizard stays open with
    // its input kept.
    if (!reportFailure(m_prompt, u"新建价格文件"_s, PriceFile::createCopy(source, target, exists)))
        return false;
    finish(target);
    return true;
}

bool Frmnewjg::openSelected()
{
    const QListWidgetItem *selected = m_openList->currentItem();
    if (!selected) {
        m_prompt.warn(u"你还没有选择要打开的价格文件！"_s);
        return false;
    }
    // The path goes to finish without an existence check of its own.
    finish(QDir(folder()).filePath(selected->text() + u".qvjg"_s));
    return true;
}

void Frmnewjg::finish(const QString &path)
{
    // The callback runs only after accept(), so the dialog is already closed when the file is
    // opened.
    hide();
    accept();
    // With no callback set, the wizard just closes.
    if (m_opened)
        m_opened(path);
}

} // namespace telvanta::library
