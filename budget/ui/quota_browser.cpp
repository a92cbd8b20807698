/*
 * A library-bar panel for browsing quotas. Above sit a chapter tree and a read-only work-contents
 * page; below, on tabs, are four list grids: the quota list and three detail lists of a project
 * row. The quota list's ListModel sits under a ProvenanceModel proxy, so code cells can carry a
 * marker and a source tip supplied through setLibraryNotes. Choosing a chapter or searching
 * refills the quota list through m_listSource. showDetails fills whichever detail tab is current
 * from the project database, and double-clicking a quota emits its code.
 */
#include "budget/ui/quota_browser.h"

#include "budget/detail_edits.h"
#include "budget/library_lists.h"
#include "budget/ui/list_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The quota list as the library gives it, with where each item's figures come from: a marker
// beside the number and a tip with the source for every item whose figures were not seen in a
// public source, so that nobody takes a sample figure for the printed standard.
class ProvenanceModel : public QIdentityProxyModel
{
public:
    explicit ProvenanceModel(QObject *parent)
        : QIdentityProxyModel(parent)
        , m_marker(8, 8)
    {
        // The marker is painted once into a transparent 8-by-8 pixmap as a filled orange circle,
        // and every marked cell shares it.
        m_marker.fill(Qt::transparent);
        QPainter p(&m_marker);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x8a, 0x00));
        p.drawEllipse(0, 0, 8, 8);
        // Cached sources are dropped whenever the model resets, since new rows may carry other
        // codes.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_known.clear(); });
    }

    void setLookup(std::function<QString(const QString &code)> lookup)
    {
        m_lookup = std::move(lookup);
        // A new lookup invalidates every cached answer. dataChanged over column 1 of all rows
        // makes views ask again for tips and markers.
        m_known.clear();
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 1), index(rowCount() - 1, 1));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only column 1, the code column, gets notes, and only for the tip and decoration roles. A
        // cell whose lookup returns empty shows the source model's own data.
        if (index.column() == 1 && (role == Qt::ToolTipRole || role == Qt::DecorationRole)) {
            const QString source = provenance(index.data(Qt::DisplayRole).toString());
            if (!source.isEmpty())
                return role == Qt::ToolTipRole ? QVariant(source) : QVariant(m_marker);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QString provenance(const QString &code) const
    {
        if (!m_lookup)
            return {};
        // Every answer is cached, empty ones too, so the lookup runs once per code until the cache
        // is cleared; m_known is mutable because data() is const.
        auto it = m_known.constFind(code);
        if (it == m_known.cend())
            it = m_known.insert(code, m_lookup(code));
        return *it;
    }

    std::function<QString(const QString &code)> m_lookup;
    QPixmap m_marker;
    mutable QHash<QString, QString> m_known;
};

// Short names for the alignments used in the column layouts below.
constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr Qt::Alignment center = Qt::AlignCenter;
constexpr Qt::Alignment right = Qt::AlignRight;

} // namespace

QuotaBrowser::QuotaBrowser(store::Database &library, store::Database &project, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_project(project)
{
    setObjectName(u"QuotaBrowser"_s);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"quotaSplit"_s);

    m_upper = new QTabWidget(split);
    m_tree = new QTreeWidget(m_upper);
    m_tree->setObjectName(u"desybTree"_s);
    m_tree->setHeaderHidden(true);
    m_work = new QTextEdit(m_upper);
    m_work->setObjectName(u"workContents"_s);
    m_work->setReadOnly(true);
    m_upper->addTab(m_tree, u"定额目录"_s);
    m_upper->addTab(m_work, u"工作内容"_s);

    m_lower = new QTabWidget(split);
    m_list = makeListGrid(m_lower, u"quotaList"_s);
    // The ListModel is kept here because, once the proxy becomes the view's model,
    // listModel(m_list) no longer returns it.
    m_listSource = listModel(m_list);
    m_withNotes = new ProvenanceModel(m_list);
    m_withNotes->setSourceModel(m_listSource);
    m_list->setModel(m_withNotes);
    m_materials = makeListGrid(m_lower, u"detailMaterials"_s);
    m_machines = makeListGrid(m_lower, u"detailMachines"_s);
    m_lines = makeListGrid(m_lower, u"detailLines"_s);
    m_lower->addTab(m_list, u"选择子目"_s);
    m_lower->addTab(m_materials, u"子目主材"_s);
    m_lower->addTab(m_machines, u"机械仪表"_s);
    m_lower->addTab(m_lines, u"子目工程量"_s);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 800});

    m_search = new QComboBox(this);
    m_search->setObjectName(u"searchBox"_s);
    m_search->setEditable(true);
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMinimumWidth(160);
    auto *find = new QPushButton(u"查询"_s, this);
    find->setObjectName(u"searchButton"_s);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_search);
    bar->addWidget(find);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(split);
    // The button, an entry chosen from the list and Enter in the box all search.
    connect(find, &QPushButton::clicked, this, [this] { search(m_search->currentText()); });
    connect(m_search, &QComboBox::activated, this, [this] { search(m_search->currentText()); });

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { onChapterChanged(item); });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The index belongs to the proxy; its column 1 sibling gives the code, which the proxy
        // passes through unchanged.
        const QString code = index.sibling(index.row(), 1).data().toString();
        if (!code.isEmpty())
            Q_EMIT quotaChosen(code);
    });
    connect(m_lower, &QTabWidget::currentChanged, this, &QuotaBrowser::detailTabChanged);
}

void QuotaBrowser::loadChapters()
{
    m_tree->clear();
    // The first ten quotas until a chapter is chosen.
    fillList(m_listSource, firstQuotas(m_library));
    QTreeWidgetItem *last[6] = {};
    for (const QuotaChapter &chapter : quotaChapters(m_library)) {
        if (chapter.text.isEmpty())
            continue;
        // The level comes from the chapter record, clamped to 1..5, and the newest item at the
        // nearest shallower level becomes the parent.
        const int level = std::clamp(chapter.level, 1, 5);
        QTreeWidgetItem *parent = nullptr;
        for (int l = level - 1; l >= 1 && !parent; --l)
            parent = last[l];
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, chapter.text);
        item->setData(0, Qt::UserRole, chapter.id);
        last[level] = item;
        for (int l = level + 1; l <= 5; ++l)
            last[l] = nullptr;
    }
    // Making the first chapter current fires currentItemChanged, which loads its quotas and work
    // text.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void QuotaBrowser::onChapterChanged(QTreeWidgetItem *item)
{
    if (item)
        selectChapter(item->data(0, Qt::UserRole).toInt());
}

void QuotaBrowser::selectChapter(int id)
{
    const std::optional<ChapterContents> chapter = chapterContents(m_library, id);
    // An unknown chapter id leaves the list and the work text unchanged.
    if (!chapter)
        return;
    fillList(m_listSource, chapterQuotas(m_library, chapter->startCode));
    // The layout is applied even when the read failed, over the rows that were kept.
    layoutList(m_list, {{-1, center, {}},
                        {1500, {}, {}},
                        {4500, {}, {}},
                        {900, center, {}},
                        {900, {}, {}},
                        {900, {}, {}}});
    m_work->setPlainText(chapter->work);
}

bool QuotaBrowser::search(const QString &text)
{
    const QString t = text.trimmed();
    // An empty query changes nothing and reports false, and so does a failed read.
    if (t.isEmpty())
        return false;
    if (!fillList(m_listSource, quotaSearch(m_library, t)))
        return false;
    layoutList(m_list, {{-1, center, {}},
                        {1500, {}, {}},
                        {4500, {}, {}},
                        {900, center, {}},
                        {900, {}, {}},
                        {900, {}, {}}});
    // The quota tab is brought forward so the results can be seen; the return value tells whether
    // any row matched.
    m_lower->setCurrentWidget(m_list);
    const bool found = m_listSource->rowCount() > 0;
    if (found && m_search->findText(t) < 0)
        m_search->addItem(t);
    return found;
}

QTableView *QuotaBrowser::detailGrid(int tab) const
{
    // Tab indexes follow the order in which the constructor added the tabs; any other index gives
    // the quota list.
    switch (tab) {
    case 1:
        return m_materials;
    case 2:
        return m_machines;
    case 3:
        return m_lines;
    default:
        return m_list;
    }
}

void QuotaBrowser::showDetails(qint64 rowId)
{
    // Only the current tab's grid is filled, from the project database, and the quota tab does
    // nothing. A failed read keeps the old rows, but the layout is still applied.
    switch (m_lower->currentIndex()) {
    case 1:
        fillList(listModel(m_materials), detailRows(m_project, MaterialTab, rowId));
        // The first column is hidden, and the patterns "0.00" and "0.000" make ListColumnDelegate
        // format those two numeric columns.
        layoutList(m_materials, {{-1, {}, {}, true},
                                 {900, left, {}},
                                 {2500, left, {}},
                                 {1000, left, {}},
                                 {800, center, {}},
                                 {800, right, u"0.00"_s},
                                 {900, right, u"0.000"_s},
                                 {600, right, {}},
                                 {1000, left, {}},
                                 {1000, left, {}}});
        break;
    case 2:
        fillList(listModel(m_machines), detailRows(m_project, MachineTab, rowId));
        layoutList(m_machines, {{-1, {}, {}, true},
                                {900, {}, {}},
                                {2500, {}, {}},
                                {900, center, {}},
                                {900, right, {}},
                                {900, right, u"0.000"_s},
                                {900, right, {}},
                                {1000, {}, {}}});
        break;
    case 3:
        fillList(listModel(m_lines), detailRows(m_project, LinesTab, rowId));
        layoutList(m_lines, {{1000, {}, {}},
                             {-1, {}, {}},
                             {4000, {}, {}},
                             {-1, {}, {}},
                             {2000, {}, {}},
                             {-1, {}, {}, true}});
        // Fitting column 2 to its contents after layoutList replaces the width from that pass,
        // which could cap the text at 420 pixels.
        m_lines->resizeColumnToContents(2);
        break;
    default:
        break;
    }
}

void QuotaBrowser::setLibraryNotes(LibraryNotes notes)
{
    m_notes = std::move(notes);
    // The static_cast holds because the constructor made m_withNotes a ProvenanceModel; the lookup
    // is copied into the proxy, which then clears its cache.
    static_cast<ProvenanceModel *>(m_withNotes)->setLookup(m_notes.provenance);
}

QString QuotaBrowser::caption() const
{
    // An unset sampleLibrary callback counts as not being a sample library.
    const bool sample = m_notes.sampleLibrary && m_notes.sampleLibrary();
    return sample ? u"定额浏览（示例库）"_s : u"定额浏览"_s;
}

bool QuotaBrowser::findQuota(const QString &code)
{
    // The search runs through the proxy, whose rows match the ListModel's one for one; the first
    // exact code match in column 1 becomes current and is scrolled into view.
    QAbstractItemModel *model = m_list->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 1).data().toString() == code) {
            m_list->setCurrentIndex(model->index(r, 1));
            m_list->scrollTo(model->index(r, 1));
            return true;
        }
    }
    return false;
}

} // namespace telvanta::budget
