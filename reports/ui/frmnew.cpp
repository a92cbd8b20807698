/*
 * Builds the report properties dialog used for both 新建报表 and 报表属性. It has a name box, an editable
 * drop-down of the template files in the given folder with a "..." browse button, and a note box.
 * Choosing a drop-down item or a file copies that file's base name into the name box, so the name
 * follows the template unless it is typed afterwards. accept() refuses a blank name or template,
 * after trimming, before calling the confirm callback. The caller's work happens inside that
 * callback, and the dialog closes only when it returns true.
 */
#include "reports/ui/frmnew.h"

#include "base/prompt.h"
#include "base/shell.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

Frmnew::Frmnew(Prompt &prompt, const QString &caption, const QString &folder, Confirm confirm,
               QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_folder(folder)
    , m_confirm(std::move(confirm))
{
    setObjectName(u"Frmnew"_s);
    setWindowTitle(caption);
    const QFont song(u"宋体"_s, 9);
    auto *heading = new QLabel(u"选择报表进行更换....."_s, this);
    heading->setObjectName(u"heading"_s);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"mc"_s);
    m_path = new QComboBox(this);
    m_path->setObjectName(u"path"_s);
    m_path->setEditable(true);
    // NoInsert keeps typed paths out of the list; a typed path is still read back through
    // currentText().
    m_path->setInsertPolicy(QComboBox::NoInsert);
    // Every template of 报表文件, by its full path.
    const QDir dir(folder);
    // Only plain files ending in .qvbb are listed, sorted by name and shown with native
    // separators. A missing folder gives an empty list.
    for (const QString &file : dir.entryList({u"*.qvbb"_s}, QDir::Files, QDir::Name))
        m_path->addItem(QDir::toNativeSeparators(dir.filePath(file)));
    // Nothing is preselected. A new entry therefore starts with an empty template box, and
    // accept() refuses it until a template is given.
    m_path->setCurrentIndex(-1);
    // activated is emitted only for a user's choice. setValues' setCurrentText does not trigger
    // it, so loading an entry's values keeps its stored name.
    connect(m_path, &QComboBox::activated, this,
            [this](int index) { m_name->setText(basename(m_path->itemText(index))); });
    m_browse = new QToolButton(this);
    m_browse->setObjectName(u"browse"_s);
    m_browse->setText(u"..."_s);
    m_browse->setToolTip(u"选择报表模板文件"_s);
    connect(m_browse, &QToolButton::clicked, this, &Frmnew::chooseTemplate);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(u"note"_s);
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(60);
    // OK is routed to the accept() override below, so its checks run before the dialog can close;
    // Cancel closes it directly.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(u"确定"_s);
    ok->setToolTip(u"确定"_s);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(u"取消"_s);
    cancel->setToolTip(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &Frmnew::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 3);
    QList<QLabel *> labels;
    labels << new QLabel(u"名称"_s, this) << new QLabel(u"报表模板"_s, this)
           << new QLabel(u"备注"_s, this);
    grid->addWidget(labels.at(0), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 2);
    grid->addWidget(labels.at(1), 2, 0);
    grid->addWidget(m_path, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->addWidget(labels.at(2), 3, 0, Qt::AlignTop);
    grid->addWidget(m_note, 3, 1, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Labels, the drop-down and the text boxes in 宋体 9.
    for (QWidget *w : std::initializer_list<QWidget *>{heading, labels.at(0), labels.at(1),
                                                       labels.at(2), m_name, m_path, m_note})
        w->setFont(song);
    setMinimumWidth(460);
}

// An empty path or note leaves that box as it is. An entry without a stored template then shows
// the empty box, and accept() asks for one.
void Frmnew::setValues(const QString &name, const QString &path, const QString &note)
{
    m_name->setText(name);
    if (!path.isEmpty())
        m_path->setCurrentText(path);
    if (!note.isEmpty())
        m_note->setPlainText(note);
}

QString Frmnew::name() const
{
    return m_name->text().trimmed();
}

QString Frmnew::path() const
{
    return m_path->currentText().trimmed();
}

QString Frmnew::note() const
{
    return m_note->toPlainText();
}

// A cancelled file dialog returns an empty path and changes nothing. Otherwise the name box and
// the template box both take the chosen file, replacing a name already typed.
void Frmnew::chooseTemplate()
{
    const QString chosen = choosefile(m_prompt, QString(), u"1"_s, m_folder, u"打开报表文件"_s,
                                      u"报表文件|*.qvbb|"_s, u"qvbb"_s);
    if (chosen.isEmpty())
        return;
    m_name->setText(basename(chosen));
    m_path->setCurrentText(QDir::toNativeSeparators(chosen));
}

void Frmnew::accept()
{
    // Each refusal warns and returns without closing, so what the user typed stays for correction.
    if (name().isEmpty()) {
        m_prompt.warn(u"报表名称不能为空!"_s);
        return;
    }
    if (path().isEmpty()) {
        m_prompt.warn(u"报表模板不能为空!"_s);
        return;
    }
    // A false from the callback keeps the dialog open with its entries; the callback is expected
    // to have said why.
    if (m_confirm && !m_confirm(*this))
        return;
    QDialog::accept();
}

} // namespace telvanta::reports
