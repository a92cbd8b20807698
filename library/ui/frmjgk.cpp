/*
 * Shows a modal dialog for keeping the library's materials, grouped by a class tree, or its
 * machines, shown under a single node, and for picking one of their numbers. dkdek sets the kind
 * and fills the tree; changing the tree's current node reloads the grid through loadclass, and
 * findclass replaces the rows with search results. In maintenance the tools add supplementary
 * items, delete user items and import supplements into the library. After setPickMode they instead
 * hand the kind, a replace flag and the number to the Picker. done resets the pick mode, so a
 * later opening starts in maintenance.
 */
#include "library/ui/frmjgk.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "budget/view_layout.h"
#include "library/library_item_model.h"
#include "library/price_library.h"
#include "library/quota_library.h"
#include "library/supplements.h"
#include "library/ui/library_delegate.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// This is the search box's first entry; findclass treats it as an empty search term.
const QString showAll = u"显示全部"_s;

} // namespace

Frmjgk::Frmjgk(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
               QWidget *parent)
    : QDialog(parent)
    , m_library(library)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
{
    setObjectName(u"Frmjgk"_s);
    setWindowTitle(u"价格库"_s);
    setModal(true);
    resize(960, 600);

    auto *bar = new QToolBar(this);
    bar->setObjectName(u"dek"_s);
    bar->setWindowTitle(u"价格库"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addTool = [&](const QString &name, const QString &caption) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(name);
        a->setToolTip(caption);
        return a;
    };
    connect(addTool(u"butdr"_s, u"导入补充材料"_s), &QAction::triggered, this,
            &Frmjgk::importSupplements);
    bar->addSeparator();
    connect(addTool(u"butcr"_s, u"插入"_s), &QAction::triggered, this, &Frmjgk::insert);
    connect(addTool(u"butsc"_s, u"删除"_s), &QAction::triggered, this, &Frmjgk::remove);
    bar->addSeparator();
    m_search = new QComboBox(bar);
    m_search->setObjectName(u"findjg"_s);
    m_search->setEditable(true);
    m_search->setMinimumWidth(180);
    m_search->addItem(showAll);
    // Index -1 leaves the box blank at first rather than showing 显示全部.
    m_search->setCurrentIndex(-1);
    bar->addWidget(m_search);
    connect(addTool(u"find"_s, u"查找"_s), &QAction::triggered, this,
            [this] { findclass(m_search->currentText()); });
    tool(u"find"_s)->setToolTip(u"查找记录或字符"_s);
    // Choosing an entry from the drop-down searches at once, just as the 查找 tool does.
    connect(m_search, &QComboBox::activated, this, [this] { findclass(m_search->currentText()); });

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(u"cjsybTree"_s);
    m_tree->setHeaderHidden(true);
    m_list = new QTableView(split);
    m_list->setObjectName(u"priceList"_s);
    m_model = new LibraryItemModel(m_library, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LibraryDelegate(m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_list->verticalHeader()->setDefaultSectionSize(22);
    m_list->verticalHeader()->hide();
    split->addWidget(m_tree);
    split->addWidget(m_list);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 740});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split);

    // dkdek blocks this signal while it rebuilds the tree and then calls loadclass itself once, so
    // the list never loads twice.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            loadclass();
    });
    // In maintenance a double click is left to the edit triggers; in either pick mode it goes to
    // chooseRow, which acts only in mode 1.
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_pickmode != Maintenance)
            chooseRow(index.row());
    });
    // The message waits until the editor has closed.
    connect(m_model, &LibraryItemModel::refused, this, &Frmjgk::refused, Qt::QueuedConnection);
}

Frmjgk::~Frmjgk() = default;

QAction *Frmjgk::tool(const QString &name) const
{
    return findChild<QAction *>(name);
}

void Frmjgk::dkdek(int kind)
{
    // Any nonzero kind counts as machines, so m_kind is only ever 0 or 1.
    m_kind = kind == 0 ? 0 : 1;
    // The blocker stops clear and setCurrentItem from firing currentItemChanged, so the list loads
    // once, at the end.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    if (m_kind == 0) {
        QList<QTreeWidgetItem *> items;
        // A node's parent is an index into the items already made, so each parent must come before
        // its children. For example, nodes A(parent -1) and B(parent 0) make A top-level and put B
        // under it.
        for (const ClassNode &node : materialClasses(m_library)) {
            auto *item = node.parent < 0 ? new QTreeWidgetItem(m_tree)
                                         : new QTreeWidgetItem(items.at(node.parent));
            item->setText(0, node.name);
            // The class id travels in UserRole; loadclass, selectedList, selectClass and insert
            // read it back from here.
            item->setData(0, Qt::UserRole, node.syid);
            items << item;
        }
        m_tree->expandToDepth(0);
        // The second node: the first class under the first heading.
        if (items.size() > 1)
            m_tree->setCurrentItem(items.at(1));
        else if (!items.isEmpty())
            m_tree->setCurrentItem(items.first());
        setWindowTitle(u"材料库维护"_s);
        tool(u"butdr"_s)->setText(u"导入补充材料"_s);
    } else {
        // The machine node carries no class id, and loadclass ignores the tree for kind 1.
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, u"机械库"_s);
        m_tree->setCurrentItem(item);
        setWindowTitle(u"机械库维护"_s);
        tool(u"butdr"_s)->setText(u"导入补充机械"_s);
    }
    tool(u"butdr"_s)->setToolTip(tool(u"butdr"_s)->text());
    loadclass();
}

void Frmjgk::setPickMode(int mode, Picker picker)
{
    m_pickmode = mode;
    m_picker = std::move(picker);
    const bool picking = mode != Maintenance;
    // Picking makes the model read-only, so rows cannot be edited while choosing; butsc becomes 替换
    // and import is disabled.
    m_model->setReadOnly(picking);
    tool(u"butsc"_s)->setText(picking ? u"替换"_s : u"删除"_s);
    tool(u"butsc"_s)->setToolTip(tool(u"butsc"_s)->text());
    tool(u"butdr"_s)->setEnabled(!picking);
}

void Frmjgk::done(int result)
{
    // This reset runs on every close, accepted or rejected, so a reused window does not keep an
    // old picker.
    m_pickmode = Maintenance;
    m_picker = nullptr;
    QDialog::done(result);
}

QString Frmjgk::selectedList() const
{
    // Machines use the list jxk; materials use whatever materialListOf maps the current class id
    // to, or an empty id when no node is current.
    if (m_kind != 0)
        return u"jxk"_s;
    const QTreeWidgetItem *item = m_tree->currentItem();
    return materialListOf(item ? item->data(0, Qt::UserRole).toString() : QString());
}

void Frmjgk::layoutList()
{
    QHeaderView *header = m_list->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // Each width is chosen by header text in twips and then converted to pixels: 4000 for the name
    // column, 2000 for 规格程式, 1200 for the listed short columns, and 800 for anything else.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString name = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int twips = 800;
        if (name == u"材料名称"_s || name == u"机械名称"_s)
            twips = 4000;
        else if (name == u"规格程式"_s)
            twips = 2000;
        else if (name == u"单位"_s || name == u"单价"_s || name == u"类别"_s
                 || name == u"台班单价"_s || name == u"备注"_s || name == u"材料编号"_s
                 || name == u"机械编号"_s)
            twips = 1200;
        m_list->setColumnWidth(c, budget::twipsToPixels(twips));
    }
}

void Frmjgk::loadclass()
{
    if (m_kind == 0) {
        const QTreeWidgetItem *item = m_tree->currentItem();
        const QString syid = item ? item->data(0, Qt::UserRole).toString() : QString();
        // The model keeps the list name given here, and remove later passes it to
        // deleteLibraryItem.
        m_model->setRows(ListKind::Materials, materialListOf(syid),
                         materialsOfClass(m_library, syid));
    } else {
        m_model->setRows(ListKind::Machines, u"jxk"_s, machines(m_library));
    }
    layoutList();
    // Column 1 of row 0 becomes current; an empty class leaves no current index, so currentNumber
    // returns "".
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 1));
}

void Frmjgk::findclass(const QString &text)
{
    // Text is trimmed; both 显示全部 and blank text become an empty search term.
    const QString t = text.trimmed() == showAll ? QString() : text.trimmed();
    if (m_kind == 0)
        m_model->setRows(ListKind::Materials, selectedList(),
                         searchMaterials(m_library, selectedList(), t));
    else
        m_model->setRows(ListKind::Machines, u"jxk"_s, searchMachines(m_library, t));
    layoutList();
    if (m_model->rowCount() > 0) {
        m_list->setCurrentIndex(m_model->index(0, 1));
        // Only a non-empty search that found rows joins the drop-down history, and only if it is
        // not already there.
        if (!t.isEmpty() && m_search->findText(t) < 0)
            m_search->addItem(t);
    }
}

QString Frmjgk::currentNumber() const
{
    const QModelIndex at = m_list->currentIndex();
    return at.isValid() ? m_model->number(at.row()) : QString();
}

void Frmjgk::chooseRow(int row)
{
    // A double click picks for the quota library only; the budget window picks with the tools.
    if (m_pickmode != ForQuotaLibrary || !m_picker || row < 0 || row >= m_model->rowCount())
        return;
    // The replace flag is false, so a double click adds and never replaces.
    m_picker(m_kind, false, m_model->number(row));
}

void Frmjgk::selectClass(const QString &syid)
{
    // Every node is walked depth-first, comparing its stored class id against syid.
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == syid) {
            m_tree->setCurrentItem(*it); // lists the class
            return;
        }
    }
    // When no node holds syid, the list of the currently selected node is reloaded instead.
    loadclass();
}

void Frmjgk::goToRow(int row, int column)
{
    // A negative row (not found by rowOfId, or -1 from an empty list) is ignored.
    if (row < 0)
        return;
    const QModelIndex at = m_model->index(row, column);
    m_list->setCurrentIndex(at);
    m_list->scrollTo(at);
}

void Frmjgk::insert()
{
    // In either pick mode, 插入 passes the current number with replace false and keeps the window
    // open, unlike 替换.
    if (m_pickmode != Maintenance) {
        const QString number = currentNumber();
        if (m_picker && !number.isEmpty())
            m_picker(m_kind, false, number);
        return;
    }
    // A new material goes into the current tree class, with an empty id when no node is current; a
    // machine needs no class.
    const Result<NewItem> added = m_kind == 0
                                      ? insertMaterial(m_library, m_tree->currentItem()
                                                                      ? m_tree->currentItem()
                                                                            ->data(0, Qt::UserRole)
                                                                            .toString()
                                                                      : QString())
                                      : insertMachine(m_library);
    // A false return ends the insert before anything is reloaded.
    if (!reportFailure(m_prompt, m_kind == 0 ? u"增加补充材料"_s : u"增加补充机械"_s, added))
        return;
    // The new item's class comes from added->syid, and selecting that class in the tree lists it.
    if (m_kind == 0)
        selectClass(added->syid);
    else
        loadclass();
    const int row = m_model->rowOfId(added->id);
    goToRow(row, 2);
    // The new row opens straight into an editor on column 2 so its fields can be typed at once.
    if (row >= 0)
        m_list->edit(m_model->index(row, 2));
}

void Frmjgk::remove()
{
    const QModelIndex at = m_list->currentIndex();
    if (!at.isValid())
        return;
    const QString number = m_model->number(at.row());
    // 替换 passes replace true and closes with accept, after which done resets the pick mode.
    if (m_pickmode != Maintenance) {
        if (m_picker && !number.isEmpty()) {
            m_picker(m_kind, true, number);
            accept();
        }
        return;
    }
    const LibraryItem item = m_model->item(at.row());
    // Items flagged as system are refused with a warning before the user is asked anything.
    if (item.system) {
        m_prompt.warn(systemRecordMessage());
        return;
    }
    if (!m_prompt.askYesNo(m_kind == 0 ? u"是否删除编号为["_s + number + u"]的材料?"_s
                                       : u"是否删除编号为["_s + number + u"]的机械?"_s))
        return;
    if (!reportFailure(m_prompt, u"删除"_s, deleteLibraryItem(m_library, m_model->list(), item.id)))
        return;
    const int row = at.row();
    // The list is rebuilt the way it was shown: the whole class for machines or a blank search,
    // otherwise the search is repeated.
    if (m_search->currentText().trimmed().isEmpty() || m_kind != 0)
        loadclass();
    else
        findclass(m_search->currentText());
    // The cursor stays at the deleted row's position, clamped to the new last row. With 6 rows,
    // deleting row 5 leaves rows 0–4, and min(5, 4) = 4; an empty list gives -1, which goToRow
    // ignores.
    goToRow(std::min(row, m_model->rowCount() - 1), 1);
}

void Frmjgk::importSupplements()
{
    // This guard also covers direct calls, since the method is public even though the tool is
    // disabled while picking.
    if (m_pickmode != Maintenance)
        return;
    const bool materials = m_kind == 0;
    const QString title = materials ? u"导入补充材料"_s : u"导入补充机械"_s;
    const QString path = choosefile(m_prompt, QString(), u"1"_s, m_folder.path(u"定额文件"_s),
                                    title, u"定额库|*.qvde|"_s, u"qvde"_s);
    if (path.isEmpty())
        return;
    const Result<int> imported = materials ? importSupplementMaterials(m_library, path)
                                           : importSupplementMachines(m_library, path);
    // Errors of kind Input are not reported here; they fall through to the format warning, while
    // any other error goes through reportFailure.
    if (!imported && imported.errorKind() != ErrorKind::Input) {
        reportFailure(m_prompt, title, imported);
        return;
    }
    // Only a positive count reports success and reloads; zero imported and Input errors both end
    // in the format warning.
    if (imported && *imported > 0) {
        m_prompt.warn(
            (materials ? u"导入补充材料成功！共计导入["_s : u"导入补充机械成功！共计导入["_s)
            + QString::number(*imported) + u"]项"_s);
        loadclass();
        return;
    }
    m_prompt.warn(materials ? u"无法导入可能材料格式不对"_s : u"无法导入可能机械格式不对"_s);
}

void Frmjgk::refused(const QString &message)
{
    m_prompt.warn(message);
}

} // namespace telvanta::library
