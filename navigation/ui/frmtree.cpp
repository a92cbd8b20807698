/*
 * Drives the project tree pane. fillTree turns a ProjectTree into widget items, and Frmtree keeps
 * m_nodes and m_items in the same order, so one index picks both a node and its item; each item
 * stores that index in UserRole. Clicks go to clickNode, which enables tools by node level and may
 * make another single project current through switchTo. Tool actions go through runTool, which
 * dispatches by object name, and the commands that change the tree read it again through loadlist,
 * which ends in showTree. Surrounding windows are reached only through the TreeHooks and the
 * new-single-project handler.
 */
#include "navigation/ui/frmtree.h"

#include "base/prompt.h"
#include "base/rounding.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "navigation/single_projects.h"
#include "navigation/ui/frmnewgc.h"
#include "store/process_state.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QGridLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

namespace {

// Tooltip used for miedit when a single project cannot be edited because no editSettings hook is
// set.
const QString notYet = u"尚未提供"_s;

} // namespace

// Needs parentsOf to give each node either -1 (a top-level item) or the index of a parent listed
// earlier, because items.at(parent) is read before the current item is appended.
QList<QTreeWidgetItem *> fillTree(QTreeWidget *widget, const ProjectTree &tree)
{
    widget->clear();
    QList<QTreeWidgetItem *> items;
    const QList<int> parents = parentsOf(tree);
    // Indexed by node level: 0 gets the drive picture, 1 the folder, 2 the file, so level() must
    // stay within 0..2.
    const QIcon icons[] = {widget->style()->standardIcon(QStyle::SP_DriveHDIcon),
                           widget->style()->standardIcon(QStyle::SP_DirIcon),
                           widget->style()->standardIcon(QStyle::SP_FileIcon)};
    for (int i = 0; i < tree.nodes.size(); ++i) {
        const int parent = parents.at(i);
        auto *item = parent >= 0 ? new QTreeWidgetItem(items.at(parent))
                                 : new QTreeWidgetItem(widget);
        item->setText(0, tree.nodes.at(i).name);
        item->setIcon(0, icons[tree.nodes.at(i).level()]);
        // Stores the node index so that selectedNode and the click handlers can map an item back
        // to m_nodes without searching.
        item->setData(0, Qt::UserRole, i);
        items << item;
    }
    widget->expandAll();
    return items;
}

Frmtree::Frmtree(budget::BudgetDocument &doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(u"Frmtree"_s);
    setFont(QFont(u"宋体"_s, 9));
    // barMain: the tools in rows of four, so that all of them fit the narrow band.
    m_bar = new QWidget(this);
    m_bar->setObjectName(u"barMain"_s);
    auto *grid = new QGridLayout(m_bar);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    struct Tool
    {
        QString name, caption, tip;
    };
    // An entry with an empty name is a separator; the loop skips it, so it takes no grid cell.
    const QList<Tool> tools{
        {u"minew0"_s, u"新建项目"_s, u"新建项目：在建设项目下新建一个分组，用来归集若干单项工程"_s},
        {u"minew1"_s, u"新建工程"_s,
         u"新建工程：在选中的建设项目或分组下新建一个单项工程，并填写它的工程设置"_s},
        {u"miopen"_s, u"打开工程"_s, u"打开工程"_s},
        {},
        {u"miedit"_s, u"工程属性"_s, u"工程取费设置"_s},
        {u"miecopy"_s, u"复制工程"_s, u"复制工程"_s},
        {u"miepaste"_s, u"粘贴工程"_s, u"粘贴工程"_s},
        {u"midele"_s, u"删除工程"_s, u"删除工程"_s},
        {},
        {u"midprint"_s, u"批量打印"_s, u"批量打印各工程报表"_s},
        {u"miline"_s, QString(), u"局域网协助工作"_s},
        {u"miesort"_s, u"排序"_s, u"按项目编号自动排序"_s},
    };
    // place counts only real tools. With ten tools the grid has rows of 4, 4 and 2; for example
    // the fifth tool (place 4) goes to row 1, column 0.
    int place = 0;
    for (const Tool &t : tools) {
        if (t.name.isEmpty())
            continue;
        auto *a = new QAction(t.caption, this);
        a->setObjectName(t.name);
        auto *button = new QToolButton(m_bar);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        // miline has no caption: it shows a network picture.
        if (t.caption.isEmpty())
            a->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
        button->setToolButtonStyle(t.caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                       : Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(button, place / 4, place % 4);
        ++place;
        a->setToolTip(t.tip);
        // The name is captured by value, so each action calls runTool with its own name. runTool
        // checks isEnabled again, which also covers callers that invoke it directly.
        connect(a, &QAction::triggered, this, [this, name = t.name] { runTool(name); });
        // Later code calls m_tools.value(name) and uses the pointer at once, so every name it
        // looks up must be one of the entries above.
        m_tools.insert(t.name, a);
    }
    // Batch printing needs the report pane, which the main window connects through the hooks.
    m_tools.value(u"midprint"_s)->setCheckable(true);
    // Stays disabled until setHooks supplies both of the print hooks.
    m_tools.value(u"midprint"_s)->setEnabled(false);
    // Paste stays disabled until miecopy records a non-empty copy source.
    m_tools.value(u"miepaste"_s)->setEnabled(false);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setHeaderHidden(true);
    // A click and an activation (Enter or double click) both go to clickNode, so they behave the
    // same.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { clickNode(item->data(0, Qt::UserRole).toInt()); });
    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { clickNode(item->data(0, Qt::UserRole).toInt()); });

    m_frame = new QGroupBox(u"项目属性"_s, this);
    m_frame->setObjectName(u"Frame1"_s);
    m_name = new QLineEdit(m_frame);
    m_name->setObjectName(u"Text1"_s);
    m_cost = new QLineEdit(m_frame);
    m_cost->setObjectName(u"Text2"_s);
    m_cost->setReadOnly(true);
    m_fee = new QLineEdit(m_frame);
    m_fee->setObjectName(u"Text3"_s);
    m_fee->setReadOnly(true);
    // Renaming is committed only on Enter; edits made without Enter never reach the document.
    connect(m_name, &QLineEdit::returnPressed, this, &Frmtree::renameSelected);
    auto *form = new QFormLayout(m_frame);
    form->addRow(u"项目名称:"_s, m_name);
    form->addRow(u"工程造价:"_s, m_cost);
    form->addRow(u"工程费:"_s, m_fee);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_frame);
    setTabOrder(m_tree, m_name);
}

void Frmtree::setHooks(TreeHooks hooks)
{
    m_hooks = std::move(hooks);
    // Both reportsChecked and printReports must be set. Calling setHooks again with either one
    // empty disables the tool again.
    m_tools.value(u"midprint"_s)->setEnabled(m_hooks.reportsChecked && m_hooks.printReports);
}

int Frmtree::selectedNode() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // -1 means no current item; every caller treats a negative value as nothing selected.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void Frmtree::showTree(const ProjectTree &tree)
{
    // Resetting m_printing and unchecking the tool ends any batch-print mode, because the new
    // items are created without check boxes.
    m_nodes = tree;
    m_printing = false;
    m_tools.value(u"midprint"_s)->setChecked(false);
    m_items = fillTree(m_tree, tree);
    m_tree->expandAll();
    selectItem(tree.selected);
    // A negative selection leaves no item current and keeps the figures as they were.
    if (tree.selected >= 0)
        showFigures(tree.selected);
}

void Frmtree::loadlist(const QString &name)
{
    showTree(document::loadlist(m_doc, name));
}

void Frmtree::clear()
{
    // m_nodes is emptied as well as the widgets, so selectedNode returns -1 and clickNode ignores
    // every index until a new tree is shown.
    m_nodes = {};
    m_items.clear();
    m_tree->clear();
    m_name->clear();
    m_cost->clear();
    m_fee->clear();
    m_frame->setTitle(u"项目属性"_s);
}

void Frmtree::selectItem(int index)
{
    if (index >= 0 && index < m_items.size())
        m_tree->setCurrentItem(m_items.at(index));
}

void Frmtree::clickNode(int index)
{
    // Indexes outside the stored nodes are ignored.
    if (index < 0 || index >= m_nodes.nodes.size())
        return;
    selectItem(index);
    // A tree holding only its root node is read again with no name to select, and the tools are
    // left unchanged.
    if (m_nodes.nodes.size() == 1 && index == 0) {
        loadlist(QString());
        return;
    }
    const ProjectNode &node = m_nodes.nodes.at(index);
    const int children = childCount(m_nodes, index);
    const auto enable = [this](const QString &name, bool on) {
        m_tools.value(name)->setEnabled(on);
    };
    // Delete and open are switched off on every click and turned back on only for the levels below
    // that allow them.
    enable(u"midele"_s, false);
    enable(u"miopen"_s, false);
    // Level 0 is the construction project, 1 a group, and 2 or higher a single project. For
    // example, a group with two single projects under it has children == 2, so midele stays
    // disabled for it.
    switch (node.level()) {
    case 0:
        enable(u"minew0"_s, true);
        enable(u"minew1"_s, false);
        break;
    case 1:
        enable(u"minew0"_s, false);
        enable(u"minew1"_s, true);
        enable(u"miecopy"_s, false);
        enable(u"midele"_s, children == 0);
        break;
    default:
        enable(u"minew0"_s, false);
        enable(u"minew1"_s, false);
        enable(u"midele"_s, true);
        enable(u"miopen"_s, true);
        enable(u"miecopy"_s, true);
    }
    // A single project's settings are edited in the settings dialog, when it is connected.
    const bool editable = node.level() < 2 || bool(m_hooks.editSettings);
    enable(u"miedit"_s, editable);
    m_tools.value(u"miedit"_s)->setToolTip(editable ? u"工程取费设置"_s : notYet);
    // A childless node that is the current single project (gcname), or that is not at level 2,
    // returns without refreshing the figures. Any other childless single project is made current
    // first and then shown.
    if (children == 0) {
        if (node.name == m_doc.gcname || node.level() != 2)
            return;
        switchTo(node.name);
    }
    showFigures(index);
}

void Frmtree::switchTo(const QString &name)
{
    // Runs the pending recalculation of the project being left before selectproj changes which
    // project is current.
    if (m_hooks.runPending)
        m_hooks.runPending();
    // If selectproj fails, the budget window is not asked to reload.
    if (!document::selectproj(m_doc, name))
        return;
    if (m_hooks.reloadFile)
        m_hooks.reloadFile();
}

void Frmtree::showFigures(int index)
{
    // The caption and both totals are computed from the project connection for this node within
    // m_nodes.
    const document::NodeFigures f = document::nodeFigures(m_doc.projconn(), m_nodes.nodes, index);
    m_frame->setTitle(f.caption);
    m_cost->setText(telvanta::format(f.cost, 2));
    m_fee->setText(telvanta::format(f.fee, 2));
    m_name->setText(m_nodes.nodes.at(index).name);
}

void Frmtree::refreshFigures()
{
    // Nothing happens when no item is selected or when the index lies beyond the stored nodes.
    if (const int index = selectedNode(); index >= 0 && index < m_nodes.nodes.size())
        showFigures(index);
}

void Frmtree::renameSelected()
{
    const int index = selectedNode();
    if (index < 0)
        return;
    const QString newName = m_name->text().trimmed();
    // The document is renamed first. The stored node and the item text change only when renameNode
    // succeeds; otherwise the box keeps the typed text while the tree keeps the old name. An empty
    // name is passed on unchanged, and renameNode decides whether to accept it.
    if (!renameNode(m_doc, m_nodes.nodes.at(index).name, newName))
        return;
    m_nodes.nodes[index].name = newName;
    m_items.at(index)->setText(0, newName);
}

void Frmtree::runTool(const QString &name)
{
    QAction *a = m_tools.value(name);
    // Tools that are disabled do nothing even when called by name, so direct callers follow the
    // same rules as the buttons.
    if (!a || !a->isEnabled())
        return;
    const int index = selectedNode();
    if (name == u"miopen"_s) {
        // Opens only a single project (level 2) that is not already the current one.
        if (index >= 0 && m_nodes.nodes.at(index).level() == 2
            && m_nodes.nodes.at(index).name != m_doc.gcname)
            switchTo(m_nodes.nodes.at(index).name);
        return;
    }
    if (name == u"miecopy"_s) {
        if (index < 0)
            return;
        // Copying only records the node's project number; nothing is duplicated until paste. An
        // empty number leaves paste disabled.
        copysource = document::nodeNumber(m_doc.projconn(), m_nodes.nodes.at(index).name);
        m_tools.value(u"miepaste"_s)->setEnabled(!copysource.isEmpty());
        return;
    }
    using Command = void (Frmtree::*)();
    // A static local built on the first call. The member pointers do not depend on any instance,
    // so every pane shares this table.
    static const QHash<QString, Command> commands{{u"minew0"_s, &Frmtree::newGroup},
                                                  {u"minew1"_s, &Frmtree::newSingleProject},
                                                  {u"miedit"_s, &Frmtree::editNode},
                                                  {u"miepaste"_s, &Frmtree::pasteProject},
                                                  {u"midele"_s, &Frmtree::deleteNode},
                                                  {u"miline"_s, &Frmtree::openShared},
                                                  {u"miesort"_s, &Frmtree::renumber},
                                                  {u"midprint"_s, &Frmtree::batchPrint}};
    // A name with no entry gets a null member pointer from value(), so the call is skipped.
    if (const auto command = commands.value(name))
        (this->*command)();
}

void Frmtree::refresh(const QString &select)
{
    // Reading the tree again with gcname keeps the current single project selected. The loop then
    // moves the selection to any node named select; it does not stop at the first match, so the
    // last match wins.
    loadlist(m_doc.gcname);
    for (int i = 0; i < m_nodes.nodes.size() && !select.isEmpty(); ++i) {
        if (m_nodes.nodes.at(i).name == select) {
            selectItem(i);
            showFigures(i);
        }
    }
}

void Frmtree::newGroup()
{
    const int index = selectedNode();
    // index is captured by reference but is read only while exec() runs, so it is still in scope
    // on every call. On success the tree is read again with the new node selected.
    Frmnewgc dialog(
        caption(NodeDialog::NewGroup),
        [&](const QString &number, const QString &name) {
            const std::optional<QString> made = confirmNode(m_doc, m_nodes, index,
                                                            NodeDialog::NewGroup, number, name,
                                                            QString());
            if (made)
                refresh(*made);
            return made.has_value();
        },
        this);
    dialog.exec();
}

void Frmtree::pasteProject()
{
    const int index = selectedNode();
    if (m_hooks.runPending)
        m_hooks.runPending();
    // Paste is disabled before the dialog opens and copysource is cleared after it closes, so one
    // copy can be pasted at most once, whether the dialog is confirmed or cancelled.
    m_tools.value(u"miepaste"_s)->setEnabled(false);
    Frmnewgc dialog(
        caption(NodeDialog::PasteProject),
        [&](const QString &number, const QString &name) {
            const std::optional<QString> made = confirmNode(m_doc, m_nodes, index,
                                                            NodeDialog::PasteProject, number, name,
                                                            copysource);
            if (made) {
                // Selects the returned name in the reloaded tree, then asks the budget window to
                // reload its view.
                loadlist(*made);
                if (m_hooks.reloadFile)
                    m_hooks.reloadFile();
            }
            return made.has_value();
        },
        this);
    dialog.exec();
    copysource.clear();
}

void Frmtree::editNode()
{
    const int index = selectedNode();
    if (index < 0)
        return;
    const ProjectNode node = m_nodes.nodes.at(index);
    // Single projects are edited only through the editSettings hook; without it nothing happens,
    // which matches the tool being disabled in clickNode.
    if (node.level() == 2) {
        if (m_hooks.editSettings)
            m_hooks.editSettings();
        return;
    }
    Frmnewgc dialog(
        caption(NodeDialog::EditNode),
        [&](const QString &number, const QString &name) {
            const std::optional<QString> made = confirmNode(m_doc, m_nodes, index,
                                                            NodeDialog::EditNode, number, name,
                                                            QString());
            if (made)
                refresh(*made);
            return made.has_value();
        },
        this);
    // An empty number is shown as 01 so that the dialog starts with a value.
    dialog.numberBox()->setText(node.number.isEmpty() ? u"01"_s : node.number);
    dialog.nameBox()->setText(node.name);
    dialog.exec();
}

void Frmtree::deleteNode()
{
    const int index = selectedNode();
    if (index < 0)
        return;
    Prompt &prompt = m_doc.prompt();
    // Index 0 is the root, which cannot be deleted; this check also ensures that index - 1 below
    // is valid.
    if (index == 0) {
        prompt.warn(u"对不起！当前项目不能删除"_s);
        return;
    }
    const ProjectNode node = m_nodes.nodes.at(index);
    if (!prompt.askYesNo(u"是否删除["_s + node.name + u"]项目,删除后文件不能恢复！"_s))
        return;
    // If the document refuses or fails the delete, the tree is left unchanged.
    if (!navigation::deleteNode(m_doc, node))
        return;
    // The node before it becomes the one shown when it is a single project; otherwise the first
    // single project left.
    const ProjectNode &before = m_nodes.nodes.at(index - 1);
    // For example, deleting a single project that directly follows another shows that other one;
    // deleting the first node under a group passes an empty name.
    const QString show = before.level() == 2 ? before.name : QString();
    loadlist(show);
    if (m_hooks.reloadFile)
        m_hooks.reloadFile();
}

void Frmtree::renumber()
{
    if (!m_doc.prompt().askYesNo(u"排序提示!按项目编号排序,[否]不排序"_s))
        return;
    // The tree is read again only when renumbering reports success.
    if (renumberSingleProjects(m_doc))
        loadlist(m_doc.gcname);
}

void Frmtree::newSingleProject()
{
    const int index = selectedNode();
    if (index < 0)
        return;
    // The handler shows the settings and reports whether a project was made; without a handler the
    // tool does nothing.
    if (!m_newSingle || !m_newSingle(m_nodes.nodes.at(index).name))
        return;
    loadlist(m_doc.gcname);
}

void Frmtree::openShared()
{
    const QString path = choosefile(m_doc.prompt(), QString(), u"1"_s,
                                    m_doc.state().folder().projectsFolder(), u"打开局域网文件"_s,
                                    u"通信工程|*.qvgc|"_s, u"qvgc"_s, u"qvgc"_s);
    if (path.isEmpty() || !m_hooks.openShared)
        return;
    // sharedopen is set before the hook runs, so the open that follows sees it.
    m_doc.sharedopen = true;
    m_hooks.openShared(path);
}

// midprint: the first click gives the construction project and every single project a check
// box, ticked; the second prints the reports checked in the report pane for each node ticked,
// in tree order: the construction project's reports (建设项目总预算表) for its node, the single
// projects' reports for each single project.
void Frmtree::batchPrint()
{
    QAction *tool = m_tools.value(u"midprint"_s);
    if (!m_printing) {
        m_printing = true;
        tool->setChecked(true);
        // Only leaves and the root get check boxes. The print loop below uses the same test, so a
        // node without a box is never printed.
        for (int i = 0; i < m_items.size(); ++i)
            if (m_nodes.nodes.at(i).isLeaf() || m_nodes.nodes.at(i).level() == 0)
                m_items.at(i)->setCheckState(0, Qt::Checked);
        return;
    }
    if (!m_hooks.reportsChecked()) {
        m_doc.prompt().warn(u"对不起！请你先选择要输出的报表!"_s);
        // The click has already toggled the checkable action off, so it is set back on: the mode
        // stays active, and the user can tick reports and click again.
        tool->setChecked(true);
        return;
    }
    const Prompt::Answer answer = m_doc.prompt().askYesNoCancel(
        u"批量输出报表,是否对所有报表进行连续编页号？"_s);
    // Yes restarts page numbering only for the first node printed, so pages run on continuously;
    // No restarts it for every node; Cancel prints nothing but still ends the mode.
    if (answer != Prompt::Answer::Cancel) {
        // curprojno is switched to each node's number so that printReports works on that node,
        // then restored to the project that was shown.
        const QString shown = m_doc.curprojno;
        bool first = true;
        for (int i = 0; i < m_items.size(); ++i) {
            const ProjectNode &node = m_nodes.nodes.at(i);
            if (!(node.isLeaf() || node.level() == 0) || m_items.at(i)->checkState(0) != Qt::Checked)
                continue;
            m_doc.curprojno = m_nodes.nodes.at(i).number;
            m_hooks.printReports(first || answer == Prompt::Answer::No);
            first = false;
        }
        m_doc.curprojno = shown;
    }
    // Reached after printing and after Cancel alike.
    endBatchPrint();
}

void Frmtree::endBatchPrint()
{
    m_printing = false;
    m_tools.value(u"midprint"_s)->setChecked(false);
    for (QTreeWidgetItem *item : std::as_const(m_items))
        item->setData(0, Qt::CheckStateRole, QVariant());
}

} // namespace telvanta::navigation
