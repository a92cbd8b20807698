#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace telvanta::budget {

// The "确定(&O)" (the default, Enter) and "取消" (Esc) buttons of a small dialog, accepting or
// rejecting it.
inline QDialogButtonBox *okCancelButtons(QDialog *dialog)
{
    using namespace Qt::StringLiterals;
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace telvanta::budget
