/*
 * A dialog showing another project file's tree beside the table-3甲 rows of a clicked node, and
 * copying the selected rows into the open document on OK. openFile fills m_nodes from
 * OtherProjectFile and shows the first single project; showNode replaces m_rows and rebuilds the
 * grid; accept maps selected grid rows back to ids through m_rows, so grid row order must stay
 * that of m_rows. The currentRow and copied callbacks, set by the owner, give the landing row and
 * announce a finished copy. accept never closes the window, so several copies can be made; done
 * closes the other file however the window ends.
 */
#include "navigation/ui/frmdrgc.h"

#include "base/prompt.h"
#include "base/rounding.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "navigation/ui/frmtree.h"
#include "store/process_state.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

Frmdrgc::Frmdrgc(budget::BudgetDocument &doc, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setObjectName(u"Frmdrgc"_s);
    setWindowTitle(u"引用其他工程文件数据"_s);
    setFont(QFont(u"宋体"_s, 9));
    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setHeaderHidden(true);
    m_grid = new QTableWidget(split);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One block at a time, as selectRows sets it.
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide(); // column 0 holds the running numbers
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700});
    // A click and activation (Enter or double-click) both load the node whose place in m_nodes is
    // held in Qt::UserRole.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showNode(item->data(0, Qt::UserRole).toInt()); });
    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { showNode(item->data(0, Qt::UserRole).toInt()); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    ok->setToolTip(u"确定"_s);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QPushButton *cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    cancel->setToolTip(u"取消"_s);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &Frmdrgc::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Frmdrgc::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(1000, 560);
}

Frmdrgc::~Frmdrgc() = default;

bool Frmdrgc::chooseFile()
{
    const QString path = choosefile(m_doc.prompt(), QString(), u"1"_s,
                                    m_doc.state().folder().projectsFolder(),
                                    u"引用通信工程文件数据"_s, u"通信工程|*.qvgc|"_s, u"qvgc"_s);
    // Opening is skipped when the file dialog gives no path.
    return !path.isEmpty() && openFile(path);
}

bool Frmdrgc::openFile(const QString &path)
{
    if (!m_other.open(path))
        return false;
    m_nodes = m_other.tree();
    const QList<QTreeWidgetItem *> items = fillTree(m_tree, m_nodes);
    // selected is -1 when the file has no single project; the rows show at once only for a level-2
    // node, otherwise the grid stays empty.
    if (m_nodes.selected >= 0) {
        m_tree->setCurrentItem(items.at(m_nodes.selected));
        if (m_nodes.nodes.at(m_nodes.selected).level() == 2)
            showNode(m_nodes.selected);
    }
    return true;
}

void Frmdrgc::showNode(int index)
{
    if (index < 0 || index >= m_nodes.nodes.size())
        return;
    const std::optional<QList<QuotaRow>> rows = m_other.rows(m_nodes.nodes.at(index).name);
    // An unknown name leaves m_rows and the grid untouched, so accept still copies from the node
    // shown before.
    if (!rows)
        return;
    m_rows = *rows;
    const QStringList &columns = quotaRowColumns();
    m_grid->clear();
    // Grid column c + 1 shows list column c after the running-number column, which is why 定额编号1
    // and id land in columns 12 and 13 and are hidden at the end.
    m_grid->setColumnCount(int(columns.size()) + 1);
    m_grid->setRowCount(int(m_rows.size()));
    m_grid->setHorizontalHeaderLabels(QStringList{QString()} + columns);
    const QColor settled(255, 255, 200);
    const QColor generated(225, 255, 255);
    for (int r = 0; r < m_rows.size(); ++r) {
        const QuotaRow &row = m_rows.at(r);
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, number);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = row.values.at(c);
            QString text = v.toString();
            // Column 3 is 数量, shown with three decimals; 6 and 7 are 结算技工 and 结算普工, with two.
            if (c == 3)
                text = telvanta::format(v.toDouble(), 3);
            else if (c == 6 || c == 7)
                text = telvanta::format(v.toDouble(), 2);
            auto *item = new QTableWidgetItem(text);
            if (c == 2)
                item->setTextAlignment(Qt::AlignCenter);
            if (c == 6 || c == 7)
                item->setBackground(settled);
            // Set after the settled colour, so a generated row's colour wins in every column.
            if (row.generated)
                item->setBackground(generated);
            m_grid->setItem(r, c + 1, item);
        }
        if (row.generated)
            number->setBackground(generated);
    }
    m_grid->setColumnWidth(0, 30);
    m_grid->setColumnWidth(1, 70);
    m_grid->setColumnWidth(2, 220);
    for (int c = 3; c <= 11; ++c)
        m_grid->resizeColumnToContents(c);
    m_grid->setColumnHidden(12, true);
    m_grid->setColumnHidden(13, true);
}

void Frmdrgc::selectRows(int first, int last)
{
    m_grid->clearSelection();
    // NoUpdate moves the current cell without touching the selection, so the range set next is the
    // only one selected.
    m_grid->setCurrentCell(first, 1, QItemSelectionModel::NoUpdate);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(std::min(first, last), 0,
                                                        std::max(first, last),
                                                        m_grid->columnCount() - 1),
                             true);
}

void Frmdrgc::accept()
{
    // The selected rows in grid order, whichever way the selection was made.
    QList<int> selected;
    for (const QTableWidgetSelectionRange &range : m_grid->selectedRanges()) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            selected << r;
    }
    // Ranges may overlap or come in any order; sorting and unique give each row once, top down,
    // and ids follow grid order.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    QList<qint64> ids;
    for (int r : std::as_const(selected)) {
        if (r < m_rows.size())
            ids << m_rows.at(r).id;
    }
    if (ids.isEmpty())
        return;
    // Without a currentRow callback row is 0, so the copies' sort values become 1, 2, and so on.
    const int row = currentRow ? currentRow() : 0;
    // copied runs only when at least one row was copied; 0 or -1 does nothing and the dialog stays
    // open either way.
    if (m_other.copyRows(m_doc, ids, row, m_doc.prompt().progress()) > 0 && copied)
        copied();
}

void Frmdrgc::done(int result)
{
    // Closed before the base class ends the dialog, on OK, Cancel and Esc alike.
    m_other.close();
    QDialog::done(result);
}

} // namespace telvanta::navigation
