#pragma once

#include "store/program_folder.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::library {

class LibraryItemModel;

// Frmjgk: the material and machine library window ("材料库维护" / "机械库维护"). In maintenance
// it edits the library's materials by class (cjsyb; clk, or the user list clk_yh for the classes
// "05…") or its machines and instruments (jxk), adds supplementary ones ("BCL-nnn", "BJX-nnn"),
// deletes those of the user and imports those of another library file. As a picker it hands the
// chosen number to the quota library (pick mode 1) or to the budget window's detail grid (pick
// mode 2). It is shown modally.
class Frmjgk : public QDialog
{
    Q_OBJECT

public:
    // pickmode: 0 maintenance, 1 picking for the quota library, 2 for the budget window.
    enum PickMode { Maintenance = 0, ForQuotaLibrary = 1, ForBudget = 2 };
    // Who gets a picked number: the kind (0 material, 1 machine), whether it replaces the current
    // item (替换) or is added (插入), and the number.
    using Picker = std::function<void(int kind, bool replace, const QString &number)>;

    Frmjgk(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
           QWidget *parent = nullptr);
    ~Frmjgk() override;

    // dkdek: kind 0 the material class tree (its second node selected), kind 1 the one node
    // "机械库"; the caption; the list of the node.
    void dkdek(int kind);
    int kind() const { return m_kind; }

    // A picker: the list is read-only, butsc reads "替换", butdr is off. Closing the window sets
    // the pick mode back to 0.
    void setPickMode(int mode, Picker picker);
    int pickmode() const { return m_pickmode; }

    // loadclass: the rows of the class selected in the tree.
    void loadclass();
    // findclass: the rows whose number, else whose name, contains the text ("显示全部": all).
    void findclass(const QString &text);
    // butcr: a new supplementary material or machine (maintenance), or the current row's number
    // added (picking).
    void insert();
    // butsc: deletes the current row (maintenance) or replaces the current item with it and
    // closes (picking).
    void remove();
    // butdr: imports the supplementary materials (kind 0) or machines (kind 1) of another
    // library file.
    void importSupplements();
    // A double click on a row: picks it in pick mode 1.
    void chooseRow(int row);

    QTreeWidget *tree() const { return m_tree; }
    QTableView *list() const { return m_list; }
    LibraryItemModel *listModel() const { return m_model; }
    QComboBox *searchBox() const { return m_search; }
    QAction *tool(const QString &name) const;

protected:
    void done(int result) override;

private:
    // The number of the list's current row; "" when there is none.
    QString currentNumber() const;
    // The material list of the class selected in the tree.
    QString selectedList() const;
    void selectClass(const QString &syid);
    void goToRow(int row, int column);
    void layoutList();
    void refused(const QString &message);

    store::Database &m_library;
    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    int m_kind = 0;
    int m_pickmode = Maintenance;
    Picker m_picker;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_list = nullptr;
    LibraryItemModel *m_model = nullptr;
    QComboBox *m_search = nullptr;
};

} // namespace telvanta::library
