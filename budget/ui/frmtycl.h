#pragma once

#include <QDialog>

class QButtonGroup;

namespace telvanta::budget {

// Frmtycl ("统一更改材料来源"): one option per material source; the window gives the source
// chosen, the budget window changes the selected materials.
class Frmtycl : public QDialog
{
    Q_OBJECT

public:
    explicit Frmtycl(QWidget *parent = nullptr);
    // The source chosen; "" when none.
    QString source() const;
    void setSource(const QString &source);

private:
    QButtonGroup *m_options = nullptr;
};

} // namespace telvanta::budget
