/*
 * Builds the read-only record lists of the library bar and lays out their columns. makeListGrid
 * sets up a row-selecting table view over a ListModel, and fillList loads rows into that model.
 * layoutList then applies each column's visibility, width, alignment and display pattern, and
 * gives a ListColumnDelegate to each column that asks for alignment or a pattern. Finally it
 * widens columns to fit their header and contents.
 */
#include "budget/ui/list_grid.h"

#include "budget/table_model.h"
#include "budget/ui/grid_delegate.h"
#include "budget/view_layout.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace telvanta::budget {

namespace {

// Shows a list column with its pattern and alignment.
class ListColumnDelegate : public GridDelegate
{
public:
    ListColumnDelegate(const ListColumn &column, QObject *parent)
        : GridDelegate(parent)
        , m_column(column)
    {
    }
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // An empty pattern leaves the text to the base delegate; any other pattern, such as
        // "0.00", sends the value through the table model's formatter.
        if (m_column.format.isEmpty())
            return GridDelegate::displayText(value, locale);
        return TableModel::formatted(value, m_column.format);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridDelegate::initStyleOption(option, index);
        // Only the horizontal part comes from the column; vertical centring is always added, so
        // right alignment becomes right and vertically centred.
        if (m_column.align)
            option->displayAlignment = m_column.align | Qt::AlignVCenter;
    }

private:
    ListColumn m_column;
};

} // namespace

QTableView *makeListGrid(QWidget *parent, const QString &objectName)
{
    auto *view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(new ListModel(view));
    view->setItemDelegate(new GridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers are set, so double-clicking a cell opens no editor.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row gets the same fixed height, the font's line height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Sizing to contents looks at no more than 200 rows, which bounds the cost of layoutList's
    // width pass on long lists.
    view->horizontalHeader()->setResizeContentsPrecision(200);
    return view;
}

ListModel *listModel(QTableView *view)
{
    // This assumes the view's model is still the ListModel that makeListGrid installed. A view
    // whose model was replaced by a proxy must keep its own pointer to the ListModel.
    return static_cast<ListModel *>(view->model());
}

bool fillList(ListModel *model, const Result<ListRows> &rows)
{
    // On a failed read the model is left untouched, so the list keeps its earlier rows.
    if (!rows)
        return false;
    model->setRows(*rows);
    return true;
}

void layoutList(QTableView *view, const QList<ListColumn> &columns)
{
    for (int c = 0; c < columns.size(); ++c) {
        const ListColumn &col = columns.at(c);
        view->setColumnHidden(c, col.hidden);
        // A width of -1 or 0 leaves the current width as the starting point for the widening pass
        // below.
        if (col.twips > 0)
            view->setColumnWidth(c, twipsToPixels(col.twips));
        // Each layout replaces the column's delegate; deleteLater frees the old one, which would
        // otherwise stay parented to the view.
        if (QAbstractItemDelegate *old = view->itemDelegateForColumn(c))
            old->deleteLater();
        // Columns with neither alignment nor pattern fall back to the view's GridDelegate.
        view->setItemDelegateForColumn(c, col.align || !col.format.isEmpty()
                                              ? new ListColumnDelegate(col, view)
                                              : nullptr);
    }
    // Widened to the caption and the typical values (the first rows), a text up to 420 pixels.
    constexpr int textLimit = 420;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).hidden)
            continue;
        const int base = view->columnWidth(c);
        // The cast reaches the public QAbstractItemView::sizeHintForColumn, which QTableView
        // declares protected; the call still dispatches to the table's override.
        const int text = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c);
        // The width is the largest of the set width, the header's hint and the content hint capped
        // at max(base, 420). With base 100 and contents 600 the column gets 420; with base 500 it
        // gets 500.
        view->setColumnWidth(c, std::max({base, view->horizontalHeader()->sectionSizeHint(c),
                                          std::min(text, std::max(base, textLimit))}));
    }
}

} // namespace telvanta::budget
