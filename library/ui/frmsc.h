#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::library {

class HandbookModel;

// Frmsc: the budget handbook ("预算手册速查"), a window of its own owned by the main window. The
// topic tree (yssc) on the left; on the right the page grid (50 × 10 cells, the first row and
// column fixed) under a search box ("按列查找数据") with "全字匹配" and "区分大小写". Switching
// topics saves an edited page without asking; closing asks. Closing hides the window, which
// keeps its page and edits, until the main window closes.
class Frmsc : public QWidget
{
    Q_OBJECT

public:
    Frmsc(store::Database &library, Prompt &prompt, QWidget *parent = nullptr);
    ~Frmsc() override;

    // DBOpen: fills the topic tree (also when the window loads).
    void DBOpen();
    // A click on a topic: the page shown before is saved when it was edited, then the topic's
    // page is shown.
    void showTopic(const QString &name);
    QString pageShown() const;
    // The page shown is stored (its cells and column widths) and unchanged again.
    void savePage();
    // Enter in the search box: down the current column from the row below the current one.
    void search();
    // A double click: the fixed first row and column off, or on again.
    void toggleFixed();
    // The main window is closing: the next close unloads the window instead of hiding it.
    void unload();
    // Who shows the command bar's pop-up "popEdit" at a right click.
    void setContextMenu(std::function<void(const QPoint &globalPos)> show)
    {
        m_contextMenu = std::move(show);
    }

    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }
    HandbookModel *model() const { return m_model; }
    QLineEdit *searchBox() const { return m_search; }
    QCheckBox *wholeWord() const { return m_whole; }
    QCheckBox *matchCase() const { return m_case; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWidths();
    QList<int> widths() const;

    store::Database &m_library;
    Prompt &m_prompt;
    std::function<void(const QPoint &)> m_contextMenu;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_grid = nullptr;
    HandbookModel *m_model = nullptr;
    QLineEdit *m_search = nullptr;
    QCheckBox *m_whole = nullptr;
    QCheckBox *m_case = nullptr;
    bool m_unloading = false;
};

} // namespace telvanta::library
