#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QIdentityProxyModel;

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

class ListModel;

// The quota browser of the library bar: the chapter tree ("定额目录") and the work contents
// ("工作内容") above, the quota list ("选择子目") and the detail tabs of the table grid's
// current row ("子目主材", "机械仪表", "子目工程量") beside it.
class QuotaBrowser : public QWidget
{
    Q_OBJECT

public:
    QuotaBrowser(store::Database &library, store::Database &project, QWidget *parent = nullptr);

    // Builds the chapter tree from desyb and shows the first quotas.
    void loadChapters();
    // Shows the quotas of the chapter whose desyb row is `id`.
    void selectChapter(int id);
    // seletab: the detail tab shown for table row `rowId` (0: none).
    void showDetails(qint64 rowId);
    // 查询: the quotas whose number, or else whose name, contains `text`; a text that found some
    // joins the search box's list. False when nothing was found.
    bool search(const QString &text);
    QComboBox *searchBox() const { return m_search; }
    // Makes the quota list's row with `code` (column 1) current; false when none has it.
    bool findQuota(const QString &code);

    // What the library says of its quotas, given by the main window from the library
    // subsystem: the note on a quota whose figures were not seen in a public source ("" for
    // none) and whether the library holds sample figures. Without them the list has no notes.
    struct LibraryNotes
    {
        std::function<QString(const QString &code)> provenance;
        std::function<bool()> sampleLibrary;
    };
    void setLibraryNotes(LibraryNotes notes);

    // The browser's caption: it says when the library holds sample figures.
    QString caption() const;

    QTreeWidget *chapterTree() const { return m_tree; }
    QTableView *quotaList() const { return m_list; }
    QTabWidget *detailTabs() const { return m_lower; }
    QTableView *detailGrid(int tab) const;

Q_SIGNALS:
    // A quota of the list was double-clicked.
    void quotaChosen(const QString &code);
    // The lower tab changed: the window fills the detail tab again.
    void detailTabChanged(int tab);

private:
    void onChapterChanged(QTreeWidgetItem *item);

    store::Database &m_library;
    store::Database &m_project;
    QTabWidget *m_upper = nullptr;
    QTabWidget *m_lower = nullptr;
    QTreeWidget *m_tree = nullptr;
    QTextEdit *m_work = nullptr;
    QTableView *m_list = nullptr;
    ListModel *m_listSource = nullptr; // the quota list's rows, under the provenance markers
    QIdentityProxyModel *m_withNotes = nullptr; // the markers over the rows
    LibraryNotes m_notes;
    QTableView *m_materials = nullptr;
    QTableView *m_machines = nullptr;
    QTableView *m_lines = nullptr;
    QComboBox *m_search = nullptr;
};

} // namespace telvanta::budget
