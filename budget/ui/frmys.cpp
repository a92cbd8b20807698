/*
 * Builds and runs the budget window. On the left is a tool-box view bar of grouped view buttons.
 * Beside it is a vertical splitter with a stacked table grid (or the hosted report viewer or
 * online page) above a library bar that holds the quota and material browsers. Button clicks and
 * tool-box page changes set the document's curview and pass through clickView or openGroup into
 * loadbg, which reloads the TableModel, sizes its columns, reapplies the outline's hidden rows and
 * sets the total. Splitter positions and the column widths the person drags are kept in QSettings,
 * and m_sizing keeps the window's own resizing out of them. Collapsed outline nodes are keyed by
 * table and row id, and the undo steps and row notes are dropped when another file or single
 * project is shown.
 */
#include "budget/ui/frmys.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/grid_commands.h"
#include "budget/recompute.h"
#include "budget/table_model.h"
#include "budget/table_views.h"
#include "budget/ui/command_states.h"
#include "budget/ui/grid_delegate.h"
#include "budget/ui/material_browser.h"
#include "budget/ui/quota_browser.h"
#include "store/process_state.h"
#include <QTabWidget>

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The caption of a group's page in the view bar.
QString groupCaption(ViewGroup group)
{
    switch (group) {
    case ViewGroup::TableOne:
        return u"表一 预算总表"_s;
    case ViewGroup::TableTwo:
        return u"表二 工程费用表"_s;
    case ViewGroup::TableThree:
        return u"表三 工程预算表"_s;
    case ViewGroup::TableFour:
        return u"表四 器材预算表"_s;
    case ViewGroup::TableFive:
        return u"表五 其他费用表"_s;
    case ViewGroup::Reports:
        return u"     报表输出"_s;
    case ViewGroup::Online:
        return u"     访问公司网站"_s;
    }
    // Reached only for a group value the switch does not name; the page caption is then empty.
    return {};
}

// The online pages of group but7.
const QList<std::pair<View, QString>> &pages()
{
    // Built once on first use; the order here is the order of the online buttons on their page and
    // of their wiring in hostOnline.
    static const QList<std::pair<View, QString>> list{{View::OnlineUpdate, u"软件在线升级"_s},
                                                      {View::OnlinePrices, u"查询材料价格"_s},
                                                      {View::OnlineSupport, u"在线服务支持"_s},
                                                      {View::Website, u"访问网站"_s},
                                                      {View::Downloads, u"软件文件下载"_s}};
    return list;
}

// The tooltip of the online buttons until hostOnline enables them and gives each its caption
// instead.
const QString notYet = u"尚未提供"_s;

QToolButton *viewButtonFor(QWidget *parent, View view, const QString &caption)
{
    auto *b = new QToolButton(parent);
    // The view key as object name makes each button findable by view; checkable so the exclusive
    // button group marks the view shown.
    b->setObjectName(viewKey(view));
    b->setText(caption);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(30);
    return b;
}

} // namespace

Frmys::Frmys(BudgetDocument &doc, CommandStates &commands, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_commands(commands)
{
    setObjectName(u"Frmys"_s);
    setFont(QFont(u"宋体"_s, 9));
    // Every new window starts on table one with these cable flags, whatever the document held
    // before.
    m_doc.curview = View::TableOne;
    m_doc.cableequip = true;
    m_doc.cablesupplied = false;

    // The view bar is the first pane here; hostBand later inserts the project band before it, at
    // index 0.
    auto *outer = new QSplitter(Qt::Horizontal, this);
    outer->setObjectName(u"viewSplit"_s);
    m_viewBar = new QToolBox(outer);
    m_viewBar->setObjectName(u"view"_s);
    m_viewBar->setMinimumWidth(170);

    m_split = new QSplitter(Qt::Vertical, outer);
    m_split->setObjectName(u"mainSplit"_s);
    // The table grid and, while the report group is open, the print viewer in its place.
    m_tablePlace = new QStackedWidget(m_split);
    // The grid is page 0 of the stack; hostReports and hostOnline add their pages after it, and
    // openGroup switches between them.
    m_grid = new QTableView(m_tablePlace);
    m_tablePlace->addWidget(m_grid);
    m_grid->setObjectName(u"grid"_s);
    m_model = new TableModel(this);
    // The model reads the bookmarks and row notes through pointers to these members, which live as
    // long as the window does.
    m_model->setBookmarks(&bookmarks);
    m_model->setRowNotes(&m_rowNotes);
    m_grid->setModel(m_model);
    auto *delegate = new GridDelegate(m_grid);
    // A row draws an outline box when its subtree ends below it; the box is drawn collapsed or
    // open from isCollapsed.
    delegate->setOutlineState([this](int row) { return m_model->subtreeEnd(row) > row; },
                              [this](int row) { return isCollapsed(row); });
    m_grid->setItemDelegate(delegate);
    // Mouse presses on the grid's cells go through eventFilter, which handles clicks on outline
    // boxes.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's height plus 6 pixels, the same for every row.
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // sizeHintForColumn in fitColumns measures only this many rows, so wide values further down do
    // not widen text columns.
    m_grid->horizontalHeader()->setResizeContentsPrecision(200);

    // Must run before the sizes below and the browser lookups: it adds the library bar as
    // m_split's second pane and creates m_quota and m_material.
    buildLibraryBar();
    m_split->setStretchFactor(0, 1);
    // The grid takes the extra height; the library bar starts at 200 pixels.
    m_split->setSizes({420, 200}); // the library bar: 3000 twips
    outer->setStretchFactor(1, 1);
    outer->setSizes({180, 1000});
    // The browsers' splitters between their trees and lists.
    QSplitter *quotaSplit = m_quota->findChild<QSplitter *>();
    QSplitter *materialSplit = m_material->findChild<QSplitter *>();
    if (quotaSplit)
        quotaSplit->setObjectName(u"quotaSplit"_s);
    if (materialSplit)
        materialSplit->setObjectName(u"materialSplit"_s);
    // The null browser splitters are skipped.
    for (QSplitter *splitter : {outer, m_split, quotaSplit, materialSplit}) {
        if (!splitter)
            continue;
        // The outer splitter is restored in hostBand after the band is inserted, so its saved
        // state meets the same number of panes it was saved with.
        if (splitter != outer) // the view bar's splitter gets the project tree first (hostBand)
            restoreSplitter(splitter);
        connect(splitter, &QSplitter::splitterMoved, this,
                [this, splitter] { rememberSplitter(splitter); });
    }
    // Only widths the person drags are remembered; loadbg and widenForNumbers set m_sizing while
    // they size columns themselves.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (!m_sizing)
                    rememberColumn(column, width);
            });
    buildViewBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outer);

    // An edited number that grows widens its column: numbers are never cut.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                widenForNumbers(from.row(), to.row());
            });
    // A new current row refreshes the library bar's details for that row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { seletab(); });
    connect(m_quota, &QuotaBrowser::detailTabChanged, this, [this] { seletab(); });
    connect(m_quota, &QuotaBrowser::quotaChosen, this, &Frmys::enterItem);
    connect(m_material, &MaterialBrowser::itemChosen, this, &Frmys::enterItem);
    // Detail tabs 1 and 2 offer the pophl menu; tab 3 below offers popgcl.
    for (int tab : {1, 2}) {
        QTableView *details = m_quota->detailGrid(tab);
        details->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(details, &QWidget::customContextMenuRequested, this,
                [this, details](const QPoint &at) {
                    // pophl acts on the detail rows that a file with its version row has.
                    if (m_doc.hasversion
                        && m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) == 0
                        && currentRow() > 0)
                        Q_EMIT detailMenuRequested(details->viewport()->mapToGlobal(at));
                });
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        Q_EMIT gridMenuRequested(m_grid->viewport()->mapToGlobal(at));
    });
    QTableView *lines = m_quota->detailGrid(3);
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lines, &QWidget::customContextMenuRequested, this, [this, lines](const QPoint &at) {
        // popgcl acts on the quantity lines of a quota row whose cell can be edited.
        const QModelIndex cell = m_grid->currentIndex();
        if (m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) == 0 && cell.isValid()
            && (m_model->flags(cell) & Qt::ItemIsEditable))
            Q_EMIT linesMenuRequested(lines->viewport()->mapToGlobal(at));
    });
    // The browsers load their chapters and classes last, and editing is set up after all the
    // widgets and connections exist.
    m_quota->loadChapters();
    m_material->loadClasses();
    setUpEditing();
}

Frmys::~Frmys()
{
    // The steps go with the window; nobody is told about them any more.
    m_undo->blockSignals(true);
}

QWidget *Frmys::viewBar() const
{
    return m_viewBar;
}

QWidget *Frmys::libraryBar() const
{
    return m_band2;
}

void Frmys::buildViewBar()
{
    // Exclusive, so checking a view button unchecks the previous one.
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setExclusive(true);
    const QList<TableView> views = tableViews(m_doc.state().libedition);
    // One tool-box page per group in kViewGroups order. m_groups is filled in the same order, so a
    // tool-box index maps straight to its group.
    for (const ViewGroup g : kViewGroups) {
        auto *page = new QWidget(m_viewBar);
        page->setObjectName(groupKey(g));
        auto *box = new QVBoxLayout(page);
        box->setContentsMargins(2, 2, 2, 2);
        box->setSpacing(2);
        // Buttons come from the table views of the library edition; each lands on the page of the
        // group its key belongs to.
        for (const TableView &v : views) {
            if (groupOf(v.key) != g)
                continue;
            QToolButton *b = viewButtonFor(page, v.key, v.caption);
            m_buttons.insert(v.key, b);
            m_buttonGroup->addButton(b);
            box->addWidget(b);
            connect(b, &QToolButton::clicked, this, [this, key = v.key] { clickView(key); });
        }
        // The online buttons start disabled and outside the button group; hostOnline enables them,
        // checks them into the group and connects them.
        if (g == ViewGroup::Online) {
            for (const auto &[view, caption] : pages()) {
                QToolButton *b = viewButtonFor(page, view, caption);
                b->setEnabled(false);
                b->setToolTip(notYet);
                m_buttons.insert(view, b);
                box->addWidget(b);
            }
        }
        // The stretch keeps the buttons packed at the top of the page.
        box->addStretch();
        m_viewBar->addItem(page, groupCaption(g));
        m_groups << g;
    }
    // The earlier telecom edition has no instrument table.
    if (m_doc.state().libedition == store::Edition::Earlier)
        m_buttons.value(View::Instruments)->hide();
    // Indices outside m_groups, such as -1 for an empty tool box, are ignored.
    connect(m_viewBar, &QToolBox::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_groups.size())
            openGroup(m_groups.at(index));
    });
}

void Frmys::buildLibraryBar()
{
    // The library bar is the second pane of m_split: a caption label above a stack of the two
    // browsers, where the stack takes the spare height.
    m_band2 = new QWidget(m_split);
    m_band2->setObjectName(u"Band2"_s);
    auto *box = new QVBoxLayout(m_band2);
    box->setContentsMargins(0, 2, 0, 0);
    box->setSpacing(2);
    m_band2Caption = new QLabel(m_band2);
    m_band2Caption->setObjectName(u"Band2Caption"_s);
    m_band2Caption->setStyleSheet(
        u"QLabel { background: palette(dark); color: palette(bright-text); padding: 2px; }"_s);
    m_browsers = new QStackedWidget(m_band2);
    // The quota browser gets both the library and the project connection; the material browser
    // gets only the library one.
    m_quota = new QuotaBrowser(m_doc.libconn(), m_doc.projconn(), m_browsers);
    m_material = new MaterialBrowser(m_doc.libconn(), m_browsers);
    m_browsers->addWidget(m_quota);
    m_browsers->addWidget(m_material);
    box->addWidget(m_band2Caption);
    box->addWidget(m_browsers, 1);
}

void Frmys::showFile(const QList<View> &hiddenButtons, bool hasQuotaRows, bool fileLoaded)
{
    // The report list is the file's: it is read when a file is loaded, not when another single
    // project is shown, so the reports ticked for a batch stay ticked.
    if (fileLoaded && m_reports.readList)
        m_reports.readList();
    // The steps of another file or single project cannot be undone here; a reload of the same
    // single project (after its settings were confirmed) keeps them.
    const QString owner = m_doc.workpath + u'|' + m_doc.curprojno;
    if (fileLoaded || owner != m_stepsOf) {
        m_undo->clear();
        m_rowNotes.clear();
        m_blankRow = 0;
        m_blankStep = nullptr;
    }
    m_stepsOf = owner;
    // A button is hidden when it is listed in hiddenButtons, and the instrument button is hidden
    // in the earlier edition whatever the list says.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const bool instrumentHidden = it.key() == View::Instruments
                                      && m_doc.state().libedition == store::Edition::Earlier;
        it.value()->setVisible(!hiddenButtons.contains(it.key()) && !instrumentHidden);
    }
    // The current view is loaded before the bars' visibility is set. The library bar shows only
    // for the quota view and only when there are quota rows.
    loadbg(m_doc.curview);
    m_viewBar->setVisible(hasQuotaRows);
    m_band2->setVisible(hasQuotaRows && m_doc.curview == View::Quotas);
    m_grid->setEnabled(hasQuotaRows);
    if (hasQuotaRows)
        showLibraryFor(m_doc.curview);
}

void Frmys::hostBand(QWidget *pane)
{
    // The band goes in at index 0, giving band, view bar, rest. These default sizes stand unless a
    // saved state replaces them.
    auto *band = new QWidget(this);
    band->setObjectName(u"view2"_s);
    auto *box = new QVBoxLayout(band);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(pane);
    auto *outer = findChild<QSplitter *>(u"viewSplit"_s);
    outer->insertWidget(0, band);
    outer->setSizes({220, 170, 900});
    restoreSplitter(outer);
}

void Frmys::rememberSplitter(QSplitter *splitter)
{
    // The settings key is "budgetWindow/" plus the object name, so splitters with the same name
    // would share one saved state.
    QSettings().setValue(u"budgetWindow/"_s + splitter->objectName(), splitter->saveState());
}

void Frmys::restoreSplitter(QSplitter *splitter)
{
    const QByteArray state = QSettings()
                                 .value(u"budgetWindow/"_s + splitter->objectName())
                                 .toByteArray();
    // An empty value means no state was saved, and the splitter keeps its default sizes.
    if (!state.isEmpty())
        splitter->restoreState(state);
}

void Frmys::rememberColumn(int column, int width)
{
    // A zero or negative width, as a hidden column reports, is not stored.
    if (width <= 0)
        return;
    QSettings settings;
    // One map per view, keyed by column number. Example: column 3 dragged to 120 in view K stores
    // {"3": 120} under "budgetWindow/columns/K".
    const QString key = u"budgetWindow/columns/"_s + viewKey(m_doc.curview);
    QVariantMap widths = settings.value(key).toMap();
    widths.insert(QString::number(column), width);
    settings.setValue(key, widths);
}

void Frmys::restoreColumns()
{
    const QVariantMap widths = QSettings()
                                   .value(u"budgetWindow/columns/"_s + viewKey(m_doc.curview))
                                   .toMap();
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        const int column = it.key().toInt();
        // Saved widths for columns the current layout no longer has or hides are skipped.
        if (column >= 0 && column < m_model->columnCount() && !m_grid->isColumnHidden(column))
            m_grid->setColumnWidth(column, it.value().toInt());
    }
}

void Frmys::hostReports(ReportGroup group)
{
    m_reports = std::move(group);
    // The report pane goes on top of the report group's page, with stretch; the viewer becomes a
    // stack page that openGroup shows.
    auto *page = m_viewBar->widget(int(m_groups.indexOf(ViewGroup::Reports)));
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, m_reports.pane, 1);
    m_tablePlace->addWidget(m_reports.viewer);
}

void Frmys::hostOnline(QWidget *page, std::function<void(View)> open)
{
    m_onlinePage = page;
    m_openOnline = std::move(open);
    m_tablePlace->addWidget(page);
    for (const auto &[view, caption] : pages()) {
        // Views without a button give null here and are skipped.
        QToolButton *b = qobject_cast<QToolButton *>(m_buttons.value(view));
        if (!b)
            continue;
        b->setEnabled(true);
        b->setToolTip(caption);
        b->setCheckable(true);
        m_buttonGroup->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, view] { clickView(view); });
    }
}

void Frmys::clearFile()
{
    // Same reset as a change of owner in showFile, and m_stepsOf is emptied too, so the next
    // showFile clears the steps once more.
    m_undo->clear();
    m_stepsOf.clear();
    m_rowNotes.clear();
    m_blankRow = 0;
    m_blankStep = nullptr;
    // The model is loaded for the current view with a default layout and no project number, and
    // the grid is then disabled.
    m_model->load(m_doc.projconn(), viewFor(m_doc.curview, m_doc.state().libedition), ViewLayout{},
                  QString());
    m_grid->setEnabled(false);
}

void Frmys::groupCommandStates(ViewGroup group)
{
    // Example: group TableThree enables none of the move commands, hides miEopen and miEbc,
    // enables miEsort, and hides the five table-four commands.
    const bool movable = group == ViewGroup::TableTwo || group == ViewGroup::TableThree
                         || group == ViewGroup::TableFive;
    for (const QString &name : {u"miEmove1"_s, u"miEmove2"_s, u"miFyygc"_s})
        m_commands.enableCommand(name, movable);
    const bool quotasOrMaterials = group == ViewGroup::TableThree || group == ViewGroup::TableFour;
    m_commands.showCommand(u"miEopen"_s, !quotasOrMaterials);
    m_commands.showCommand(u"miEbc"_s, !quotasOrMaterials);
    m_commands.enableCommand(u"miEsort"_s, quotasOrMaterials);
    for (const QString &name : {u"miEbcjg"_s, u"miEtycl"_s, u"miEdjjs"_s, u"miExj"_s, u"miEdrjg"_s})
        m_commands.showCommand(name, group == ViewGroup::TableFour);
}

void Frmys::showLibraryFor(View view)
{
    // Sets the caption, brings the chosen browser to the front and shows the bar; views without a
    // library hide the bar.
    const auto show = [this](const QString &caption, QWidget *browser) {
        m_band2Caption->setText(caption);
        m_browsers->setCurrentWidget(browser);
        m_band2->show();
    };
    if (view == View::Quotas) {
        show(m_quota->caption(), m_quota);
    } else if (view == View::Machines || view == View::Instruments) {
        show(view == View::Machines ? u"机械浏览"_s : u"仪表浏览"_s, m_material);
        // One material browser serves machines and instruments, switched by the fee kind.
        m_material->showMachines(view == View::Machines ? kMachineFee : kInstrumentFee);
    } else if (view == View::MaterialSummary) {
        show(u"主材浏览"_s, m_material);
        m_material->showMaterials();
    } else {
        m_band2->hide();
    }
}

void Frmys::runPendingFor(ViewGroup group)
{
    // Runs the recomputation the group needs before it is shown; a failure is reported under the
    // caption given here.
    reportFailure(m_doc.prompt(), u"计算"_s, recomputeForGroup(m_doc, group));
}

void Frmys::openGroup(ViewGroup group)
{
    const int index = int(m_groups.indexOf(group));
    // When the page is not current yet, setting it emits currentChanged, which calls openGroup
    // again with the page current. The work below then runs once. A group missing from m_groups
    // goes straight on.
    if (index >= 0 && m_viewBar->currentIndex() != index) {
        // Opening the page comes back here through the tool box's signal.
        m_viewBar->setCurrentIndex(index);
        return;
    }
    groupCommandStates(group);
    runPendingFor(group);
    const bool reports = group == ViewGroup::Reports && m_reports.viewer;
    const bool online = group == ViewGroup::Online && m_onlinePage;
    // The viewer or online page is shown only once hosted; otherwise the grid stays in place.
    m_tablePlace->setCurrentWidget(reports ? m_reports.viewer : online ? m_onlinePage : m_grid);
    // Report and online groups load no table: curview is set to the group's first view and the
    // library bar is hidden.
    if (group == ViewGroup::Reports || group == ViewGroup::Online) {
        m_doc.curview = firstViewOf(group);
        m_band2->hide();
        if (reports && m_reports.showSelected)
            m_reports.showSelected();
        if (online) {
            if (QAbstractButton *b = m_buttons.value(m_doc.curview))
                b->setChecked(true);
            m_openOnline(m_doc.curview);
        }
        return;
    }
    // For table groups the first view's button is checked and loaded; only tables three and four
    // show a library bar.
    m_doc.curview = firstViewOf(group);
    if (QAbstractButton *b = m_buttons.value(m_doc.curview))
        b->setChecked(true);
    if (group == ViewGroup::TableThree || group == ViewGroup::TableFour)
        showLibraryFor(m_doc.curview);
    else
        m_band2->hide();
    loadbg(m_doc.curview);
}

void Frmys::clickView(View view)
{
    m_doc.curview = view;
    if (QAbstractButton *b = m_buttons.value(view))
        b->setChecked(true);
    // Machine and instrument views recompute their figures first when the document marks them
    // stale.
    if ((view == View::Machines || view == View::Instruments) && m_doc.jxstale)
        reportFailure(m_doc.prompt(), u"机械、仪表计算"_s, m_doc.rejxb());
    const bool summary = view == View::MaterialSummary;
    // Only material views switch miEbcjg and miEtycl, which are shown just for the material
    // summary.
    if (isMaterialView(view)) {
        m_commands.showCommand(u"miEbcjg"_s, summary);
        m_commands.showCommand(u"miEtycl"_s, summary);
    }
    showLibraryFor(view);
    const ViewGroup group = groupOf(view);
    if (group == ViewGroup::Online && m_onlinePage) {
        m_tablePlace->setCurrentWidget(m_onlinePage);
        m_openOnline(view);
    }
    // Report and online buttons load no table; online ones show the hosted page instead.
    if (group != ViewGroup::Reports && group != ViewGroup::Online)
        loadbg(view);
}

void Frmys::loadbg(View view)
{
    const TableView def = viewFor(view, m_doc.state().libedition);
    // curtable is set before the pre-show step and the model load, both of which use it.
    m_doc.curtable = def.table;
    reportFailure(m_doc.prompt(), u"整理"_s + def.table, beforeShowing(m_doc, def.table));
    const ViewLayout layout = viewLayout(def, m_doc.state().libedition);
    // When loading fails, the header, widths and outline keep their previous state.
    if (!m_model->load(m_doc.projconn(), def, layout, m_doc.curprojno))
        return;
    QHeaderView *header = m_grid->horizontalHeader();
    // Example: a header of 300 twips that converts to 20 pixels gives 24; with two-line captions
    // and a line spacing of 14 it grows to 36.
    int headerHeight = twipsToPixels(layout.headerTwips) + 4;
    if (layout.twoLineCaptions)
        headerHeight = std::max(headerHeight, 2 * header->fontMetrics().lineSpacing() + 8);
    header->setFixedHeight(headerHeight);
    auto *delegate = static_cast<GridDelegate *>(m_grid->itemDelegate());
    // Outline layouts draw their boxes and indents in column 1.
    delegate->setOutlineTextColumn(layout.outlineColumn >= 0 ? 1 : -1);
    // Columns are hidden first, fitted next, and then the person's saved widths override the
    // fitted ones, with m_sizing keeping all of it out of the settings.
    m_sizing = true;
    for (int c = 0; c < layout.columns.size(); ++c)
        m_grid->setColumnHidden(c, layout.columns.at(c).hidden);
    fitColumns();
    restoreColumns();
    m_sizing = false;
    showOutline();
    setys();
}

QString Frmys::outlineKey(int row) const
{
    // Example: table "B2", row id 17 gives "b2:17". Keyed by id and table, the state follows the
    // row across reloads and reorders.
    return m_doc.curtable.toLower() + u':' + QString::number(m_model->id(row));
}

bool Frmys::isCollapsed(int row) const
{
    return m_model->layout().outlineColumn >= 0 && m_collapsed.contains(outlineKey(row));
}

void Frmys::setCollapsed(int row, bool collapsed)
{
    // Out-of-range rows, views without an outline and rows with no children are ignored.
    if (row < 0 || row >= m_model->rowCount() || m_model->layout().outlineColumn < 0
        || m_model->subtreeEnd(row) == row)
        return;
    if (collapsed)
        m_collapsed.insert(outlineKey(row));
    else
        m_collapsed.remove(outlineKey(row));
    showOutline();
}

void Frmys::showOutline()
{
    const int rows = m_model->rowCount();
    // m_rowsHidden records whether any row was hidden, so a view without an outline unhides rows
    // only when needed.
    if (m_model->layout().outlineColumn < 0) {
        // Rows left hidden by an outline shown before are shown again.
        if (m_rowsHidden) {
            for (int r = 0; r < rows; ++r)
                m_grid->setRowHidden(r, false);
            m_rowsHidden = false;
        }
        return;
    }
    // The rows under a collapsed node are hidden, whatever their own state.
    int hideUntil = -1;
    m_rowsHidden = false;
    for (int r = 0; r < rows; ++r) {
        const bool hidden = r <= hideUntil;
        m_grid->setRowHidden(r, hidden);
        m_rowsHidden = m_rowsHidden || hidden;
        if (!hidden && m_collapsed.contains(outlineKey(r)))
            hideUntil = std::max(hideUntil, m_model->subtreeEnd(r));
    }
    m_grid->viewport()->update();
}

bool Frmys::eventFilter(QObject *watched, QEvent *event)
{
    // A click on an outline box collapses or expands the rows under it.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress
        && m_model->layout().outlineColumn >= 0) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_grid->indexAt(at);
        // Only column 1 of rows with children has a box; the hit area is 2 pixels larger on each
        // side.
        if (index.isValid() && index.column() == 1
            && m_model->subtreeEnd(index.row()) > index.row()) {
            const QRect box = GridDelegate::outlineBox(m_grid->visualRect(index),
                                                       m_model->outlineLevel(index.row()));
            if (box.adjusted(-2, -2, 2, 2).contains(at)) {
                setCollapsed(index.row(), !isCollapsed(index.row()));
                // The press is consumed, so the click does not change the grid's selection.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

int Frmys::cellWidth(int row, int column) const
{
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.widget = m_grid;
    option.font = m_grid->font();
    option.fontMetrics = m_grid->fontMetrics();
    const QModelIndex index = m_model->index(row, column);
    // Starts from the delegate's own size hint for the cell, using the grid's font.
    int width = m_grid->itemDelegate()->sizeHint(option, index).width();
    if (column == 1 && m_model->layout().outlineColumn >= 0) {
        // The outline's names are indented by their level, the top level in bold.
        const int level = m_model->outlineLevel(row);
        QFont bold = option.font;
        bold.setBold(true);
        // Level 0 and 1 names are bold, so the extra width is the bold text's advance minus the
        // normal one; deeper levels add only the indent.
        const int extra = level <= 1
                              ? QFontMetrics(bold).horizontalAdvance(index.data().toString())
                                    - option.fontMetrics.horizontalAdvance(index.data().toString())
                              : 0;
        width += GridDelegate::outlineIndent(level) + extra;
    }
    return width + 2; // the grid line
}

int Frmys::numberWidth(int column, int first, int last) const
{
    // Digits are about equally wide: the longest texts are measured.
    QList<int> longest;
    qsizetype length = 0;
    for (int r = first; r <= last; ++r) {
        const QVariant v = m_model->value(r, column);
        bool number = false;
        // A value counts as a number when it is a double, int or long long, or a string that
        // parses as a double.
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            number = true;
            break;
        case QMetaType::QString:
            std::ignore = v.toString().toDouble(&number);
            break;
        default:
            break;
        }
        if (!number)
            continue;
        // The length of the displayed text is compared, not the raw value, so formatting is
        // included.
        const qsizetype n = m_model->index(r, column).data().toString().size();
        if (n > length) {
            length = n;
            // A longer text resets the candidates. At most 8 rows of the longest length are
            // measured: with texts "12.5", "1234.50" and "999.99", only the "1234.50" row is
            // measured.
            longest.clear();
        }
        if (n == length && longest.size() < 8)
            longest << r;
    }
    int width = 0;
    for (int r : longest)
        width = std::max(width, cellWidth(r, column));
    // 0 when the range holds no number, or when first is past last.
    return width;
}

void Frmys::fitColumns()
{
    // A text column is widened to its typical values up to this width (a longer name is cut
    // with an ellipsis); its caption and its numbers always fit whole.
    constexpr int textLimit = 420;
    const ViewLayout &layout = m_model->layout();
    QHeaderView *header = m_grid->horizontalHeader();
    const int rows = m_model->rowCount();
    for (int c = 0; c < layout.columns.size(); ++c) {
        const ColumnLayout &col = layout.columns.at(c);
        if (col.hidden)
            continue;
        // The base is the layout's width in twips, or 80 pixels when it has none; the caption's
        // hint can only widen it.
        const int base = col.twips > 0 ? twipsToPixels(col.twips) : 80;
        int width = std::max(base, header->sectionSizeHint(c));
        // The first rows are measured for text (the grid's contents precision).
        int text = static_cast<const QAbstractItemView *>(m_grid)->sizeHintForColumn(c);
        if (layout.outlineColumn >= 0 && c == 1) {
            // The outline column is measured with cellWidth over at most 200 rows, which includes
            // the indents and bold text the delegate adds.
            for (int r = 0; r < std::min(rows, 200); ++r)
                text = std::max(text, cellWidth(r, c));
        }
        // Text is capped unless the column fits its contents. Example: base 100 and text 600 give
        // 420; base 500 gives 500.
        width = std::max(width, col.fitContents ? text : std::min(text, std::max(base, textLimit)));
        // Every row is checked for numbers, so a number never gets cut.
        width = std::max(width, numberWidth(c, 0, rows - 1));
        m_grid->setColumnWidth(c, width);
    }
}

void Frmys::widenForNumbers(int first, int last)
{
    // Restores m_sizing on return, so these widenings are not saved as the person's widths.
    const QScopedValueRollback sizing(m_sizing, true);
    const ViewLayout &layout = m_model->layout();
    for (int c = 0; c < layout.columns.size(); ++c) {
        if (layout.columns.at(c).hidden)
            continue;
        const int needed = numberWidth(c, first, last);
        if (needed > m_grid->columnWidth(c))
            m_grid->setColumnWidth(c, needed);
    }
}

void Frmys::setys()
{
    // Only layouts with a total column take the total, from the document's OtherCosts slot.
    if (m_model->layout().totalColumn >= 0)
        m_model->setTotalAmount(m_doc.hjz.get(Slot::OtherCosts));
    m_grid->viewport()->update();
}

void Frmys::seletab()
{
    const int row = m_grid->currentIndex().row();
    // Without a current row there is nothing to look up.
    if (row < 0)
        return;
    const int tab = m_quota->detailTabs()->currentIndex();
    // On the other detail tabs the details are shown by the row's id; tab 0 searches the library
    // instead, by table.
    if (tab > 0) {
        m_quota->showDetails(m_model->id(row));
        return;
    }
    const QString table = m_doc.curtable.toLower();
    if (table == u"b3j"_s)
        m_quota->findQuota(m_model->value(row, u"定额编号1"_s).toString());
    else if (table == u"b3y"_s || table == u"b3b"_s)
        m_material->find(2, m_model->value(row, u"机械名称"_s).toString());
    else if (table.startsWith(u"b4"_s))
        m_material->find(1, m_model->value(row, u"材料编号"_s).toString());
}

} // namespace telvanta::budget
