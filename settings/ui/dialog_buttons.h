#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace telvanta::settings::ui {

// "确定" (the default button, Enter) and "取消" (Esc) of a settings window, connected to the
// dialog's accept and reject.
inline QDialogButtonBox *okCancelButtons(QDialog *dialog)
{
    using namespace Qt::StringLiterals;
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"确定"_s);
    ok->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"取消"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace telvanta::settings::ui
