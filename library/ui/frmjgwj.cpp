/*
 * Shows a window for editing one price file against the library. The left grid lists materials
 * with the file's market prices, and the right grid lists the file's notes for the current
 * material's code. loadjgwj opens a PriceFile; until it succeeds, each action that checks m_file
 * does nothing. Grid moves, model resets and accepted price changes all rebuild the notes grid
 * through showNotes, while edits to notes, the 编制依据 line and copies are written to the file at
 * once. Import is enabled only once an Importer is set.
 */
#include "library/ui/frmjgwj.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "budget/view_layout.h"
#include "library/price_file.h"
#include "library/price_list_model.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

const QString priceFilter = u"价格文件|*.qvjg|"_s;

// The columns of the right grid: cjid (hidden), 材料编号, 市场单价, 备注.
enum NoteColumn { NoteCode, NoteNumber, NotePrice, NoteText };

// The 'g' format with 15 significant digits writes 12.5 as "12.5" with no trailing zeros;
// noteEdited uses the same form for prices it copies.
QString noteCell(double price)
{
    return QString::number(price, 'g', 15);
}

} // namespace

Frmjgwj::Frmjgwj(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
                 QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
{
    setObjectName(u"Frmjgwj"_s);
    setWindowTitle(u"价格文件"_s);
    setFont(QFont(u"宋体"_s, 9));
    resize(1100, 640);

    auto *bar = new QToolBar(this);
    bar->setObjectName(u"jgwj"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addTool = [&](const QString &name, const QString &caption) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(name);
        a->setToolTip(caption);
        return a;
    };
    connect(addTool(u"butopen"_s, u"打开"_s), &QAction::triggered, this, &Frmjgwj::openFile);
    QAction *all = addTool(u"butall"_s, u"显示所有价格"_s);
    all->setCheckable(true);
    // The tool starts checked, so the grid lists every material until it is toggled.
    all->setChecked(true);
    connect(all, &QAction::triggered, this, &Frmjgwj::toggleAll);
    bar->addSeparator();
    connect(addTool(u"butcr"_s, u"插入"_s), &QAction::triggered, this, &Frmjgwj::addNote);
    connect(addTool(u"butsc"_s, u"删除"_s), &QAction::triggered, this, &Frmjgwj::removeNote);
    bar->addSeparator();
    m_search = new QComboBox(bar);
    m_search->setObjectName(u"findjg"_s);
    m_search->setEditable(true);
    m_search->setMinimumWidth(160);
    bar->addWidget(m_search);
    connect(addTool(u"find"_s, u"查找"_s), &QAction::triggered, this,
            [this] { find(m_search->currentText()); });
    bar->addSeparator();
    connect(addTool(u"butdc"_s, u"另存为价格文件"_s), &QAction::triggered, this, &Frmjgwj::saveCopy);
    connect(addTool(u"butdr"_s, u"导入Excel价格文件"_s), &QAction::triggered, this,
            &Frmjgwj::importPrices);
    // Import stays off until setImporter supplies a function.
    tool(u"butdr"_s)->setEnabled(false);

    auto *basisRow = new QHBoxLayout;
    basisRow->setContentsMargins(6, 4, 6, 4);
    auto *basisLabel = new QLabel(u"编制依据:"_s, this);
    m_basis = new QLineEdit(this);
    m_basis->setObjectName(u"yj"_s);
    basisLabel->setBuddy(m_basis);
    basisRow->addWidget(basisLabel);
    basisRow->addWidget(m_basis, 1);
    // editingFinished fires on Enter or on losing focus; storeBasis writes only when the text was
    // changed.
    connect(m_basis, &QLineEdit::editingFinished, this, &Frmjgwj::storeBasis);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_grid = new QTableView(split);
    m_grid->setObjectName(u"jgGrid"_s);
    m_model = new PriceListModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // These are six widths in twips for the first six columns; any further columns keep the
    // default width.
    const QList<int> widths{1200, 3000, 2000, 800, 1100, 1100};
    for (int c = 0; c < widths.size(); ++c)
        m_grid->setColumnWidth(c, budget::twipsToPixels(widths.at(c)));

    // The hidden column 0 holds the note's code, with its rowid in UserRole; noteEdited and
    // removeNote read the rowid from there.
    m_notes = new QTableWidget(0, 4, split);
    m_notes->setObjectName(u"jgsyGrid"_s);
    m_notes->setHorizontalHeaderLabels({u"cjid"_s, u"材料编号"_s, u"市场单价"_s, u"备注"_s});
    m_notes->setColumnHidden(NoteCode, true);
    m_notes->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_notes->setColumnWidth(NoteNumber, budget::twipsToPixels(1200));
    m_notes->setColumnWidth(NotePrice, budget::twipsToPixels(1200));
    m_notes->setColumnWidth(NoteText, budget::twipsToPixels(2000));
    m_notes->verticalHeader()->setDefaultSectionSize(22);
    split->addWidget(m_grid);
    split->addWidget(m_notes);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(basisRow);
    layout->addWidget(split, 1);

    // The notes follow the grid's current row, and the connections below also refresh them on a
    // fresh load or an accepted price change.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showNotes(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showNotes(); });
    // The message waits until the editor has closed; the grid shows the price it kept.
    connect(
        m_model, &PriceListModel::refused, this,
        [this](const QString &text) { m_prompt.warn(text); }, Qt::QueuedConnection);
    connect(m_model, &PriceListModel::priceChanged, this, [this] { showNotes(); });
    // Only user edits arrive here, because showNotes blocks m_notes signals while it fills the
    // grid.
    connect(m_notes, &QTableWidget::cellChanged, this, &Frmjgwj::noteEdited);
}

Frmjgwj::~Frmjgwj() = default;

QAction *Frmjgwj::tool(const QString &name) const
{
    return findChild<QAction *>(name);
}

QString Frmjgwj::path() const
{
    return m_file ? m_file->path() : QString();
}

void Frmjgwj::setImporter(Importer importer)
{
    m_importer = std::move(importer);
    // An empty function disables the tool again.
    tool(u"butdr"_s)->setEnabled(bool(m_importer));
}

bool Frmjgwj::showsAll() const
{
    return tool(u"butall"_s)->isChecked();
}

bool Frmjgwj::loadjgwj(const QString &file, bool all)
{
    // The library file must exist before any price file opens; when it is missing, the window
    // keeps its previous file.
    if (!QFileInfo::exists(m_folder.libraryPath())) {
        m_prompt.inform(u"没有找到定额库,请先安装定额库"_s);
        return false;
    }
    Result<std::unique_ptr<PriceFile>> opened = PriceFile::open(file);
    if (!reportFailure(m_prompt, u"打开价格文件"_s, opened))
        return false;
    // The model was loaded from the previous file's pointer, so it is cleared before m_file is
    // replaced.
    m_model->clear();
    m_file = std::move(opened.value());
    {
        const QSignalBlocker blocker(m_basis);
        m_basis->setText(m_file->basis());
    }
    // The check mark is set to match `all`, so toggleAll and openFile later read the same state.
    tool(u"butall"_s)->setChecked(all);
    showprices(all);
    setWindowTitle(u"价格文件-"_s + m_file->path());
    return true;
}

void Frmjgwj::showprices(bool all)
{
    // A failed load is reported, but the count message still goes out with whatever rows the model
    // holds.
    const Result<void> filled = m_model->load(m_file.get(), m_library, all);
    reportFailure(m_prompt, u"显示价格"_s, filled);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, PriceListModel::MarketPrice));
    Q_EMIT message(u"共"_s + QString::number(m_model->rowCount()) + u"项材料"_s);
}

void Frmjgwj::toggleAll()
{
    // The tool's check mark says what the grid lists: checked, every material.
    showprices(showsAll());
}

void Frmjgwj::openFile()
{
    const QString file = choosefile(m_prompt, QString(), u"1"_s, m_folder.path(u"价格文件"_s),
                                    u"打开价格文件"_s, priceFilter, u"qvjg"_s);
    if (!file.isEmpty())
        loadjgwj(file, showsAll());
}

QString Frmjgwj::currentCode() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return {};
    return m_model->priceRow(current.row()).code;
}

void Frmjgwj::showNotes()
{
    const QSignalBlocker blocker(m_notes);
    m_notes->setRowCount(0);
    const QString code = currentCode();
    // The notes stay empty when there is no file or no current material.
    if (!m_file || code.isEmpty())
        return;
    const QList<PriceNote> notes = m_file->notes(code);
    m_notes->setRowCount(int(notes.size()));
    for (int r = 0; r < notes.size(); ++r) {
        const PriceNote &note = notes.at(r);
        auto *codeItem = new QTableWidgetItem(note.code);
        codeItem->setData(Qt::UserRole, note.rowid);
        m_notes->setItem(r, NoteCode, codeItem);
        m_notes->setItem(r, NoteNumber, new QTableWidgetItem(note.number));
        auto *price = new QTableWidgetItem(noteCell(note.price));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_notes->setItem(r, NotePrice, price);
        m_notes->setItem(r, NoteText, new QTableWidgetItem(note.note));
    }
}

void Frmjgwj::noteEdited(int row, int column)
{
    if (!m_file || row < 0 || row >= m_notes->rowCount())
        return;
    const auto cell = [this, row](int c) {
        const QTableWidgetItem *item = m_notes->item(row, c);
        return item ? item->text() : QString();
    };
    const qint64 rowid = m_notes->item(row, NoteCode)->data(Qt::UserRole).toLongLong();
    QString price = cell(NotePrice);
    QString note = cell(NoteText);
    // A number typed into 材料编号 takes that material's market price and its name as the note.
    if (column == NoteNumber) {
        // If the grid holds the typed number, that row's market price and name replace what the
        // cells show; an unknown number keeps the typed price and note.
        const int found = m_model->rowOfCode(cell(NoteNumber));
        if (found >= 0) {
            price = noteCell(m_model->priceRow(found).marketPrice);
            note = m_model->priceRow(found).name;
        }
    }
    // All three fields are written whichever cell changed. The rebuild after this is queued so
    // that the handler returns before the edited row is deleted and made again.
    const Result<void> stored = m_file->setNote(rowid, cell(NoteNumber), price, note);
    if (!stored)
        m_prompt.warn(stored.error());
    // The grid shows what the file holds.
    QMetaObject::invokeMethod(
        this, [this] { showNotes(); }, Qt::QueuedConnection);
}

void Frmjgwj::addNote()
{
    const QString code = currentCode();
    if (!m_file || code.isEmpty())
        return;
    // The new note is tied to the current material's code, and the grid is rebuilt to show it.
    const Result<qint64> added = m_file->addNote(code);
    if (reportFailure(m_prompt, u"插入"_s, added))
        showNotes();
}

void Frmjgwj::removeNote()
{
    const int row = m_notes->currentRow();
    // This needs a current notes row with its hidden code item, because that item's UserRole holds
    // the rowid to delete.
    if (!m_file || row < 0 || !m_notes->item(row, NoteCode))
        return;
    const Result<void> removed = m_file->removeNote(
        m_notes->item(row, NoteCode)->data(Qt::UserRole).toLongLong());
    if (reportFailure(m_prompt, u"删除"_s, removed))
        showNotes();
}

void Frmjgwj::find(const QString &text)
{
    // The search starts from the grid's current row, which is -1 when there is none; a negative
    // result means not found.
    const int found = m_model->findFrom(m_grid->currentIndex().row(), text.trimmed());
    if (found < 0) {
        Q_EMIT message(u"没有找到 "_s + text);
        return;
    }
    // Only texts that were found join the history, stored untrimmed.
    if (m_search->findText(text) < 0)
        m_search->addItem(text);
    const QModelIndex index = m_model->index(found, PriceListModel::MarketPrice);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // An editor opens on the found row's market price so a new value can be typed at once.
    m_grid->edit(index);
}

void Frmjgwj::saveCopy()
{
    if (!m_file)
        return;
    const QString target = choosefile(m_prompt, QString(), u"2"_s, m_folder.path(u"价格文件"_s),
                                      u"另存为价格文件"_s, priceFilter, u"qvjg"_s);
    if (target.isEmpty())
        return;
    // kept is a count that, on success, goes into the status message.
    const Result<int> kept = m_file->saveDifferingCopy(m_library, target);
    if (reportFailure(m_prompt, u"另存为价格文件"_s, kept))
        Q_EMIT message(u"已另存为价格文件 "_s + target + u"，保留["_s
                       + QString::number(kept.value()) + u"]项价格"_s);
}

void Frmjgwj::importPrices()
{
    if (!m_file || !m_importer)
        return;
    // After the importer has written into the file, the grid reloads and keeps the 显示所有价格 state.
    m_importer(*m_file, this);
    showprices(showsAll());
}

void Frmjgwj::storeBasis()
{
    // isModified is false after setText or after a previous store, so an unchanged box writes
    // nothing. Clearing the flag before writing keeps a second editingFinished from storing again.
    if (!m_file || !m_basis->isModified())
        return;
    m_basis->setModified(false);
    reportFailure(m_prompt, u"编制依据"_s, m_file->setBasis(m_basis->text()));
}

} // namespace telvanta::library
