#include "budget/ui/list_grid.h"

#include "budget/table_model.h"
#include "budget/ui/grid_delegate.h"
#include "budget/view_layout.h"
#include "store/database.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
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
        if (m_column.format.isEmpty())
            return GridDelegate::displayText(value, locale);
        return TableModel::formatted(value, m_column.format);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridDelegate::initStyleOption(option, index);
        if (m_column.align)
            option->displayAlignment = m_column.align | Qt::AlignVCenter;
    }

private:
    ListColumn m_column;
};

} // namespace

Qt::ItemFlags EditableListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && m_store && kind(index.column()) != EditorKind::ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant EditableListModel::data(const QModelIndex &index, int role) const
{
    if (role == TableModel::EditorRole)
        return int(kind(index.column()));
    if (role == TableModel::ChoicesRole)
        return choices(kind(index.column()), m_units);
    return QSqlQueryModel::data(index, role);
}

bool EditableListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_store
        || kind(index.column()) == EditorKind::ReadOnly)
        return false;
    return m_store(index.row(), index.column(), value.toString());
}

EditorKind EditableListModel::kind(int column) const
{
    return m_kind ? m_kind(column) : EditorKind::ReadOnly;
}

QTableView *makeListGrid(QWidget *parent, const QString &objectName)
{
    auto *view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(new EditableListModel(view));
    view->setItemDelegate(new GridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setResizeContentsPrecision(200);
    return view;
}

bool fillList(QSqlQueryModel *model, store::Database &db, const QString &sql,
              const QVariantList &params)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db.sql());
    if (!q.prepare(sql))
        return false;
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        return false;
    model->setQuery(std::move(q));
    while (model->canFetchMore())
        model->fetchMore();
    return true;
}

void layoutList(QTableView *view, const QList<ListColumn> &columns)
{
    for (int c = 0; c < columns.size(); ++c) {
        const ListColumn &col = columns.at(c);
        view->setColumnHidden(c, col.hidden);
        if (col.twips > 0)
            view->setColumnWidth(c, twipsToPixels(col.twips));
        if (QAbstractItemDelegate *old = view->itemDelegateForColumn(c))
            old->deleteLater();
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
        const int text = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c);
        view->setColumnWidth(c,
            std::max({ base, view->horizontalHeader()->sectionSizeHint(c),
                std::min(text, std::max(base, textLimit)) }));
    }
}

} // namespace telvanta::budget
