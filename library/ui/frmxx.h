#pragma once

#include "library/common_lists.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// Frmxx: the common-information window ("常用信息维护"): the companies, people and units of the
// library on five tabs, with a one-line edit box, the list and "增加(&N)", "删除(&D)",
// "关闭(&Q)". Enter in the edit box renames the selected entry. Modal.
class Frmxx : public QDialog
{
    Q_OBJECT

public:
    Frmxx(store::Database &library, Prompt &prompt, QWidget *parent = nullptr);

    // Who hears of a changed list (the main window passes a new unit list on to the grids).
    void setChanged(std::function<void(CommonList list)> changed)
    {
        m_changed = std::move(changed);
    }

    // Shows tab 1 … 5: the list is read again, its first entry selected and copied into the box.
    void showTab(int tab);
    CommonList list() const;
    void add();
    void remove();
    void rename();

    QTabBar *tabs() const { return m_tabs; }
    QLineEdit *editBox() const { return m_edit; }
    QListWidget *entries() const { return m_list; }

private:
    void notify();

    store::Database &m_library;
    Prompt &m_prompt;
    std::function<void(CommonList)> m_changed;
    QTabBar *m_tabs = nullptr;
    QLineEdit *m_edit = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace telvanta::library
