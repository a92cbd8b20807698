/*
 * Builds the price-table replacement window and drives it. A MaterialWalk over the given table
 * steps through materials, and each step fills the upper grid with the price table's exact matches
 * for the material's code and name. It fills the lower grid with similar entries, looked up with
 * the exact list passed along. A double click on either grid hands the chosen entry to
 * replaceMaterial and counts it, while the free search refills only the lower grid. The price
 * table must be set through choosePriceTable or start, which enable 上一个/下一个 and take the first
 * step. On closing, done recomputes once if anything was replaced, then calls the reload callback.
 */
#include "import/ui/frmfindjg.h"

#include "base/prompt.h"
#include "budget/budget_document.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

// Both grids share this shape: six read-only columns in the order fill writes its cells, with one
// whole row selectable at a time, so a double click names exactly one entry by its row.
QTableWidget *entryGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableWidget(0, 6, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(
        {u"编码"_s, u"名称"_s, u"规格程式"_s, u"单位"_s, u"单价"_s, u"备注"_s});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(1, 180);
    grid->setColumnWidth(2, 120);
    return grid;
}

} // namespace

Frmfindjg::Frmfindjg(budget::BudgetDocument &doc, Prompt &prompt, const QString &table,
                     QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_prompt(prompt)
    , m_walk(doc, table)
{
    setObjectName(u"Frmfindjg"_s);
    setWindowTitle(u"选择价格表"_s);
    setFont(QFont(u"宋体"_s, 9));
    setModal(true);

    m_before = new QLineEdit(this);
    m_before->setObjectName(u"Text1"_s);
    m_before->setReadOnly(true);
    m_exact = entryGrid(this, u"fg1"_s);
    m_similar = entryGrid(this, u"fg2"_s);
    m_autoNext = new QCheckBox(u"双击直接替换材料并自动到下一个"_s, this);
    m_autoNext->setObjectName(u"Check1"_s);
    // Checked by default, so after each double click replaceFrom moves straight on to the next
    // material.
    m_autoNext->setChecked(true);
    m_code = new QLineEdit(this);
    m_code->setObjectName(u"txtbh"_s);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"txtmc"_s);
    m_model = new QLineEdit(this);
    m_model->setObjectName(u"txtgg"_s);
    auto *find = new QPushButton(u"查询(&F)"_s, this);
    find->setObjectName(u"cmdfind"_s);
    m_previous = new QPushButton(u"上一个"_s, this);
    m_previous->setObjectName(u"cmdprev"_s);
    m_next = new QPushButton(u"下一个"_s, this);
    m_next->setObjectName(u"cmdnext"_s);
    // The walk buttons stay off until start has stored a price table, so no step can look up
    // matches before one is set.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);

    auto *query = new QGroupBox(u"查询"_s, this);
    auto *q = new QHBoxLayout(query);
    q->addWidget(new QLabel(u"编码:"_s, query));
    q->addWidget(m_code);
    q->addWidget(new QLabel(u"名称:"_s, query));
    q->addWidget(m_name);
    q->addWidget(new QLabel(u"规格:"_s, query));
    q->addWidget(m_model);
    q->addWidget(find);

    auto *current = new QHBoxLayout;
    current->addWidget(new QLabel(u"替换前材料:"_s, this));
    current->addWidget(m_before, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_autoNext);
    buttons->addStretch(1);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(current);
    layout->addWidget(new QLabel(u"(完全匹配材料):"_s, this));
    layout->addWidget(m_exact, 1);
    layout->addWidget(new QLabel(u"(模糊匹配材料):"_s, this));
    layout->addWidget(m_similar, 2);
    layout->addWidget(query);
    layout->addLayout(buttons);
    resize(760, 560);

    connect(m_next, &QPushButton::clicked, this, &Frmfindjg::nextMaterial);
    connect(m_previous, &QPushButton::clicked, this, &Frmfindjg::previousMaterial);
    connect(find, &QPushButton::clicked, this, &Frmfindjg::search);
    // Enter in any of the three query boxes runs the same search as the button.
    for (QLineEdit *box : {m_code, m_name, m_model})
        connect(box, &QLineEdit::returnPressed, this, &Frmfindjg::search);
    // The column of the double click is ignored: the row alone picks the entry from the list that
    // filled that grid.
    connect(m_exact, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { replaceFrom(true, row); });
    connect(m_similar, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { replaceFrom(false, row); });
}

bool Frmfindjg::choosePriceTable()
{
    FileDialogRequest request;
    request.mode = u"1"_s;
    request.folder = QDir::currentPath();
    request.title = u"打开价格表"_s;
    request.filter = u"价格表|*.mdb;*.xlsx;*.xls|"_s;
    const QString path = m_prompt.chooseFile(request);
    // An empty path means the file dialog was cancelled; nothing is read and the walk does not
    // start.
    if (path.isEmpty())
        return false;
    Result<PriceTable> prices = PriceTable::open(path);
    // A table that fails to open is reported through the prompt and leaves m_prices and the walk
    // as they were.
    if (!prices) {
        m_prompt.warn(prices.error());
        return false;
    }
    start(std::move(prices.value()));
    return true;
}

void Frmfindjg::start(PriceTable prices)
{
    // The prices are stored before the buttons are enabled and the first step is taken, so the
    // first material is matched against this table.
    m_prices = std::move(prices);
    m_previous->setEnabled(true);
    m_next->setEnabled(true);
    nextMaterial();
}

void Frmfindjg::nextMaterial()
{
    step(m_walk.next());
}

void Frmfindjg::previousMaterial()
{
    step(m_walk.previous());
}

void Frmfindjg::step(MaterialWalk::Step result)
{
    // Only Moved reaches the grids. NoPrevious and Ended tell the person and keep the current
    // material and grids, and NoMaterial returns without a word.
    switch (result) {
    case MaterialWalk::Step::NoPrevious:
        m_prompt.inform(MaterialWalk::noPreviousMessage());
        return;
    case MaterialWalk::Step::Ended:
        m_prompt.inform(MaterialWalk::endedMessage());
        return;
    case MaterialWalk::Step::NoMaterial:
        return;
    case MaterialWalk::Step::Moved:
        break;
    }
    const WalkMaterial &m = m_walk.material();
    m_before->setText(m.text());
    // The exact list is kept before the similar lookup because similar and the later free search
    // both receive it, and replaceFrom picks rows from these stored lists rather than from the
    // grid cells.
    m_exactEntries = m_prices.exact(m.code, m.name);
    fill(m_exact, m_exactEntries);
    m_similarEntries = m_prices.similar(m.name, m_exactEntries);
    fill(m_similar, m_similarEntries);
}

void Frmfindjg::search()
{
    // Uses the exact list of the last step; the upper grid is left unchanged.
    m_similarEntries = m_prices.search(m_code->text(), m_name->text(), m_model->text(),
                                       m_exactEntries);
    fill(m_similar, m_similarEntries);
}

void Frmfindjg::fill(QTableWidget *grid, const QList<PriceEntry> &entries)
{
    // setRowCount first trims or grows the grid to the list, so rows of a longer earlier list do
    // not remain, and every cell then gets a new item.
    grid->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const PriceEntry &e = entries.at(r);
        // Only the shown price is trimmed; the entry later handed to replaceMaterial keeps its
        // text as stored in the list.
        const QStringList cells{e.bh, e.mc, e.xhgg, e.dw, e.dj.trimmed(), e.note};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

void Frmfindjg::replaceFrom(bool exactGrid, int row)
{
    const QList<PriceEntry> &entries = exactGrid ? m_exactEntries : m_similarEntries;
    // A row out of range or no current material skips the write, but the auto-next step below
    // still runs.
    if (row >= 0 && row < entries.size() && m_walk.hasMaterial()) {
        const Result<void> done = replaceMaterial(m_doc, m_walk.material().code, entries.at(row));
        // A failed replacement is reported and ends here. It is not counted and the walk does not
        // advance, so the same material stays shown.
        if (!reportFailure(m_prompt, u"替换材料"_s, done))
            return;
        ++m_count;
    }
    if (m_autoNext->isChecked())
        nextMaterial();
}

void Frmfindjg::done(int result)
{
    // m_finished makes the recompute happen once even if done is reached again.
    if (!m_finished) {
        m_finished = true;
        // With no replacements nothing is recomputed, no message is shown and reload is not
        // called. Otherwise reload runs even when finishing failed, after that failure was
        // reported.
        if (m_count > 0) {
            if (reportFailure(m_prompt, u"计算表四"_s, finishReplacement(m_doc, m_count)))
                m_prompt.inform(replacedMessage(m_count));
            if (m_reload)
                m_reload();
        }
    }
    QDialog::done(result);
}

} // namespace telvanta::imports
