/*
 * A handbook look-up window: a topic tree filled from handbookTopics, a page grid backed by
 * HandbookModel, and a column search bar. Moving to or clicking a topic saves the page shown if it
 * was changed, then loads the new one with readHandbookPage and applies its column widths. Closing
 * asks before saving, and if the answer is no it reloads the stored page. Widths are kept on the
 * page in twips and turned into pixels for the grid. Double clicks on the grid viewport or in an
 * open cell editor toggle the model's fixed row and column. Close only hides the window until
 * unload() has been called.
 */
#include "library/ui/frmsc.h"

#include "base/prompt.h"
#include "budget/view_layout.h"
#include "library/handbook.h"
#include "library/handbook_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// Width in twips that every column gets before the page's own widths apply. It is also the width
// reported for a hidden column the page gives no width.
constexpr int defaultTwips = 1200;

// The page grid's editor: a double click on it reaches the window like one on the grid.
class HandbookDelegate : public QStyledItemDelegate
{
public:
    // m_window is the object whose eventFilter will watch each editor. The delegate does not own
    // it.
    HandbookDelegate(QObject *window, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_window(window)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Editors open as soon as a cell becomes current, so a double click usually lands inside
        // an editor. Filtering it here lets the window turn that double click into toggleFixed as
        // well.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->installEventFilter(m_window);
        return editor;
    }

private:
    QObject *m_window;
};

} // namespace

Frmsc::Frmsc(store::Database &library, Prompt &prompt, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_library(library)
    , m_prompt(prompt)
{
    setObjectName(u"Frmsc"_s);
    setWindowTitle(u"预算手册速查"_s);
    resize(980, 620);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"handbookSplit"_s);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(u"ysscTree"_s);
    m_tree->setHeaderHidden(true);

    auto *right = new QWidget(split);
    m_search = new QLineEdit(right);
    m_search->setObjectName(u"searchBox"_s);
    m_search->setToolTip(u"按列查找数据"_s);
    m_search->setPlaceholderText(u"按列查找数据"_s);
    m_whole = new QCheckBox(u"全字匹配"_s, right);
    m_whole->setObjectName(u"wholeWord"_s);
    m_case = new QCheckBox(u"区分大小写"_s, right);
    m_case->setObjectName(u"matchCase"_s);
    const QFont song(u"宋体"_s, 9);
    for (QWidget *w : {static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_whole),
                       static_cast<QWidget *>(m_case)})
        w->setFont(song);
    m_grid = new QTableView(right);
    m_grid->setObjectName(u"pageGrid"_s);
    m_model = new HandbookModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new HandbookDelegate(this, m_grid));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens an editor on every cell move, which is why the delegate above forwards
    // editor events to the window.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::EditKeyPressed);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter goes on the viewport because that is where the view's mouse events arrive.
    m_grid->viewport()->installEventFilter(this);

    auto *searchBar = new QHBoxLayout;
    searchBar->addWidget(m_search, 1);
    searchBar->addWidget(m_whole);
    searchBar->addWidget(m_case);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(searchBar);
    rightLayout->addWidget(m_grid);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 740});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showTopic(item->text(0)); });
    // Keyboard moves in the tree reach showTopic here. A null item, or one whose name is already
    // the page shown, is skipped.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && item->text(0) != pageShown())
            showTopic(item->text(0));
    });
    connect(m_search, &QLineEdit::returnPressed, this, &Frmsc::search);
    // The callback gets global screen coordinates. With no callback set, a right click does
    // nothing.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_contextMenu)
            m_contextMenu(m_grid->viewport()->mapToGlobal(at));
    });
    DBOpen();
}

Frmsc::~Frmsc() = default;

void Frmsc::DBOpen()
{
    // Blocking signals keeps clearing and refilling the tree from firing currentItemChanged and
    // loading pages.
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    QList<QTreeWidgetItem *> items;
    // topic.parent is a position in the list being built: negative means top level, otherwise an
    // earlier topic. A parent must therefore come before its children, or items.at fails.
    for (const HandbookTopic &topic : handbookTopics(m_library)) {
        auto *item = topic.parent < 0 ? new QTreeWidgetItem(m_tree)
                                      : new QTreeWidgetItem(items.at(topic.parent));
        item->setText(0, topic.name);
        items << item;
    }
    m_tree->expandToDepth(0);
}

QString Frmsc::pageShown() const
{
    return m_model->page().name;
}

void Frmsc::showTopic(const QString &name)
{
    // Switching topics saves without asking, and only a page that exists and was changed is saved.
    if (m_model->hasPage() && m_model->isChanged())
        savePage();
    const std::optional<HandbookPage> page = readHandbookPage(m_library, name);
    // A name with no stored page leaves the grid empty.
    if (!page) {
        m_model->clear();
        return;
    }
    m_model->setPage(*page);
    applyWidths();
}

void Frmsc::applyWidths()
{
    const HandbookPage &page = m_model->page();
    // Each column is first made visible at the default width, so nothing from the previous page's
    // layout carries over.
    for (int c = 0; c < HandbookPage::Columns; ++c) {
        m_grid->setColumnHidden(c, false);
        m_grid->setColumnWidth(c, budget::twipsToPixels(defaultTwips));
    }
    // Stored width k sizes column k and also decides whether column k+1 is hidden, so column 0 is
    // never hidden here. For example, three stored widths size columns 0 to 2 and test 1 to 3; the
    // rest keep the default.
    for (int k = 0; k < page.widths.size(); ++k) {
        m_grid->setColumnWidth(k, budget::twipsToPixels(page.widths.at(k)));
        if (k + 1 < HandbookPage::Columns)
            m_grid->setColumnHidden(k + 1, hiddenHandbookColumn(page, k + 1));
    }
}

QList<int> Frmsc::widths() const
{
    QList<int> list;
    const HandbookPage &page = m_model->page();
    for (int c = 0; c < HandbookPage::Columns; ++c) {
        // A hidden column reports width 0, so its stored width, or the default, is kept instead.
        // Visible widths are turned back at 15 twips a pixel, so 80 px becomes 1200.
        if (m_grid->isColumnHidden(c))
            list << (c < page.widths.size() ? page.widths.at(c) : defaultTwips);
        else
            list << m_grid->columnWidth(c) * 15; // 15 twips a pixel
    }
    return list;
}

void Frmsc::savePage()
{
    if (!m_model->hasPage())
        return;
    // Widths are read back from the grid before saving, so column resizes are stored with the
    // cells.
    m_model->setWidths(widths());
    // markSaved runs only after a successful save, so a failed save stays marked as changed and is
    // tried again at the next switch or close.
    if (reportFailure(m_prompt, u"保存预算手册"_s, saveHandbookPage(m_library, m_model->page())))
        m_model->markSaved();
}

void Frmsc::search()
{
    const QString text = m_search->text();
    const QModelIndex at = m_grid->currentIndex();
    // With no current cell, the search runs down column 1 from row 1. For example, a current cell
    // at row 4, column 2 searches column 2 from row 5.
    const int column = at.isValid() ? at.column() : 1;
    const int row = findInHandbook(m_model->page(), column, (at.isValid() ? at.row() : 0) + 1, text,
                                   m_whole->isChecked(), m_case->isChecked());
    if (row < 0) {
        m_prompt.warn(u"没有找到["_s + text + u"]数据！"_s);
        // When nothing is found, the cursor goes to row 1 of the searched column.
        m_grid->setCurrentIndex(m_model->index(1, column));
        return;
    }
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_grid->currentIndex());
}

void Frmsc::toggleFixed()
{
    m_model->setFixed(!m_model->isFixed());
}

void Frmsc::unload()
{
    // closeEvent reads this flag to accept the close instead of hiding.
    m_unloading = true;
    close();
}

void Frmsc::closeEvent(QCloseEvent *event)
{
    // An open editor hands its text to the page first.
    m_grid->setCurrentIndex(QModelIndex());
    if (m_model->hasPage() && m_model->isChanged()) {
        if (m_prompt.askYesNo(u"是否保存[预算手册]修改！"_s)) {
            savePage();
        } else {
            // Not saved: the grid shows the page as it is stored.
            if (const std::optional<HandbookPage> stored = readHandbookPage(m_library, pageShown()))
                m_model->setPage(*stored);
        }
    }
    if (m_unloading) {
        event->accept();
        return;
    }
    // Ignoring the close and hiding keeps the window, its page and its unsaved state for the next
    // time it is shown.
    event->ignore();
    hide();
}

bool Frmsc::eventFilter(QObject *watched, QEvent *event)
{
    // Filters are installed only on the grid viewport and cell editors. Any double click there
    // toggles the fixed cells and is consumed, so it never starts or changes an edit.
    if (event->type() == QEvent::MouseButtonDblClick) {
        toggleFixed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace telvanta::library
