#pragma once

#include <QStyledItemDelegate>

namespace telvanta::library {

// The editor of the library windows' grids: a drop-down for a cell that offers a list
// (ChoicesRole), a line editor otherwise. A grid may give one column a cell button ("…"), drawn
// on the current row's cell and on its editor; a click on it is buttonClicked(row).
class LibraryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LibraryDelegate(QObject *parent = nullptr);

    // The column whose cells carry the button; -1 (the default) for none.
    void setButtonColumn(int column) { m_buttonColumn = column; }
    // Where the button of a cell is drawn.
    static QRect buttonRect(const QRect &cell);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void buttonClicked(int row);

private:
    int m_buttonColumn = -1;
};

} // namespace telvanta::library
