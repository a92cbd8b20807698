/*
 * Implements the grid cell delegate. Painting adds the outline indentation, bold top levels, the
 * collapse box and the bookmark flag over the default cell text. Editing picks a drop-down or a
 * line editor and moves text both ways between that editor and the model's EditRole. createEditor
 * tags each editor with its cell as a persistent index, and eventFilter reads that index back when
 * Enter is pressed, then commits, closes the editor and calls the Enter handler. The outline
 * callbacks and the Enter handler are set from outside; any of them may be unset, and each use
 * checks for that.
 */
#include "budget/ui/grid_delegate.h"

#include "budget/table_model.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>

namespace telvanta::budget {

namespace {

// The bookmark picture: a small blue flag at the left of the cell.
void drawBookmark(QPainter *painter, const QRect &cell)
{
    // The painter is saved and restored so the antialiasing, pen and fill set here do not carry
    // over into the rest of the cell's painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Flag height is capped at 12 and shrinks in short rows: a cell 20 high gives 12 and one 14
    // high gives 10. The pole's top sits half that height above the cell's vertical centre, 4
    // pixels in from the left.
    const int h = std::min(cell.height() - 4, 12);
    const QPoint top(cell.left() + 4, cell.center().y() - h / 2);
    painter->setPen(QPen(QColor(0, 0, 128), 1));
    painter->drawLine(top, top + QPoint(0, h));
    // The flag is a triangle from the pole's top, out 8 pixels at a quarter of the height and back
    // to the pole at half the height, so it hangs from the upper half of the pole.
    QPainterPath flag;
    flag.moveTo(top);
    flag.lineTo(top + QPoint(8, h / 4));
    flag.lineTo(top + QPoint(0, h / 2));
    flag.closeSubpath();
    painter->fillPath(flag, QColor(30, 80, 220));
    painter->restore();
}

// The outline box: a square with a minus (expanded) or a plus (collapsed).
void drawOutlineBox(QPainter *painter, const QRect &box, bool collapsed)
{
    painter->save();
    painter->setPen(QPen(QColor(96, 96, 96), 1));
    painter->setBrush(Qt::white);
    // The rect is shrunk by one pixel on the right and bottom so the 1-pixel outline stays inside
    // the 9-by-9 box.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    const QPoint c = box.center();
    // The 5-pixel horizontal bar is always drawn; the vertical bar added when collapsed turns the
    // minus into a plus.
    painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
    if (collapsed)
        painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
    painter->restore();
}

} // namespace

QWidget *createListEditor(QWidget *parent, const QModelIndex &index)
{
    const QStringList choices = index.data(TableModel::ChoicesRole).toStringList();
    const auto kind = EditorKind(index.data(TableModel::EditorRole).toInt());
    // A cell without choices gets no drop-down. The unit list is the exception: it still gets an
    // editable box so a unit can be typed.
    if (choices.isEmpty() && kind != EditorKind::UnitList)
        return nullptr;
    auto *combo = new QComboBox(parent);
    combo->setFrame(false);
    // The unit list also takes a unit of the user's own.
    combo->setEditable(kind == EditorKind::UnitList);
    // NoInsert keeps typed text out of the item list; the text only becomes the current text that
    // editorText reads.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(choices);
    return combo;
}

QString editorText(QWidget *editor)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    // Any other kind of widget gives an empty string.
    return {};
}

bool setListEditorText(QWidget *editor, const QString &text)
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return false;
    // findText matches the whole text. When no item matches, an editable box shows the text as
    // typed, while a fixed list keeps the item it already had; the call returns true either way.
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
    else if (combo->isEditable())
        combo->setEditText(text);
    return true;
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    Q_UNUSED(option)
    // Numbers are typed as text too: 数量 takes an expression, and every value is checked when
    // it is stored.
    QWidget *editor = createListEditor(parent, index);
    if (!editor) {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    // The persistent index follows its cell when rows are inserted or removed while the editor is
    // open. eventFilter reads it back to know which cell Enter was pressed in.
    editor->setProperty("gridCell", QVariant::fromValue(QPersistentModelIndex(index)));
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The stored value as text, a number in full (not as the display pattern rounds it).
    const QVariant v = index.data(Qt::EditRole);
    // A double keeps up to 15 significant digits, so 1234.56789 appears as 1234.56789 even where
    // the display pattern would round it.
    const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                         : v.toString();
    if (setListEditorText(editor, text))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    // Both editor kinds store their text as a string through editorText, so the model receives
    // text, not a converted number.
    if (qobject_cast<QComboBox *>(editor) || qobject_cast<QLineEdit *>(editor))
        model->setData(index, editorText(editor), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is handled here only when a handler is set; otherwise the key goes on to the base
    // class.
    if (event->type() == QEvent::KeyPress && m_enter) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *editor = qobject_cast<QWidget *>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editor) {
            const auto cell = editor->property("gridCell").value<QPersistentModelIndex>();
            // Row and column are read before the signals, because closing the editor ends its use.
            // An index whose cell is gone gives row -1, and the handler is then skipped.
            const int row = cell.row();
            const int column = cell.column();
            // The edit ends first (its text stored), then the Enter rule runs.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (row >= 0)
                m_enter(row, column);
            // Returning true consumes the key, so the base class does not act on the same Enter a
            // second time.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QRect GridDelegate::outlineBox(const QRect &cell, int level)
{
    const int size = 9;
    // The box sits 2 pixels inside the indentation of its level. For level 3 in a cell whose left
    // edge is 100, left is 100 + 2×14 + 2 = 130, giving a 9-pixel square centred vertically.
    // outlineIndent(3) puts the text at 142, past the box's right edge at 139. Levels 0 and 1 both
    // use the first step.
    const int left = cell.left() + std::max(0, level - 1) * indentStep + 2;
    return {left, cell.center().y() - size / 2, size, size};
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    if (index.column() == m_outlineText) {
        const int level = index.data(TableModel::OutlineLevelRole).toInt();
        const QVariant background = index.data(Qt::BackgroundRole);
        // The background is filled across the full cell first, because the default painting below
        // covers only the indented rect and would leave the indentation unpainted.
        if (background.isValid())
            painter->fillRect(option.rect, background.value<QColor>());
        opt.rect.adjust(outlineIndent(level), 0, 0, 0);
        // Levels 0 and 1 are both drawn bold.
        if (level <= 1)
            opt.font.setBold(true);
    }
    QStyledItemDelegate::paint(painter, opt, index);
    // The box is drawn after the text so it lies on top. It uses the unindented option.rect, which
    // places it in the indentation left free above.
    if (index.column() == m_outlineText && m_hasChildren && m_hasChildren(index.row())) {
        const int level = index.data(TableModel::OutlineLevelRole).toInt();
        drawOutlineBox(painter, outlineBox(option.rect, level),
                       m_collapsed && m_collapsed(index.row()));
    }
    if (index.data(TableModel::BookmarkRole).toBool())
        drawBookmark(painter, option.rect);
}

} // namespace telvanta::budget
