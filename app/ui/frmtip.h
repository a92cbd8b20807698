#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

namespace telvanta::app {

// frmTip: the tip of the day, a random line of TIPOFDAY.TXT, with "下一条提示(&N)" and the check
// box "在启动时显示提示(&S)", which stores the start-up setting when clicked.
class frmTip : public QDialog
{
    Q_OBJECT

public:
    // Loads the tips of `tipsFile`; a missing file shows how to make one.
    explicit frmTip(const QString &tipsFile, QWidget *parent = nullptr);

    // LoadTips: reads the file and shows a random tip; false when the name is empty or the file
    // does not exist.
    bool LoadTips(const QString &file);
    // Shows another random tip.
    void nextTip();

    QLabel *tipLabel() const { return m_tip; }
    QCheckBox *startupBox() const { return m_startup; }
    const QStringList &tips() const { return m_tips; }

private:
    void DisplayCurrentTip();

    QStringList m_tips;
    int m_current = 0; // 1-based
    QLabel *m_tip = nullptr;
    QCheckBox *m_startup = nullptr;
};

} // namespace telvanta::app
