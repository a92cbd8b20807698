#pragma once

#include "base/result.h"
#include "budget/bookmarks.h"
#include "budget/detail_edits.h"
#include "budget/edit_undo.h"
#include "budget/view_keys.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolBox;
class QUndoCommand;
class QUndoStack;

namespace telvanta::budget {

struct AddResult;
class BudgetDocument;
class CommandStates;
class MaterialBrowser;
class QuotaBrowser;
class TableModel;

// Frmys: the budget window. The view bar on the left ("view": groups but1 … but7 with their
// view buttons), the table grid of the view shown, and below it the library bar ("Band2") with
// the quota browser or the material browser.
class Frmys : public QWidget
{
    Q_OBJECT

public:
    Frmys(BudgetDocument &doc, CommandStates &commands, QWidget *parent = nullptr);
    ~Frmys() override;

    // After a file was loaded (fileLoaded) or another single project of it is shown: hides the
    // buttons of the hidden tables and shows the current view; without quota rows the view bar
    // and the library bar are hidden and the grid is disabled. The report list is read again
    // only for a file loaded.
    void showFile(const QList<View> &hiddenButtons, bool hasQuotaRows, bool fileLoaded = true);
    // The file was closed: the grid is emptied.
    void clearFile();
    // Hosts a pane (the project tree) in the band "view2" at the window's left.
    void hostBand(QWidget *pane);

    // The report group but6 as the main window composes it: the report pane goes on the
    // group's page and the print viewer takes the grid's place while the group is open;
    // readList reads the file's report list (after a file was loaded), showSelected shows the
    // report selected in the pane (when the group opens).
    struct ReportGroup
    {
        QWidget *pane = nullptr;
        QWidget *viewer = nullptr;
        std::function<void()> readList;
        std::function<void()> showSelected;
    };
    void hostReports(ReportGroup group);
    // The online group but7 as the main window composes it: its buttons show `page` in place of
    // the grid and `open` loads the button's page into it.
    void hostOnline(QWidget *page, std::function<void(View)> open);

    // loadbg: shows a view: its query, column layout and styling (setys).
    void loadbg(View view);
    // setys: applies the styling of the current view again (after edits).
    void setys();
    // seletab: fills the library bar's detail tab for the grid's current row.
    void seletab();
    // Opens a view group (but1 … but7) as a click on its caption does.
    void openGroup(ViewGroup group);
    // A click on a view button (but11 …).
    void clickView(View view);

    // The outline of tables two and five: the rows under a node can be collapsed (a click on
    // the node's box does the same); the state is kept per row across reloads.
    bool isCollapsed(int row) const;
    void setCollapsed(int row, bool collapsed);

    TableModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QuotaBrowser *quotaBrowser() const { return m_quota; }
    MaterialBrowser *materialBrowser() const { return m_material; }
    QWidget *viewBar() const;
    QWidget *libraryBar() const;
    QAbstractButton *viewButton(View view) const { return m_buttons.value(view); }

    // Commands of the table grid.
    void cut();
    void copy();
    void paste();
    void moveRows(bool up);
    void deleteRows();
    void toggleBookmark();
    void previousBookmark();
    void nextBookmark();
    void insertRow();
    void sortChapters();
    // miEopen, miEbc: the table file of tables one, two and five loaded into or saved from the
    // single project shown.
    void openTableFile();
    void saveTableFile();
    // miEbcjg: the material summary's prices and sources go to the library.
    void savePrices();
    // pophl over the detail grid of the current quota row: popaddcl adds a main material (tab
    // "子目主材") or a machine (tab "机械仪表"), popdel deletes the detail grid's current row.
    void addDetailRow();
    void deleteDetailRow();
    // The captions of popaddcl and popdel for the detail tab shown.
    std::pair<QString, QString> detailMenuCaptions() const;
    // True while the detail tab "子目主材" is shown (popjg picks materials there, else machines).
    bool onMaterialTab() const;
    // addjg for the library window picking for the detail grid (popjg): the library material or
    // machine `code` into the detail rows of the current quota row, in place of the detail grid's
    // current row (replace) or added, as one undoable step; the view is then shown again.
    void addjg(bool material, bool replace, const QString &code);
    // The unit list of the process (unitlist) offered again by the grids' unit cells.
    void refreshUnits();
    // Enters an item of a library list into the table shown (addh with its code).
    void enterItem(const QString &code);

    // Undo and redo of the edits, row insertions, deletions and moves of the file shown.
    QUndoStack *undoStack() const { return m_undo; }
    // Runs `operation` as one undoable step named `name` over `rows` (the whole single project
    // when empty); `shown` runs after each undo and later redo. False when it changed nothing.
    bool runStep(const QString &name, const std::function<bool()> &operation,
                 const QList<RowsOf> &rows, std::function<void()> shown);
    void undo();
    void redo();
    // The material tools of table four: 增加 (Frmbczc), 统一更改材料来源 (Frmtycl) and 排序
    // (Frmsort).
    void addMaterial();
    void changeMaterialSources();
    void sortMaterials();
    // The quantity-line operation gs on the detail tab "子目工程量" of the current quota row:
    // 1 insert, 2 delete the selected lines, 3 copy, 4 paste, 6 the graphic formula calculator
    // for the current line (a new line when there is none).
    void gs(int kind);
    // What gs kind 6 opens (the main window's graphic formula calculator): it gets the quantity
    // line and gives it back as computed (计算式, 备注, 公式), or nothing when closed without a
    // result.
    using GraphicFormulaHandler = std::function<std::optional<QuantityLine>(const QuantityLine &)>;
    void setGraphicFormula(GraphicFormulaHandler handler) { m_graphicFormula = std::move(handler); }

    // The process's command state of the grid.
    ClipRange cliprange;
    Bookmarks bookmarks;

Q_SIGNALS:
    // The document's data changed (rows, totals): the main window refreshes its figures.
    void changed();
    // The detail grid of tab "子目主材" or "机械仪表" asks for the pop-up pophl at `globalPos`.
    void detailMenuRequested(const QPoint &globalPos);
    // The table grid asks for the pop-up popEdit at `globalPos`.
    void gridMenuRequested(const QPoint &globalPos);
    // The detail grid of tab "子目工程量" asks for the pop-up popgcl at `globalPos`.
    void linesMenuRequested(const QPoint &globalPos);
    // A short message for the status bar, such as why a typed number added no row.
    void message(const QString &text);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Editing (frmys_editing.cpp).
    void setUpEditing();
    bool storeCell(int row, int column, const QString &text);
    // Esc left the editor of row `id`: a row just inserted and still empty goes again.
    void dropBlankRow(qint64 id);
    bool storeDetail(int tab, int row, int column, const QString &text);
    void enterPressed(qint64 id, int column);
    // Runs a row operation as one undoable step named `name`; false when it changed nothing.
    // `rows` names the rows it writes when it is not the whole single project.
    bool runUndoable(const QString &name, const std::function<bool()> &operation,
                     const QList<RowsOf> &rows = {});
    // Says why `action` added no row: what the input lacks (a number the library does not know,
    // no row to work from) in the status bar, a failure in a message; a refusal the person was
    // told of already, or a Cancel, says nothing more.
    void explainNotAdded(const QString &action, const Result<AddResult> &result);
    // Shows the view again after an edit or an undo step, the current cell kept.
    void showEdited(qint64 id, int column);
    void reloadKeepingCell();
    void buildViewBar();
    void showOutline();
    QString outlineKey(int row) const;
    void buildLibraryBar();
    void groupCommandStates(ViewGroup group);
    void showLibraryFor(View view);
    void runPendingFor(ViewGroup group);
    void selectRows(int top, int bottom);
    // Column widths: at least the view's width, wide enough for the caption, every number in
    // full and the typical texts.
    void fitColumns();
    // The sizes the person chose are kept in the user's settings: the splitters' positions and
    // the widths of the columns they resized, per view.
    void rememberSplitter(QSplitter *splitter);
    void restoreSplitter(QSplitter *splitter);
    void rememberColumn(int column, int width);
    void restoreColumns();
    void widenForNumbers(int first, int last);
    int numberWidth(int column, int first, int last) const;
    int cellWidth(int row, int column) const;
    // Row and RowSel of the grid, ordered (grid rows from 1); 0 when nothing is selected.
    std::pair<int, int> selectedRows() const;
    int currentRow() const;
    void goToId(qint64 id, int column);

    BudgetDocument &m_doc;
    CommandStates &m_commands;
    GraphicFormulaHandler m_graphicFormula;
    TableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QToolBox *m_viewBar = nullptr;
    QSplitter *m_split = nullptr;
    QWidget *m_band2 = nullptr;
    QLabel *m_band2Caption = nullptr;
    QStackedWidget *m_browsers = nullptr;
    QStackedWidget *m_tablePlace = nullptr; // the grid or the print viewer
    QuotaBrowser *m_quota = nullptr;
    MaterialBrowser *m_material = nullptr;
    QButtonGroup *m_buttonGroup = nullptr;
    QMap<View, QAbstractButton *> m_buttons;
    QList<ViewGroup> m_groups; // but1 … but7 in bar order
    QSet<QString> m_collapsed; // the collapsed outline nodes: table and id
    bool m_rowsHidden = false;
    ReportGroup m_reports;           // empty until the main window hosts the report group
    QWidget *m_onlinePage = nullptr; // the online group's page view once hosted
    std::function<void(View)> m_openOnline;
    QUndoStack *m_undo = nullptr;
    // Quota rows whose typed number the library does not know, with what the grid says of them.
    QHash<qint64, QString> m_rowNotes;
    // The blank row the last 插入 made and its step, while it is the newest step.
    qint64 m_blankRow = 0;
    const QUndoCommand *m_blankStep = nullptr;
    // Whose steps the undo stack holds: the working file and the single project.
    QString m_stepsOf;
    bool m_sizing = false; // the window itself sets the column widths
};

} // namespace telvanta::budget
