#pragma once

#include "navigation/single_projects.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QGroupBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::navigation {

// Fills a tree widget with the nodes of a project tree (construction project, groups, single
// projects, each with its picture); each item holds its node's place in UserRole. Gives the items
// in node order.
QList<QTreeWidgetItem *> fillTree(QTreeWidget *widget, const ProjectTree &tree);

// Makes a new single project under the tree node named `selectedNode` (minew1): the project
// settings dialog with the caption "新建工程". True when one was made: it is then the single
// project shown, the budget window showing it (the confirmation reloads the file's view); the
// pane then refreshes its tree.
using NewSingleProjectHandler = std::function<bool(const QString &selectedNode)>;

// What the pane asks of the windows around it; each may be left empty.
struct TreeHooks
{
    // The pending recalculation of the single project shown (zjs).
    std::function<void()> runPending;
    // The budget window shows the single project now current (loadfile with an empty argument).
    std::function<void()> reloadFile;
    // miline: the chosen file is opened in shared mode.
    std::function<bool(const QString &path)> openShared;
    // miedit on a single project: the settings dialog "工程属性" on the page the view chooses.
    std::function<void()> editSettings;
    // midprint: whether a report of the report pane is checked, and printing the checked reports
    // of the single project now current (curprojno), the page counter starting again at 1 when
    // `restartPages`.
    std::function<bool()> reportsChecked;
    std::function<void(bool restartPages)> printReports;
};

// Frmtree: the project tree pane in the budget window's band "view2": the tool bar "barMain", the
// tree of gcxx and the frame "项目属性" with the selected node's name and totals.
class Frmtree : public QWidget
{
    Q_OBJECT

public:
    explicit Frmtree(budget::BudgetDocument &doc, QWidget *parent = nullptr);

    void setHooks(TreeHooks hooks);
    // The selected node's figures shown again (after 造价计算).
    void refreshFigures();
    void setNewSingleProjectHandler(NewSingleProjectHandler handler)
    {
        m_newSingle = std::move(handler);
    }

    // Shows a tree loadlist gave (after a file was opened).
    void showTree(const ProjectTree &tree);
    // loadlist: reads the tree again and shows it, the node named `name` selected.
    void loadlist(const QString &name);
    // Empties the pane (the file was closed).
    void clear();

    // A click on node `index` (in 索引 order).
    void clickNode(int index);
    // A tool of barMain by name, as its click does.
    void runTool(const QString &name);

    QTreeWidget *tree() const { return m_tree; }
    QAction *tool(const QString &name) const { return m_tools.value(name); }
    QGroupBox *frame() const { return m_frame; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *costBox() const { return m_cost; }
    QLineEdit *feeBox() const { return m_fee; }
    const ProjectTree &nodes() const { return m_nodes; }
    int selectedNode() const;

    // The 项目编号 of the single project last copied (miecopy); "" when none.
    QString copysource;

private:
    void showFigures(int index);
    void renameSelected();
    void selectItem(int index);
    void newGroup();
    void pasteProject();
    void editNode();
    void deleteNode();
    void renumber();
    void batchPrint();
    void endBatchPrint();
    void newSingleProject();
    void openShared();
    // Reads the tree again keeping the single project shown, and selects node `name` when given.
    void refresh(const QString &select = QString());
    void switchTo(const QString &name);

    budget::BudgetDocument &m_doc;
    TreeHooks m_hooks;
    NewSingleProjectHandler m_newSingle;
    ProjectTree m_nodes;
    QWidget *m_bar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QList<QTreeWidgetItem *> m_items;
    QGroupBox *m_frame = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_fee = nullptr;
    QHash<QString, QAction *> m_tools;
    bool m_printing = false; // midprint checked: the leaves carry check boxes
};

} // namespace telvanta::navigation
