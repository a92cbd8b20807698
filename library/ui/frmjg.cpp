/*
 * Shows a modal dialog that lists the price files of one folder and passes the one chosen to the
 * Apply callback. The constructor fills the list from the program folder's 价格文件 directory. browse
 * re-lists from the folder of whatever file the user picks. confirm joins the current entry with
 * that folder path and the .qvjg suffix before calling the callback. The path box holds the listed
 * folder, so folder() and confirm rely on listjgwj having set it first.
 */
#include "library/ui/frmjg.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "library/price_file.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

Frmjg::Frmjg(Prompt &prompt, store::ProgramFolder folder, Apply apply, QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
    , m_apply(std::move(apply))
{
    setObjectName(u"Frmjg"_s);
    setWindowTitle(u"选择材料信息价"_s);
    setModal(true);
    setFont(QFont(u"宋体"_s, 9));

    auto *heading = new QLabel(u"选择各期信息价,自动更新材料价格...."_s, this);
    heading->setObjectName(u"heading"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(u"pathBox"_s);
    m_path->setReadOnly(true);
    auto *browseButton = new QPushButton(u"浏览(&F)"_s, this);
    browseButton->setObjectName(u"butll"_s);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);
    connect(browseButton, &QPushButton::clicked, this, &Frmjg::browse);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"jgList"_s);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &Frmjg::confirm);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"butok"_s);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"butcancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &Frmjg::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(pathRow);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(420, 360);

    // The list is filled during construction, so the dialog opens with a folder already shown and
    // its first entry current.
    listjgwj(m_folder.path(u"价格文件"_s));
}

QString Frmjg::folder() const
{
    return m_path->text();
}

void Frmjg::listjgwj(const QString &folder)
{
    // The folder is shown cleaned and with native separators; folder() returns this text, so
    // confirm builds file paths from the cleaned form.
    m_path->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    m_list->clear();
    m_list->addItems(library::listjgwj(folder, u"价格库"_s));
    // Making row 0 current lets OK work without a click; with an empty folder nothing is current,
    // and confirm just closes.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void Frmjg::browse()
{
    const QString file = choosefile(m_prompt, QString(), u"1"_s, folder(), u"浏览价格文件"_s,
                                    u"价格文件|*.qvjg|"_s, u"qvjg"_s);
    // A cancelled chooser returns an empty string and leaves the list as it was; otherwise the
    // list switches to the picked file's whole folder.
    if (!file.isEmpty())
        listjgwj(QFileInfo(file).absolutePath());
}

void Frmjg::confirm()
{
    const QListWidgetItem *selected = m_list->currentItem();
    if (selected) {
        // Entries are bare names, so the .qvjg suffix is added back to rebuild the file's path.
        const QString file = QDir(folder()).filePath(selected->text() + u".qvjg"_s);
        if (QFileInfo::exists(file) && m_apply) {
            hide();
            m_apply(file);
        }
    }
    // accept runs in every case, so OK with no selection, a vanished file or no callback still
    // closes without applying anything.
    accept();
}

} // namespace telvanta::library
