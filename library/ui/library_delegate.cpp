/*
 * Grid cells edited through this delegate get a non-editable drop-down when the model supplies a
 * choice list under ChoicesRole, and the default editor otherwise. One column, set by
 * setButtonColumn, also carries a pick button. paint draws it on the current row, and editorEvent
 * turns a left click inside it into buttonClicked(row). While such a cell is being edited,
 * createEditor puts the same button on the line editor as an action.
 */
#include "library/ui/library_delegate.h"

#include "library/quota_models.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace telvanta::library {

using namespace Qt::StringLiterals;

LibraryDelegate::LibraryDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect LibraryDelegate::buttonRect(const QRect &cell)
{
    // The button is a square of at most 18 pixels, flush with the cell's right edge and centred
    // vertically: a cell from x 0 to 99 with top 10 and height 24 gives the rect (82, 13, 18, 18).
    const int side = std::min(cell.height(), 18);
    return QRect(cell.right() - side + 1, cell.top() + (cell.height() - side) / 2, side, side);
}

QWidget *LibraryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QStringList choices = index.data(ChoicesRole).toStringList();
    // An empty or absent choice list falls through to the base class's editor.
    if (!choices.isEmpty()) {
        auto *box = new QComboBox(parent);
        box->setEditable(false);
        box->addItems(choices);
        return box;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only a line editor in the button column gets the pick action; any other editor is returned
    // as the base class made it.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() == m_buttonColumn) {
        QAction *pick = line->addAction(QApplication::style()->standardIcon(
                                            QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
        pick->setObjectName(u"pickButton"_s);
        pick->setToolTip(u"从价格库选择"_s);
        const int row = index.row();
        // The signal is emitted from a const method, so the delegate is cast to non-const; the row
        // is captured as a plain number for the queued call.
        auto *self = const_cast<LibraryDelegate *>(this);
        connect(pick, &QAction::triggered, self, [self, row] {
            // The editor closes first; the button's work may open a modal window.
            QMetaObject::invokeMethod(
                self, [self, row] { Q_EMIT self->buttonClicked(row); }, Qt::QueuedConnection);
        });
    }
    return editor;
}

void LibraryDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // A stored text that is not among the choices (findText gives -1) selects the first choice
        // instead of leaving the box blank.
        box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::EditRole).toString())));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LibraryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                   const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // The chosen text, not its position, is written back, matching the lookup by text in
        // setEditorData.
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void LibraryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The button is drawn only on the view's current row, so each view shows it on at most one
    // cell; painting for a widget that is not an item view never draws it.
    if (index.column() != m_buttonColumn || !view || view->currentIndex().row() != index.row())
        return;
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = u"…"_s;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

bool LibraryDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.column() == m_buttonColumn && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the button rect counts; returning true keeps the base
        // class from handling that release.
        if (mouse->button() == Qt::LeftButton
            && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT buttonClicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace telvanta::library
