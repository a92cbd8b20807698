/*
 * A window for maintaining a quota library: a chapter tree on the left, the chapter's quota grid
 * above, and tabs below holding the current quota's materials and machines, the chapter notes and
 * the quota notes. Choosing a chapter loads its quotas into QuotaListModel, and the current quota
 * row drives QuotaItemModel and the notes tab. m_filling marks fills made by the code, so the
 * text-changed handlers write back only edits made by the user. The event filter records which
 * grid was last used, and insert and remove act on that grid. The constructor leaves the tree
 * empty; loadTree fills it. Imports, the Frmjgk picker and the workbook dialog change the
 * database, after which the models are reloaded.
 */
#include "library/ui/frmdek.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "budget/view_layout.h"
#include "library/quota_library.h"
#include "library/quota_models.h"
#include "library/supplements.h"
#include "library/ui/frmjgk.h"
#include "library/ui/library_delegate.h"
#include "library/ui/quota_import_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// This is the combo's fixed first entry; search treats it as an empty search text.
const QString showAllQuotas = u"显示全部子目"_s;

// Every grid gets its own LibraryDelegate, parented to the grid; the constructor later casts
// m_items' delegate back to that type.
QTableView *makeGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setItemDelegate(new LibraryDelegate(grid));
    return grid;
}

} // namespace

Frmdek::Frmdek(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
               QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
{
    setObjectName(u"Frmdek"_s);
    setWindowTitle(u"定额库维护"_s);

    auto *bar = new QToolBar(this);
    buildToolBar(bar);

    auto *across = new QSplitter(Qt::Horizontal, this);
    across->setObjectName(u"treeSplit"_s);
    m_tree = new QTreeWidget(across);
    m_tree->setObjectName(u"desybTree"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *down = new QSplitter(Qt::Vertical, across);
    down->setObjectName(u"gridSplit"_s);
    m_quotas = makeGrid(down, u"quotaGrid"_s);
    m_quotaModel = new QuotaListModel(m_library, m_quotas);
    m_quotas->setModel(m_quotaModel);

    m_tabs = new QTabWidget(down);
    m_tabs->setObjectName(u"quotaTabs"_s);
    m_items = makeGrid(m_tabs, u"itemGrid"_s);
    m_itemModel = new QuotaItemModel(m_library, m_items);
    m_items->setModel(m_itemModel);
    // This static_cast holds only because makeGrid installed a LibraryDelegate on this grid.
    auto *itemDelegate = static_cast<LibraryDelegate *>(m_items->itemDelegate());
    // The number column shows the delegate's button; its clicks reach openPicker with the row.
    itemDelegate->setButtonColumn(ItemNumber);
    m_work = new QTextEdit(m_tabs);
    m_work->setObjectName(u"chapterNotes"_s);
    m_work->setAcceptRichText(false);
    m_notes = new QPlainTextEdit(m_tabs);
    m_notes->setObjectName(u"quotaNotes"_s);
    m_tabs->addTab(m_items, u"子目工料机"_s);
    m_tabs->addTab(m_work, u"章节说明"_s);
    m_tabs->addTab(m_notes, u"子目说明"_s);

    down->addWidget(m_quotas);
    down->addWidget(m_tabs);
    down->setStretchFactor(0, 3);
    down->setStretchFactor(1, 2);
    across->addWidget(m_tree);
    across->addWidget(down);
    across->setStretchFactor(1, 1);
    across->setSizes({260, 900});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(across);

    // Mouse presses arrive at a grid's viewport and focus arrives at the view itself, so both are
    // watched to keep m_active right; the tree is watched for Enter.
    for (QWidget *w :
         {static_cast<QWidget *>(m_quotas), m_quotas->viewport(), static_cast<QWidget *>(m_items),
          m_items->viewport(), static_cast<QWidget *>(m_tree)})
        w->installEventFilter(this);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { chooseChapter(item); });
    connect(m_tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { chapterRenamed(item); });
    connect(m_quotas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) { showQuota(now.row()); });
    // Column widths are set again after every reset of the quota model.
    connect(m_quotaModel, &QAbstractItemModel::modelReset, this, [this] { layoutGrids(); });
    // The kind spans depend on row positions, so they are rebuilt after every reset, insert or
    // layout change of the item model.
    connect(m_itemModel, &QAbstractItemModel::modelReset, this, [this] { showItems(); });
    connect(m_itemModel, &QAbstractItemModel::rowsInserted, this, [this] { showItems(); });
    connect(m_itemModel, &QAbstractItemModel::layoutChanged, this, [this] { showItems(); });
    // Messages wait until the editor has closed.
    connect(m_quotaModel, &QuotaListModel::refused, this, &Frmdek::refused, Qt::QueuedConnection);
    connect(m_itemModel, &QuotaItemModel::refused, this, &Frmdek::refused, Qt::QueuedConnection);
    connect(m_itemModel, &QuotaItemModel::notFound, this, &Frmdek::message);
    // A negative row means nothing was placed, and the current cell is left alone.
    connect(m_itemModel, &QuotaItemModel::placed, this, [this](int row) {
        if (row >= 0)
            m_items->setCurrentIndex(m_itemModel->index(row, ItemNumber));
    });
    connect(itemDelegate, &LibraryDelegate::buttonClicked, this, &Frmdek::openPicker);
    connect(m_work, &QTextEdit::textChanged, this, [this] {
        // The chapter notes are saved on every text change, but only for edits by the user and
        // only once a chapter has been chosen.
        if (!m_filling && m_chapterId > 0)
            reportFailure(m_prompt, u"章节说明"_s,
                          setWorkContents(m_library, m_chapterId, m_work->toPlainText()));
    });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        const int row = currentQuotaRow();
        if (!m_filling && row >= 0)
            m_quotaModel->setData(m_quotaModel->index(row, QuotaNotes), m_notes->toPlainText());
    });
}

Frmdek::~Frmdek() = default;

void Frmdek::buildToolBar(QWidget *host)
{
    // Only the constructor calls this, always with a QToolBar, so the cast holds.
    auto *bar = static_cast<QToolBar *>(host);
    bar->setObjectName(u"dek"_s);
    bar->setWindowTitle(u"定额库"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addTool = [&](const QString &name, const QString &caption, const QString &tip) {
        QAction *a = bar->addAction(caption);
        // The object names let tool() find an action later, as chapterRenamed does with "butedit".
        a->setObjectName(name);
        a->setToolTip(tip);
        return a;
    };
    connect(addTool(u"butdr"_s, u"导入补充定额"_s, u"导入补充定额"_s), &QAction::triggered, this,
            &Frmdek::importQuotas);
    connect(addTool(u"butdrgzb"_s, u"从工作簿导入定额…"_s, u"从工作簿导入定额"_s),
            &QAction::triggered, this, &Frmdek::importWorkbook);
    bar->addSeparator();
    connect(addTool(u"butcr"_s, u"插入"_s, u"插入"_s), &QAction::triggered, this, &Frmdek::insert);
    connect(addTool(u"butsc"_s, u"删除"_s, u"删除"_s), &QAction::triggered, this, &Frmdek::remove);
    bar->addSeparator();
    m_search = new QComboBox(bar);
    m_search->setObjectName(u"findjg"_s);
    m_search->setEditable(true);
    m_search->setMinimumWidth(200);
    m_search->addItem(showAllQuotas);
    // No entry is current, so the combo starts with empty text rather than the show-all entry.
    m_search->setCurrentIndex(-1);
    bar->addWidget(m_search);
    connect(m_search, &QComboBox::activated, this, [this] { search(m_search->currentText()); });
    connect(addTool(u"find"_s, u"查找"_s, u"查找记录或字符"_s), &QAction::triggered, this,
            [this] { search(m_search->currentText()); });
    bar->addSeparator();
    QAction *edit = addTool(u"butedit"_s, u"编辑"_s, u"编辑章节名称"_s);
    edit->setCheckable(true);
    // Checking the edit action makes the chapter names editable; chapterRenamed also refuses
    // renames while the action is unchecked.
    connect(edit, &QAction::toggled, this, [this](bool on) {
        m_tree->setEditTriggers(on ? QAbstractItemView::DoubleClicked
                                         | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    });
}

QAction *Frmdek::tool(const QString &name) const
{
    // findChild searches all descendants and returns null when no action has this name.
    return findChild<QAction *>(name);
}

bool Frmdek::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-in and mouse-press events switch the active grid.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == m_quotas || watched == m_quotas->viewport())
            m_active = ActiveGrid::Quotas;
        else if (watched == m_items || watched == m_items->viewport())
            m_active = ActiveGrid::Items;
    }
    // Enter in the tree chooses the chapter again (an open name editor takes its own keys).
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            chooseChapter(m_tree->currentItem());
    }
    // The base result is returned, so no event is consumed here and the tree still handles Enter
    // itself.
    return QWidget::eventFilter(watched, event);
}

void Frmdek::loadTree()
{
    {
        // Blocking signals keeps clear() and the new items from firing currentItemChanged and
        // itemChanged, which would call chooseChapter and chapterRenamed for each item.
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
        QList<QTreeWidgetItem *> items;
        const QList<ChapterNode> nodes = chapterTree(m_library);
        m_prompt.progress().setRange(0, int(nodes.size()));
        for (const ChapterNode &node : nodes) {
            // node.parent is an index into the items built so far, so chapterTree must list every
            // parent before its children.
            auto *item = node.parent < 0 ? new QTreeWidgetItem(m_tree)
                                         : new QTreeWidgetItem(items.at(node.parent));
            item->setText(0, node.text);
            item->setData(0, Qt::UserRole, node.id);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            items << item;
            m_prompt.progress().setValue(int(items.size()));
        }
        m_prompt.progress().setValue(0);
    }
    // This runs after the blocker's scope has closed, so choosing the first top-level item fires
    // currentItemChanged and loads its chapter.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void Frmdek::chooseChapter(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    const std::optional<Chapter> found = chapter(m_library, id);
    // For an unknown id, only m_key changes; m_chapterId and both models keep the previous
    // chapter.
    if (!found) {
        m_key = u"0"_s;
        return;
    }
    m_key = found->key;
    m_chapterId = id;
    // m_filling stops the notes' textChanged handler from writing the loaded text straight back.
    m_filling = true;
    m_work->setPlainText(found->workContents);
    m_filling = false;
    m_quotaModel->showChapter(m_key);
    goToQuota(0, QuotaNumber);
    // This call also covers a chapter with no quotas, where goToQuota does nothing and no row
    // change fires.
    showQuota(currentQuotaRow());
}

void Frmdek::chapterRenamed(QTreeWidgetItem *item)
{
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    const QString name = item->text(0).trimmed();
    // A name is accepted only while the edit action is checked and its trimmed text is not empty;
    // the untrimmed text is what gets stored.
    const bool allowed = tool(u"butedit"_s)->isChecked() && !name.isEmpty();
    if (allowed
        && reportFailure(m_prompt, u"修改章节名称"_s, renameChapter(m_library, id, item->text(0))))
        return;
    // Refused: the node shows the stored name again.
    for (const ChapterNode &node : chapterTree(m_library)) {
        if (node.id == id) {
            // The blocker keeps the restored text from firing itemChanged and calling this method
            // again.
            const QSignalBlocker blocker(m_tree);
            item->setText(0, node.text);
        }
    }
}

void Frmdek::layoutGrids()
{
    const QList<std::pair<int, int>> quotaWidths{{QuotaId, 600},       {QuotaNumber, 1000},
                                                 {QuotaName, 5000},    {QuotaUnit, 1000},
                                                 {QuotaSkilled, 1000}, {QuotaUnskilled, 1000},
                                                 {QuotaSystem, 600}};
    // Widths are given in twips and converted to pixels; the notes column is hidden because the
    // notes tab shows it.
    for (const auto &[column, twips] : quotaWidths)
        m_quotas->setColumnWidth(column, budget::twipsToPixels(twips));
    m_quotas->setColumnHidden(QuotaNotes, true);
}

void Frmdek::showItems()
{
    // Old spans are cleared first so spans left from the previous quota do not stay; each pair
    // from kindSpans gives a first row and a row count, which merge the kind column.
    m_items->clearSpans();
    for (const auto &[first, count] : m_itemModel->kindSpans())
        m_items->setSpan(first, ItemKindColumn, count, 1);
    const QList<std::pair<int, int>> widths{{ItemKindColumn, 500}, {ItemNumber, 1300},
                                            {ItemName, 4000},      {ItemUnit, 800},
                                            {ItemPrice, 1000},     {ItemQuantity, 1000},
                                            {ItemClass, 1500}};
    for (const auto &[column, twips] : widths)
        m_items->setColumnWidth(column, budget::twipsToPixels(twips));
}

int Frmdek::currentQuotaRow() const
{
    const QModelIndex at = m_quotas->currentIndex();
    // Returns -1 when no cell is current or the current row lies beyond the model, for example
    // after a reload that left fewer rows.
    return at.isValid() && at.row() < m_quotaModel->rowCount() ? at.row() : -1;
}

void Frmdek::goToQuota(int row, int column)
{
    // Out-of-range rows, including any row of an empty model, leave the selection unchanged.
    if (row < 0 || row >= m_quotaModel->rowCount())
        return;
    const QModelIndex at = m_quotaModel->index(row, column);
    m_quotas->setCurrentIndex(at);
    m_quotas->scrollTo(at);
}

void Frmdek::showQuota(int row)
{
    // m_filling stops setPlainText from saving this quota's notes back through the notes handler.
    m_filling = true;
    if (row < 0 || row >= m_quotaModel->rowCount()) {
        m_notes->clear();
        m_itemModel->showQuota(QString());
    } else {
        const QuotaRow &quota = m_quotaModel->quota(row);
        m_notes->setPlainText(quota.notes);
        // The item model is reloaded only when the quota number changes, so selecting another cell
        // of the same quota keeps the item grid as it is.
        if (quota.number != m_itemModel->quotaNumber())
            m_itemModel->showQuota(quota.number);
    }
    m_filling = false;
}

void Frmdek::addjg(int kind, const QString &old, const QString &number)
{
    const QString quota = m_itemModel->quotaNumber();
    if (quota.isEmpty() || number.isEmpty())
        return;
    QString replaced = old;
    const QModelIndex current = m_items->currentIndex();
    // When old is "1" (replace) and the current item row has a number, that number is the one
    // replaced; otherwise old is passed through unchanged.
    if (old == u"1"_s && current.isValid() && !m_itemModel->number(current.row()).isEmpty())
        replaced = m_itemModel->number(current.row());
    const ItemKind itemKind = kind == 0 ? ItemKind::Material : ItemKind::Machine;
    const Result<bool> put = library::addjg(m_library, quota, itemKind, replaced, number);
    if (!reportFailure(m_prompt, u"增加材料机械"_s, put))
        return;
    // A false result means the number is not in the material or machine library, and the user is
    // told which one.
    if (!*put) {
        Q_EMIT message(kind == 0 ? u"材料库中没有编号为[%1]的材料"_s.arg(number)
                                 : u"机械库中没有编号为[%1]的机械"_s.arg(number));
        return;
    }
    // After the reload, the added item is made current; if it is not found, the selection is left
    // alone.
    m_itemModel->reload();
    const int row = m_itemModel->rowOf(itemKind, number);
    if (row >= 0)
        m_items->setCurrentIndex(m_itemModel->index(row, ItemNumber));
}

void Frmdek::openPicker(int row)
{
    if (m_itemModel->quotaNumber().isEmpty())
        return;
    if (row >= 0 && row < m_itemModel->rowCount())
        m_items->setCurrentIndex(m_itemModel->index(row, ItemNumber));
    m_active = ActiveGrid::Items;
    // Rows whose kind is not Machine, including rows without a kind, open the picker on materials
    // (0).
    const int kind = m_itemModel->kind(row) == ItemKind::Machine ? 1 : 0;
    Frmjgk window(m_library, m_prompt, m_folder, this);
    window.dkdek(kind);
    // The picker calls back for each choice and turns the replace flag into the "1"/"0" that addjg
    // expects.
    window.setPickMode(Frmjgk::ForQuotaLibrary, [this](int k, bool replace, const QString &number) {
        addjg(k, replace ? u"1"_s : u"0"_s, number);
    });
    // m_showPicker, when set, shows the window instead of the modal exec.
    if (m_showPicker)
        m_showPicker(window);
    else
        window.exec();
}

void Frmdek::insert()
{
    // In the item grid, insert only appends an empty row and makes its number cell current.
    if (m_active == ActiveGrid::Items) {
        if (m_itemModel->quotaNumber().isEmpty())
            return;
        m_itemModel->appendEmptyRow();
        m_items->setCurrentIndex(m_itemModel->index(m_itemModel->rowCount() - 1, ItemNumber));
        return;
    }
    const Result<NewQuota> added = insertQuota(m_library, m_key);
    if (!reportFailure(m_prompt, u"插入补充定额"_s, added))
        return;
    m_quotaModel->reload();
    // If the current view, such as a search, does not contain the new quota, its chapter is shown
    // so the quota can be selected and its name edited.
    if (m_quotaModel->rowOfId(added->id) < 0)
        m_quotaModel->showChapter(m_key); // a search that does not find it: its chapter
    const int row = m_quotaModel->rowOfId(added->id);
    goToQuota(row, QuotaName);
    showQuota(row);
    if (row >= 0) {
        m_quotas->setFocus();
        m_quotas->edit(m_quotaModel->index(row, QuotaName));
    }
}

void Frmdek::remove()
{
    if (m_active == ActiveGrid::Items) {
        const QString quota = m_itemModel->quotaNumber();
        const QModelIndex current = m_items->currentIndex();
        if (quota.isEmpty() || !current.isValid() || m_itemModel->itemCount() == 0)
            return;
        // The rows of the selection, from its last row back to the current row.
        int first = current.row();
        int last = current.row();
        for (const QModelIndex &i : m_items->selectionModel()->selectedIndexes()) {
            first = std::min(first, i.row());
            last = std::max(last, i.row());
        }
        QList<std::pair<ItemKind, QString>> doomed;
        for (int r = last; r >= first; --r) {
            if (!m_itemModel->number(r).isEmpty())
                doomed.append({*m_itemModel->kind(r), m_itemModel->number(r)});
        }
        if (doomed.isEmpty())
            return;
        // The question names the current row's number, or, when that row is blank, the lowest
        // numbered row in the range, which doomed holds last.
        const QString asked = m_itemModel->number(current.row()).isEmpty()
                                  ? doomed.last().second
                                  : m_itemModel->number(current.row());
        if (!m_prompt.askYesNo(u"是否删除定额编号为["_s + quota + u"]子目中材机编号为["_s + asked
                               + u"]的材料?"_s))
            return;
        // Deletion stops at the first failure; the reload then shows what was actually removed.
        for (const auto &[kind, number] : doomed) {
            if (!reportFailure(m_prompt, u"删除材料机械"_s,
                               deleteItem(m_library, quota, kind, number)))
                break;
        }
        m_itemModel->reload();
        m_items->setCurrentIndex(
            m_itemModel->index(std::min(first, m_itemModel->rowCount() - 1), ItemNumber));
        return;
    }
    const int row = currentQuotaRow();
    if (row < 0)
        return;
    const QuotaRow quota = m_quotaModel->quota(row);
    // System quotas cannot be deleted; the user is warned instead.
    if (quota.system) {
        m_prompt.warn(systemRecordMessage());
        return;
    }
    if (!m_prompt.askYesNo(u"是否删除定额编号为["_s + quota.number + u"]子目?"_s))
        return;
    if (!reportFailure(m_prompt, u"删除子目"_s, deleteQuota(m_library, quota.id)))
        return;
    m_quotaModel->reload();
    // The same row index stays current, or the last row if the list got shorter.
    goToQuota(std::min(row, m_quotaModel->rowCount() - 1), QuotaNumber);
    showQuota(currentQuotaRow());
}

void Frmdek::search(const QString &text)
{
    // Choosing the show-all entry gives the same empty search as blank text.
    const QString t = text.trimmed() == showAllQuotas ? QString() : text.trimmed();
    const int found = m_quotaModel->showSearch(t);
    // Only a text that finds rows is added to the combo's history, and only once.
    if (found > 0 && !t.isEmpty() && m_search->findText(t) < 0)
        m_search->addItem(t);
    if (found > 0)
        goToQuota(0, QuotaNumber);
    showQuota(currentQuotaRow());
}

void Frmdek::importQuotas()
{
    const QString path = choosefile(m_prompt, QString(), u"1"_s, m_folder.path(u"定额文件"_s),
                                    u"导入补充定额"_s, u"定额库|*.qvde|"_s, u"qvde"_s);
    if (path.isEmpty())
        return;
    const Result<int> imported = importSupplementQuotas(m_library, path);
    // Input errors (not a library file) fall through to the format message at the end. Other
    // errors are reported, and the grid is reloaded because quotas committed before the failure
    // stay stored.
    if (!imported && imported.errorKind() != ErrorKind::Input) {
        reportFailure(m_prompt, u"导入补充定额"_s, imported);
        m_quotaModel->reload();
        return;
    }
    if (imported && *imported > 0) {
        m_prompt.warn(u"导入定额成功！共计导入["_s + QString::number(*imported) + u"]项子目"_s);
        m_quotaModel->reload();
        goToQuota(0, QuotaNumber);
        showQuota(currentQuotaRow());
        return;
    }
    // Also reached when nothing was imported, for example when the library already holds every
    // number in the file.
    m_prompt.warn(u"无法导入可能定额格式不对"_s);
}

void Frmdek::importWorkbook()
{
    QuotaImportDialog dialog(m_library, m_prompt, m_folder, this);
    // m_showImport, when set, shows the dialog instead of the modal exec.
    if (m_showImport)
        m_showImport(dialog);
    else
        dialog.exec();
    // Nothing is reported or reloaded unless the dialog was accepted and produced a report.
    if (dialog.result() != QDialog::Accepted || !dialog.report())
        return;
    m_prompt.inform(u"导入定额完成！\n"_s + importReportText(*dialog.report()));
    m_quotaModel->reload();
    showQuota(currentQuotaRow());
}

void Frmdek::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // closed is emitted after the base handling.
    Q_EMIT closed();
}

// The models' refused signals arrive here through queued connections, so the warning appears only
// after the editor has closed.
void Frmdek::refused(const QString &text)
{
    m_prompt.warn(text);
}

} // namespace telvanta::library
