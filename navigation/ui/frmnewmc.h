#pragma once

#include <QDialog>

class QLineEdit;

namespace telvanta::navigation {

// Frmnewmc: the name dialog of the quick wizard's folder manager ("项目名称:"). OK (Enter) gives the
// text typed; Cancel (Esc) gives "".
class Frmnewmc : public QDialog
{
    Q_OBJECT

public:
    Frmnewmc(const QString &caption, const QString &text, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return m_name; }
    // The text of the box when the dialog was accepted, else "".
    QString name() const;

    // Shows the dialog modally and gives its name().
    static QString ask(QWidget *parent, const QString &caption, const QString &text = QString());

private:
    QLineEdit *m_name = nullptr;
};

} // namespace telvanta::navigation
