#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace telvanta::navigation {

// Frmnewgc: 项目编号 and 项目名称 of a new group, of a pasted single project or of the selected
// node ("新建项目", "新建工程", "项目属性"). OK asks `confirm`, which shows its own refusals; the
// dialog stays open while it refuses. Cancel (Esc) hides it.
class Frmnewgc : public QDialog
{
    Q_OBJECT

public:
    using Confirm = std::function<bool(const QString &number, const QString &name)>;

    Frmnewgc(const QString &caption, Confirm confirm, QWidget *parent = nullptr);

    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *nameBox() const { return m_name; }
    void accept() override;

private:
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    Confirm m_confirm;
};

} // namespace telvanta::navigation
