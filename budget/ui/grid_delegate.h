#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace telvanta::budget {

// The editor of a cell that offers a list: a drop-down (which also takes typed text when the
// index's EditorRole is a unit list); nullptr for other cells, which get the plain line editor.
QWidget *createListEditor(QWidget *parent, const QModelIndex &index);
// The text of a list editor or of a line editor.
QString editorText(QWidget *editor);
// Puts a cell's text into a list editor; false for other editors.
bool setListEditorText(QWidget *editor, const QString &text);

// Draws what the table model marks beyond text: the bookmark picture in column 0, and in an
// outline view the indentation of a row's name by its level with the box that collapses or
// expands the rows under it. Edits cells with the editor their column asks for (text, number or
// a drop-down list) and reports Enter pressed in an editor after its text was stored.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The indentation of one outline level, in pixels; the outline box takes one step too.
    static constexpr int indentStep = 14;
    // Where the name of an outline row of `level` begins, from the cell's left edge.
    static int outlineIndent(int level) { return (std::max(0, level - 1) + 1) * indentStep; }
    // The collapse box of an outline row in its cell.
    static QRect outlineBox(const QRect &cell, int level);

    // The column whose text is indented by the outline level; -1 for none.
    void setOutlineTextColumn(int column) { m_outlineText = column; }
    int outlineTextColumn() const { return m_outlineText; }
    // Whether a row has rows under it, and whether they are collapsed.
    void setOutlineState(std::function<bool(int)> hasChildren, std::function<bool(int)> collapsed)
    {
        m_hasChildren = std::move(hasChildren);
        m_collapsed = std::move(collapsed);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Called after Enter was pressed in the editor of cell (row, column) and the edit ended.
    void setEnterHandler(std::function<void(int row, int column)> handler)
    {
        m_enter = std::move(handler);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(int, int)> m_enter;
    int m_outlineText = -1;
    std::function<bool(int)> m_hasChildren;
    std::function<bool(int)> m_collapsed;
};

} // namespace telvanta::budget
