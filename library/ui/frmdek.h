#pragma once

#include "store/program_folder.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::library {

class Frmjgk;
class QuotaImportDialog;
class QuotaItemModel;
class QuotaListModel;

// Frmdek: the quota library window ("定额库维护"), a child window of the main window, shown
// maximized. The chapter tree (desyb) on the left; on the right the quota grid of the chapter
// chosen, and below it the tabs "子目工料机" (the materials and machines of the current quota),
// "章节说明" (the chapter's work contents) and "子目说明" (the quota's notes). Every change is
// written to the library at once.
class Frmdek : public QWidget
{
    Q_OBJECT

public:
    Frmdek(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
           QWidget *parent = nullptr);
    ~Frmdek() override;

    // Fills the chapter tree and chooses its first node.
    void loadTree();
    // Chooses the chapter of tree node `item` (a click or Enter on it).
    void chooseChapter(QTreeWidgetItem *item);
    QString chapterKey() const { return m_key; }

    // addjg: a material (kind 0) or machine (any other kind) into the current quota, in place of
    // its item `old` ("1": the item of the materials grid's current row), or added. The grid
    // shows the quota again with the new item's row current.
    void addjg(int kind, const QString &old, const QString &number);

    // The tools of the bar (band "dek"): butcr inserts, butsc deletes, both on the grid that
    // last became active; find searches; butdr imports; butedit lets chapter names be edited.
    void insert();
    void remove();
    void search(const QString &text);
    void importQuotas();
    // 从工作簿导入定额…: the quotas of a workbook through QuotaImportDialog; after 导入 the
    // report is shown and the quota grid reloaded.
    void importWorkbook();
    // Who shows the import dialog (tests drive it themselves); by default it runs modal.
    using ImportWindow = std::function<void(QuotaImportDialog &dialog)>;
    void setImportWindow(ImportWindow show) { m_showImport = std::move(show); }
    // The button of the 编号 cell of the materials grid's row: the price library in pick mode 1,
    // materials for a "主材" row or a row without kind, machines for a "机械" row.
    void openPicker(int row);
    // Who makes the library window the button opens (tests give their own); by default a
    // modal Frmjgk.
    using PickerWindow = std::function<void(Frmjgk &window)>;
    void setPickerWindow(PickerWindow show) { m_showPicker = std::move(show); }

    // Which grid the insert and delete tools act on.
    enum class ActiveGrid { Quotas, Items };
    ActiveGrid activeGrid() const { return m_active; }
    void setActiveGrid(ActiveGrid grid) { m_active = grid; }

    QTreeWidget *tree() const { return m_tree; }
    QTableView *quotaGrid() const { return m_quotas; }
    QTableView *itemGrid() const { return m_items; }
    QuotaListModel *quotaModel() const { return m_quotaModel; }
    QuotaItemModel *itemModel() const { return m_itemModel; }
    QTabWidget *tabs() const { return m_tabs; }
    QTextEdit *workContents() const { return m_work; }
    QPlainTextEdit *notes() const { return m_notes; }
    QComboBox *searchBox() const { return m_search; }
    QAction *tool(const QString &name) const;

Q_SIGNALS:
    // A short message for the status bar (a number typed that the library does not have).
    void message(const QString &text);
    // The window was closed.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar(QWidget *bar);
    void layoutGrids();
    void showQuota(int row);
    void showItems();
    int currentQuotaRow() const;
    void goToQuota(int row, int column);
    void chapterRenamed(QTreeWidgetItem *item);
    void refused(const QString &text);

    store::Database &m_library;
    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    QString m_key = QStringLiteral("0"); // the current chapter key
    qint64 m_chapterId = 0;              // the desyb row of the current chapter
    ActiveGrid m_active = ActiveGrid::Quotas;
    bool m_filling = false; // texts set by the window, not typed
    PickerWindow m_showPicker;
    ImportWindow m_showImport;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_quotas = nullptr;
    QTableView *m_items = nullptr;
    QuotaListModel *m_quotaModel = nullptr;
    QuotaItemModel *m_itemModel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTextEdit *m_work = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QComboBox *m_search = nullptr;
};

} // namespace telvanta::library
