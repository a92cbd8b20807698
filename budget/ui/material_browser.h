#pragma once

#include "budget/budget_document.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// The material browser of the library bar: a search box with "查询", the class tree of the
// materials (from cjsyb) and the list of materials, or of machines or instruments.
class MaterialBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit MaterialBrowser(store::Database &library, QWidget *parent = nullptr);

    // Builds the class tree.
    void loadClasses();
    // The materials of the class whose syid is given (clk_yh for the classes "05…").
    void showClass(const QString &syid);
    // The machines ("机械费") or instruments ("仪表费") of jxk, the list across the whole width.
    void showMachines(const QString &kind);
    // The materials again, with the class tree: from the last class chosen, or the first.
    void showMaterials();
    // A spreadsheet node: the price list workbook at `path` (6 columns).
    void showWorkbook(const QString &path);
    // Materials whose code or name contains the text; "显示全部" or "" lists every material.
    void search(const QString &text);
    // Makes the list's row whose column `column` equals `text` current; false when none does.
    bool find(int column, const QString &text);

    // The material list the rows shown come from: the library's (clk) or the user's (clk_yh).
    MaterialList shownList() const { return m_shownList; }

    QTreeWidget *classTree() const { return m_tree; }
    QTableView *list() const { return m_list; }
    QComboBox *searchBox() const { return m_search; }

Q_SIGNALS:
    // An item of the list was double-clicked: its code (材料编号 or 机械编号).
    void itemChosen(const QString &code);

private:
    void layoutMaterials();

    store::Database &m_library;
    QComboBox *m_search = nullptr;
    QPushButton *m_find = nullptr;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_list = nullptr;
    QString m_source; // what the list shows, not read again when unchanged
    QString m_lastClass;
    QString m_workbook;      // the price list workbook shown, "" when a class is
    bool m_machines = false; // showing machines or instruments
    MaterialList m_shownList = MaterialList::Library;
};

} // namespace telvanta::budget
