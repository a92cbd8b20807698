/*
 * A modal dialog for maintaining the library's common lists. A tab bar picks the list (CommonList
 * is tab index + 1), the list widget shows its entries, and the line edit both shows the current
 * entry and takes new text. Add, delete and rename (Enter in the box) each call the library first
 * and change the widget only when that call succeeded and returned true. Each then calls notify,
 * so a set m_changed callback learns which list changed. People entries are shown in the form
 * personEntry builds from the typed text.
 */
#include "library/ui/frmxx.h"

#include "base/prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

Frmxx::Frmxx(store::Database &library, Prompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_library(library)
    , m_prompt(prompt)
{
    setObjectName(u"Frmxx"_s);
    setWindowTitle(u"常用信息维护"_s);
    setModal(true);
    QFont font(u"宋体"_s, 9);
    setFont(font);

    auto *heading = new QLabel(u"设置常用信息,方便以后使用...."_s, this);
    heading->setObjectName(u"heading"_s);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"listTabs"_s);
    // Tab i gets caption i and list() maps it to CommonList(i + 1), so the captions must come in
    // the enum's order starting at 1.
    for (const QString &caption : commonListCaptions())
        m_tabs->addTab(caption);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"entryText"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"entryList"_s);
    auto *addButton = new QPushButton(u"增加(&N)"_s, this);
    addButton->setObjectName(u"addButton"_s);
    auto *deleteButton = new QPushButton(u"删除(&D)"_s, this);
    deleteButton->setObjectName(u"deleteButton"_s);
    auto *closeButton = new QPushButton(u"关闭(&Q)"_s, this);
    closeButton->setObjectName(u"closeButton"_s);
    // With auto-default off, Enter in the text box runs rename without also pressing one of these
    // buttons.
    for (QPushButton *b : {addButton, deleteButton, closeButton})
        b->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(m_edit);
    left->addWidget(m_list);
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_tabs);
    layout->addLayout(body);
    resize(460, 360);

    // showTab takes a 1-based number, so the 0-based tab index is shifted by one.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index + 1); });
    connect(m_list, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *item) { m_edit->setText(item->text()); });
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            m_edit->setText(item->text());
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &Frmxx::rename);
    connect(addButton, &QPushButton::clicked, this, &Frmxx::add);
    connect(deleteButton, &QPushButton::clicked, this, &Frmxx::remove);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The first added tab is already current, so this fills the first list directly without a
    // signal.
    showTab(1);
}

CommonList Frmxx::list() const
{
    return CommonList(m_tabs->currentIndex() + 1);
}

void Frmxx::showTab(int tab)
{
    // A different tab is only selected here; currentChanged then calls showTab again with the same
    // number, and that call fills the list. For example, showTab(3) from tab 1 sets index 2, and
    // the signal's showTab(3) then loads.
    if (m_tabs->currentIndex() != tab - 1) {
        m_tabs->setCurrentIndex(tab - 1); // shows it through currentChanged
        return;
    }
    m_list->clear();
    m_list->addItems(commonEntries(m_library, list()));
    // The first entry becomes current and its text goes to the box; an empty list clears the box
    // instead.
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_edit->setText(m_list->item(0)->text());
    } else {
        m_edit->clear();
    }
}

void Frmxx::add()
{
    const QString text = m_edit->text();
    const Result<bool> added = addCommonEntry(m_library, list(), text);
    // A failed call, or a successful one that returns false, leaves the widget unchanged and sends
    // no notice.
    if (!reportFailure(m_prompt, u"增加"_s, added) || !*added)
        return;
    // The list as the library holds it (a person shows as 姓名[资格证号]).
    const QString shown = list() == CommonList::People ? personEntry(splitPerson(text)) : text;
    m_list->addItem(shown);
    // The new entry becomes current, so the box and later rename or delete refer to it.
    m_list->setCurrentRow(m_list->count() - 1);
    notify();
}

void Frmxx::remove()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const Result<bool> removed = removeCommonEntry(m_library, list(), item->text());
    if (!reportFailure(m_prompt, u"删除"_s, removed) || !*removed)
        return;
    // takeItem gives up ownership of the item, and delete frees it; the list may then make a
    // neighbouring item current.
    delete m_list->takeItem(m_list->row(item));
    if (m_list->currentItem())
        m_edit->setText(m_list->currentItem()->text());
    notify();
}

void Frmxx::rename()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString text = m_edit->text();
    const Result<bool> renamed = renameCommonEntry(m_library, list(), item->text(), text);
    if (!reportFailure(m_prompt, u"修改"_s, renamed) || !*renamed)
        return;
    // The item and the box are both reset to the stored form, so Enter again on unchanged text
    // sends the library the same value it holds.
    item->setText(list() == CommonList::People ? personEntry(splitPerson(text)) : text);
    m_edit->setText(item->text());
    notify();
}

void Frmxx::notify()
{
    // notify does nothing until a callback has been set.
    if (m_changed)
        m_changed(list());
}

} // namespace telvanta::library
