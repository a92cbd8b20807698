/*
 * A library-bar panel that shows materials, machines or price-list workbook rows in one shared
 * list grid, chosen through a class tree or a search box. Tree items carry either a class syid or
 * a workbook path, and the tree's selection handler sends each to showClass or showWorkbook. Every
 * loader fills the list, then records a source key in m_source so that asking for the same source
 * again skips the reload. m_lastClass, m_workbook and m_machines remember the mode so that
 * showMaterials and search can return to it. Double-clicking a row emits the code in its second
 * column.
 */
#include "budget/ui/material_browser.h"

#include "budget/library_lists.h"
#include "budget/ui/list_grid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QStyle>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

MaterialBrowser::MaterialBrowser(store::Database &library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
{
    setObjectName(u"MaterialBrowser"_s);
    m_search = new QComboBox(this);
    m_search->setObjectName(u"searchBox"_s);
    m_search->setEditable(true);
    // The first history entry is the "显示全部" text, which search treats like an empty query.
    m_search->addItem(u"显示全部"_s);
    m_search->setMinimumWidth(160);
    m_find = new QPushButton(u"查询"_s, this);
    m_find->setObjectName(u"searchButton"_s);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(u"cjsybTree"_s);
    m_tree->setHeaderHidden(true);
    m_list = makeListGrid(split, u"materialList"_s);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 800});

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_search);
    bar->addWidget(m_find);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(split);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        // Class items store their syid under UserRole and workbook items their path under
        // UserRole+1; a non-empty path marks a workbook node.
        const QString workbook = item->data(0, Qt::UserRole + 1).toString();
        if (workbook.isEmpty())
            showClass(item->data(0, Qt::UserRole).toString());
        else
            showWorkbook(workbook);
    });
    connect(m_find, &QPushButton::clicked, this, [this] { search(m_search->currentText()); });
    // Choosing an entry of the box or Enter in it searches too.
    connect(m_search, &QComboBox::activated, this, [this] { search(m_search->currentText()); });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The code is read from column 1 of the clicked row, whichever column was clicked; a row
        // with an empty code emits nothing.
        const QString code = index.sibling(index.row(), 1).data().toString();
        if (!code.isEmpty())
            Q_EMIT itemChosen(code);
    });
}

void MaterialBrowser::loadClasses()
{
    m_tree->clear();
    // last[l] holds the newest item at level l. Levels run from 1 to 5, so index 0 is never used.
    QTreeWidgetItem *last[6] = {};
    for (const MaterialClassRow &c : materialClasses(m_library)) {
        if (c.name.isEmpty())
            continue;
        // The level comes from the syid length, two characters per level: "0502" is level 2, a
        // 12-character syid is clamped to 5, and a 1-character one to 1.
        const int level = std::clamp(int(c.syid.size()) / 2, 1, 5);
        QTreeWidgetItem *parent = nullptr;
        // The parent is the newest item at the nearest shallower level. A level 3 row after a
        // level 1 row, with no level 2 between, hangs under the level 1 row; with no such item it
        // becomes a top item.
        for (int l = level - 1; l >= 1 && !parent; --l)
            parent = last[l];
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, c.name);
        item->setData(0, Qt::UserRole, c.syid);
        last[level] = item;
        // Deeper slots are cleared so a later deep row cannot attach to an item from an earlier
        // branch.
        for (int l = level + 1; l <= 5; ++l)
            last[l] = nullptr;
    }
    // Every price list workbook of 定额文件 is a top node of its own.
    for (const QString &path : priceListWorkbooks(m_library)) {
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, QFileInfo(path).completeBaseName());
        item->setData(0, Qt::UserRole + 1, path);
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
}

void MaterialBrowser::showWorkbook(const QString &path)
{
    // The source key includes the path, so each workbook counts as a source of its own.
    const QString source = u"workbook "_s + path;
    if (source == m_source)
        return;
    if (fillList(listModel(m_list), workbookPriceList(path))) {
        m_source = source;
        m_workbook = path;
        m_shownList = MaterialList::Library;
        // The workbook list gets centred first and fifth columns and a 4000-twip third column.
        layoutList(m_list,
                   {{-1, Qt::AlignCenter, {}}, {}, {4000, {}, {}}, {}, {-1, Qt::AlignCenter, {}}});
    }
}

void MaterialBrowser::layoutMaterials()
{
    layoutList(m_list, {{-1, Qt::AlignCenter, {}},
                        {},
                        {4000, {}, {}},
                        {},
                        {-1, Qt::AlignCenter, {}},
                        {},
                        {-1, {}, {}, true}});
}

void MaterialBrowser::showClass(const QString &syid)
{
    // The class and the cleared workbook are recorded before the source check. Even when nothing
    // reloads, showMaterials later returns to this class rather than to a workbook.
    m_lastClass = syid;
    m_workbook.clear();
    // Classes whose syid begins with "05" read the clk_yh table and mark the list as the user's;
    // all others read clk.
    const QString table = syid.startsWith(u"05"_s) ? u"clk_yh"_s : u"clk"_s;
    const QString source = u"class "_s + syid;
    if (source == m_source)
        return;
    if (fillList(listModel(m_list), classMaterials(m_library, table, syid))) {
        m_source = source;
        m_shownList = table == u"clk_yh"_s ? MaterialList::User : MaterialList::Library;
        layoutMaterials();
    }
}

void MaterialBrowser::showMachines(const QString &kind)
{
    // Machine mode is set and the tree hidden before the source check, so the list spans the panel
    // even when its rows are already loaded.
    m_machines = true;
    m_tree->hide();
    const QString source = u"machines "_s + kind;
    if (source == m_source)
        return;
    if (fillList(listModel(m_list), machines(m_library, kind))) {
        m_source = source;
        layoutList(m_list,
                   {{-1, Qt::AlignCenter, {}}, {}, {4000, {}, {}}, {-1, Qt::AlignCenter, {}}});
    }
}

void MaterialBrowser::showMaterials()
{
    m_machines = false;
    m_tree->show();
    // Returning prefers the workbook last shown, then the last class, and otherwise selects the
    // first tree item, whose selection handler loads it. An empty tree leaves the list as it was.
    if (!m_workbook.isEmpty()) {
        showWorkbook(m_workbook);
    } else if (!m_lastClass.isEmpty()) {
        showClass(m_lastClass);
    } else if (m_tree->topLevelItemCount() > 0) {
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    }
}

void MaterialBrowser::search(const QString &text)
{
    const QString t = text.trimmed();
    ListModel *model = listModel(m_list);
    // A price list workbook searches its own rows.
    if (!m_machines && !m_workbook.isEmpty()) {
        // In a workbook, search filters that workbook's rows; "显示全部" passes an empty filter and
        // lists all of them.
        if (fillList(model, workbookPriceList(m_workbook, t == u"显示全部"_s ? QString() : t))) {
            // The source key becomes a search key, so choosing the same workbook node again
            // reloads its full list instead of being skipped.
            m_source = u"search "_s + m_workbook + u' ' + t;
            // A text joins the box's history only when it found rows and is not already listed.
            if (model->rowCount() > 0 && !t.isEmpty() && m_search->findText(t) < 0)
                m_search->addItem(t);
        }
        return;
    }
    if (t.isEmpty() || t == u"显示全部"_s) {
        // An empty query lists every material only in material mode; in machine mode it does
        // nothing.
        if (!m_machines && fillList(model, allMaterials(m_library))) {
            m_source = u"all"_s;
            m_shownList = MaterialList::Library;
            layoutMaterials();
        }
        return;
    }
    // The user material list when its class is shown, else the material list; machines and
    // instruments of either kind in their views.
    const bool user = m_lastClass.startsWith(u"05"_s);
    // The user table is chosen by the same "05" prefix test that showClass uses, applied to the
    // last class chosen. A failed read returns with the list and the source key unchanged.
    if (!fillList(model, m_machines ? machineSearch(m_library, t)
                                    : materialSearch(m_library, user ? u"clk_yh"_s : u"clk"_s, t)))
        return;
    if (!m_machines)
        m_shownList = user ? MaterialList::User : MaterialList::Library;
    m_source = u"search "_s + t;
    if (m_machines)
        layoutList(m_list,
                   {{-1, Qt::AlignCenter, {}}, {}, {4000, {}, {}}, {-1, Qt::AlignCenter, {}}});
    else
        layoutMaterials();
    if (model->rowCount() > 0 && m_search->findText(t) < 0)
        m_search->addItem(t);
}

bool MaterialBrowser::find(int column, const QString &text)
{
    QAbstractItemModel *model = m_list->model();
    // The display text is compared exactly, and the first match stops the loop; it becomes current
    // and is scrolled into view.
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex cell = model->index(r, column);
        if (cell.data().toString() == text) {
            m_list->setCurrentIndex(cell);
            m_list->scrollTo(cell);
            return true;
        }
    }
    return false;
}

} // namespace telvanta::budget
