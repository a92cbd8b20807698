/*
 * Builds a small modal dialog with one line edit and OK/Cancel buttons. The constructor lays it
 * out and preselects the starting text, name() reads the box only after an accepted close, and
 * ask() does both in one call: it constructs the dialog, runs exec() and returns name().
 */
#include "navigation/ui/frmnewmc.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

Frmnewmc::Frmnewmc(const QString &caption, const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Frmnewmc"_s);
    setWindowTitle(caption);
    m_name = new QLineEdit(text, this);
    m_name->setObjectName(u"Text1"_s);
    m_name->setMinimumWidth(260);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Ok)->setToolTip(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    buttons->button(QDialogButtonBox::Cancel)->setToolTip(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(u"项目名称:"_s, m_name);
    form->addRow(buttons);
    // Preselects the starting text so that typing replaces it instead of appending to it.
    m_name->selectAll();
}

QString Frmnewmc::name() const
{
    // result() is Accepted only after exec() has ended through OK, so Cancel, Esc and an
    // unfinished dialog all give "", and so does a box holding only spaces.
    return result() == QDialog::Accepted ? m_name->text().trimmed() : QString();
}

QString Frmnewmc::ask(QWidget *parent, const QString &caption, const QString &text)
{
    Frmnewmc dialog(caption, text, parent);
    dialog.exec();
    return dialog.name();
}

} // namespace telvanta::navigation
