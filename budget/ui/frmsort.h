#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;

namespace telvanta::budget {

// Frmsort ("排序"): three groups of sort columns for the material summary; the window gives the
// keys chosen, first group first.
class Frmsort : public QDialog
{
    Q_OBJECT

public:
    explicit Frmsort(QWidget *parent = nullptr);
    QStringList keys() const;
    // Chooses key `key` in group `group` (0 … 2).
    void choose(int group, const QString &key);

private:
    QList<QButtonGroup *> m_groups;
};

} // namespace telvanta::budget
