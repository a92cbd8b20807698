/*
 * Asks for a node's number and name and leaves the decision to the confirm callback: accept closes
 * the dialog only when confirm is unset or returns true. Both texts are trimmed before confirm
 * sees them, so " 01 " arrives as "01" and a box of blanks counts as empty.
 */
#include "navigation/ui/frmnewgc.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

Frmnewgc::Frmnewgc(const QString &caption, Confirm confirm, QWidget *parent)
    : QDialog(parent)
    , m_confirm(std::move(confirm))
{
    setObjectName(u"Frmnewgc"_s);
    setWindowTitle(caption);
    m_number = new QLineEdit(this);
    m_number->setObjectName(u"Text1"_s);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"Text2"_s);
    m_name->setMinimumWidth(280);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &Frmnewgc::accept);
    // Cancel goes straight to QDialog::reject without asking confirm.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(u"项目编号:"_s, m_number);
    form->addRow(u"项目名称:"_s, m_name);
    form->addRow(buttons);
}

void Frmnewgc::accept()
{
    if (!m_confirm || m_confirm(m_number->text().trimmed(), m_name->text().trimmed()))
        QDialog::accept();
}

} // namespace telvanta::navigation
