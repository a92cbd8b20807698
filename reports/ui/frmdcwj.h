#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::reports {

// Frmdcwj "导出Excel文件": the export formats of 导出格式 in a sorted list with a tick each
// (those beginning with A, B, C, D, E or L ticked when it opens) and the buttons 输出, 取消,
// 全选 and 不全选. 输出 runs fillxls for the single project shown: the ticked formats filled
// and joined into one workbook in 我的工程 named after the project, which is then opened with
// the desktop's spreadsheet program; what failed is said.
class Frmdcwj : public QDialog
{
    Q_OBJECT
public:
    explicit Frmdcwj(budget::BudgetDocument &doc, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *button(int index) const;
    // The ticked formats in list order.
    QStringList ticked() const;
    // 输出: the export; the path written ("" when nothing was).
    QString output();
    // The workbook is opened when written (not in tests).
    bool openWhenDone = true;
    // pageno: 0 before a run, 1 after it.
    int pageno = 0;

private:
    void setAll(bool ticked);

    budget::BudgetDocument &m_doc;
    QListWidget *m_list = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace telvanta::reports
