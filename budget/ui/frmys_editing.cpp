// Editing in the budget window: the cells of the table grid and of the detail grid, Enter in the
// cell editor, the quantity lines, the material tools, and undo and redo of all of it.

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/cell_edits.h"
#include "budget/detail_edits.h"
#include "budget/edit_undo.h"
#include "budget/material_tools.h"
#include "budget/table_model.h"
#include "budget/ui/frmbczc.h"
#include "budget/ui/frmsort.h"
#include "budget/ui/frmtycl.h"
#include "budget/ui/frmys.h"
#include "budget/ui/grid_delegate.h"
#include "budget/ui/list_grid.h"
#include "budget/ui/quota_browser.h"
#include "store/process_state.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// Editing starts on a double click, on the platform's edit key or on any typed key; the table grid
// and the three detail grids share these triggers.
constexpr auto editTriggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed;

} // namespace

void Frmys::setUpEditing()
{
    // The stack is a child of this window and owns the commands pushed onto it.
    m_undo = new QUndoStack(this);
    // A row operation keeps two copies of the single project's rows (temporary tables).
    m_undo->setUndoLimit(50);
    // Every cell value the model commits goes through storeCell, which turns it into an undo
    // command.
    m_model->setCellEditor(
        [this](int row, int column, const QString &text) { return storeCell(row, column, text); });
    m_grid->setEditTriggers(editTriggers);
    // The grid's delegate must be a GridDelegate, since the cast is not checked.
    auto *delegate = static_cast<GridDelegate *>(m_grid->itemDelegate());
    delegate->setEnterHandler([this](int row, int column) {
        // The id is taken now and looked up again later, because enterPressed runs queued after
        // the editor has closed and the grid may have been reloaded in between.
        const qint64 id = m_model->id(row);
        QMetaObject::invokeMethod(
            this, [this, id, column] { enterPressed(id, column); }, Qt::QueuedConnection);
    });
    // Esc in the cell editor: a new row left empty does not stay behind.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
                // Only a revert, as Esc gives, with a blank row pending leads to dropBlankRow.
                if (hint != QAbstractItemDelegate::RevertModelCache || m_blankRow == 0)
                    return;
                const auto cell = editor->property("gridCell").value<QPersistentModelIndex>();
                // The editor's "gridCell" property names the cell; without a valid one the current
                // row is used.
                const qint64 id = cell.isValid() ? m_model->id(cell.row())
                                                 : m_model->id(currentRow() - 1);
                QMetaObject::invokeMethod(
                    this, [this, id] { dropBlankRow(id); }, Qt::QueuedConnection);
            });
    refreshUnits();
    // The material, machine and quantity-line grids get the same triggers as the table grid.
    for (int tab : {int(MaterialTab), int(MachineTab), int(LinesTab)})
        m_quota->detailGrid(tab)->setEditTriggers(editTriggers);
}

void Frmys::refreshUnits()
{
    // Units are separated by '|' and empty pieces are skipped, so "m|m2||t" gives three units.
    const QStringList units = m_doc.state().unitlist.split(u'|', Qt::SkipEmptyParts);
    m_model->setUnits(units);
    for (int tab : {int(MaterialTab), int(MachineTab), int(LinesTab)}) {
        ListModel *model = listModel(m_quota->detailGrid(tab));
        // Each detail model gets its editors per column from detailEditor and stores values
        // through storeDetail with its own tab.
        model->setEditing([tab](int column) { return detailEditor(tab, column); },
                          [this, tab](int row, int column, const QString &text) {
                              return storeDetail(tab, row, column, text);
                          },
                          units);
    }
}

bool Frmys::storeCell(int row, int column, const QString &text)
{
    const qint64 id = m_model->id(row);
    // Rows without a positive id refuse the edit.
    if (id <= 0)
        return false;
    // The edit runs once the editor has closed: its computation reloads the view.
    QMetaObject::invokeMethod(
        this,
        [this, view = m_model->view(), id, column, text] {
            // The command gets the model's view as it was when the value was typed; after applying
            // the edit it calls showEdited with the row and column.
            auto *edit = new CellEditCommand(m_doc, view, id, column, text,
                                             [this](qint64 rowId, int c) { showEdited(rowId, c); });
            // What was wrong with a refused value goes to the status bar.
            edit->setRefusalHandler([this](const QString &why) { Q_EMIT message(why); });
            // QUndoStack::push runs the command's redo at once, so the edit is applied here, and
            // the stack takes ownership of it.
            m_undo->push(edit);
        },
        Qt::QueuedConnection);
    // True is returned before the edit runs; a refusal shows up later as a status bar message.
    return true;
}

void Frmys::dropBlankRow(qint64 id)
{
    // The blank row is dropped only while it is the remembered row and the command just below the
    // stack index is still its insertion; any later step, such as typing a value, keeps the row.
    if (id != m_blankRow || m_undo->index() == 0
        || m_undo->command(m_undo->index() - 1) != m_blankStep) {
        return;
    }
    const int row = m_model->rowOfId(id);
    if (row < 0)
        return;
    // Empty: no name, no quantity, a number that is at most the chapter prefix it was given.
    const QString code = m_model->value(row, 1).toString().trimmed();
    // For example, a code of "3-" with no name and a quantity of 0 counts as empty, while "3-12"
    // does not.
    const bool empty = m_model->value(row, 2).toString().isEmpty()
                       && m_model->value(row, 4).toDouble() == 0
                       && (code.isEmpty() || code.endsWith(u'-'));
    if (!empty)
        return;
    // Cleared first, so a row is dropped at most once.
    m_blankRow = 0;
    // The insertion is taken back whole and leaves no step to redo: an obsolete step is dropped
    // by the stack instead of being redone.
    auto *step = const_cast<QUndoCommand *>(m_blankStep);
    m_blankStep = nullptr;
    m_undo->undo();
    step->setObsolete(true);
    m_undo->redo();
    Q_EMIT message(u"空行已取消"_s);
}

bool Frmys::storeDetail(int tab, int row, int column, const QString &text)
{
    const int current = currentRow();
    // Detail values are stored only while a quota row of b3j is current.
    if (current <= 0 || m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0)
        return false;
    const qint64 rowId = m_model->id(current - 1);
    QTableView *details = m_quota->detailGrid(tab);
    // The key is read from column 0 before the queued call, while the row index still points at
    // the edited detail row.
    const QVariant key = details->model()->index(row, 0).data();
    QMetaObject::invokeMethod(
        this,
        [this, tab, rowId, key, column, text, row] {
            const QString name = tab == LinesTab      ? u"修改工程量"_s
                                 : tab == MaterialTab ? u"修改子目主材"_s
                                                      : u"修改机械仪表"_s;
            const bool stored = runUndoable(
                name,
                [&] {
                    // On the lines tab the key is the line number; on the other tabs it is the
                    // detail row's id.
                    if (tab == LinesTab)
                        return storeQuantityCell(m_doc, rowId, key.toInt(), column, text)
                               == EditResult::Stored;
                    return editDetail(m_doc, tab, key.toLongLong(), column, text)
                           == EditResult::Stored;
                },
                detailGridRows(m_doc, tab, rowId));
            // A stored value reloads the whole view at column 4 of the quota row; a refused one
            // only refreshes the detail tabs through seletab.
            if (stored)
                showEdited(rowId, 4);
            else
                seletab();
            QTableView *grid = m_quota->detailGrid(tab);
            // The same cell of the detail grid becomes current again after the reload.
            grid->setCurrentIndex(grid->model()->index(row, column));
        },
        Qt::QueuedConnection);
    return true;
}

void Frmys::explainNotAdded(const QString &action, const Result<AddResult> &result)
{
    if (result.ok())
        return;
    // Input errors go to the status bar only; other failures go through reportFailure.
    if (result.errorKind() == ErrorKind::Input)
        Q_EMIT message(result.error());
    else
        reportFailure(m_doc.prompt(), action, result);
}

void Frmys::showEdited(qint64 id, int column)
{
    // The reload comes first, because goToId looks the id up in the reloaded model.
    loadbg(m_doc.curview);
    goToId(id, column);
    seletab();
    Q_EMIT changed();
}

void Frmys::reloadKeepingCell()
{
    // The current cell is kept by its position and clamped to the last row. For example, 0-based
    // row 9 of 10 becomes row 6 after three rows are removed.
    const QModelIndex at = m_grid->currentIndex();
    loadbg(m_doc.curview);
    if (at.isValid() && m_model->rowCount() > 0) {
        m_grid->setCurrentIndex(
            m_model->index(std::min(at.row(), m_model->rowCount() - 1), at.column()));
    }
    seletab();
    Q_EMIT changed();
}

bool Frmys::runUndoable(const QString &name, const std::function<bool()> &operation,
                        const QList<RowsOf> &rows)
{
    // RowsCommand receives reloadKeepingCell as its display callback.
    return runStep(name, operation, rows, [this] { reloadKeepingCell(); });
}

bool Frmys::runStep(const QString &name, const std::function<bool()> &operation,
                    const QList<RowsOf> &rows, std::function<void()> shown)
{
    // ok is set by the first run of the step, which push starts at once, so the result reflects
    // that run.
    bool ok = false;
    m_undo->push(new RowsCommand(
        m_doc, name,
        [&ok, &operation] {
            ok = operation();
            return ok;
        },
        std::move(shown), rows));
    return ok;
}

void Frmys::undo()
{
    m_undo->undo();
}

void Frmys::redo()
{
    m_undo->redo();
}

void Frmys::enterPressed(qint64 id, int column)
{
    const int row = m_model->rowOfId(id);
    if (row < 0)
        return;
    const QString table = m_doc.curtable.toLower();
    const bool quotas = table == u"b3j"_s;
    // Materials means any table whose name starts with b4, while addMaterial accepts only b4
    // itself.
    const bool materials = table.startsWith(u"b4"_s);
    const QString columnName = m_model->view().columnAt(column);
    if (quotas && columnName == u"数量"_s) {
        // A quantity typed: the next quota row follows, its number to be typed.
        m_grid->setCurrentIndex(m_model->index(row, column));
        insertRow();
        // insertRow left the new row current; its column 1 is opened for the number.
        const QModelIndex next = m_model->index(m_grid->currentIndex().row(), 1);
        m_grid->setCurrentIndex(next);
        m_grid->edit(next);
        // The chapter prefix stays: the number is typed after it.
        for (auto *line :
             m_grid->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            if (line->isVisible())
                line->end(false);
        }
        return;
    }
    const QString codeColumn = quotas ? u"定额编号"_s : u"材料编号"_s;
    // Enter starts a library lookup only in the code column of b3j or a b4 table.
    if (columnName != codeColumn || !(quotas || materials))
        return;
    const QString code = m_model->value(row, codeColumn).toString();
    const QString name = m_model->value(row, quotas ? u"项目名称"_s : u"名称"_s).toString();
    // A row that already has a name needs confirmation before it is replaced. An empty code stops
    // even after a yes.
    if (!name.isEmpty()
        && !m_doc.prompt().askYesNo(quotas ? u"是否替换当前子目？"_s : u"是否替换当前主材？"_s))
        return;
    if (code.isEmpty())
        return;
    GridPoint at;
    at.row = row + 1;
    at.id = id;
    at.displayIds = m_model->ids();
    const QString action = quotas ? u"录入定额"_s : u"录入主材"_s;
    Result<AddResult> added = cancelled();
    runUndoable(action, [&] {
        // Mode 1 is the mode used for entry from the cell editor.
        added = m_doc.addh(m_doc.curtable, code, 1, at);
        return added.ok();
    });
    // A number the library does not know: the row is marked and the status bar names it.
    if (!added && added.errorKind() == ErrorKind::Input && quotas)
        m_rowNotes.insert(id, added.error() + u"：请改正编号，或在项目名称中填写自编子目的名称"_s);
    else
        m_rowNotes.remove(id);
    loadbg(m_doc.curview);
    // A number the library does not know leaves the row for a name of the user's own.
    const int now = m_model->rowOfId(id);
    // A row that has a name moves on to column 4 for quotas or 5 for materials; otherwise column 2
    // is opened for a name of the user's own.
    const bool named = !m_model->value(now, 2).toString().isEmpty();
    goToId(id, named ? (quotas ? 4 : 5) : 2);
    if (!added)
        explainNotAdded(action, added);
    Q_EMIT changed();
}

void Frmys::gs(int kind)
{
    // kind 1 inserts, 2 deletes, 3 copies, 4 pastes and 6 computes a line with the graphic
    // formula; other values do nothing.
    const int current = currentRow();
    if (current <= 0 || m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0)
        return;
    const qint64 rowId = m_model->id(current - 1);
    QTableView *lines = m_quota->detailGrid(LinesTab);
    const QModelIndex at = lines->currentIndex();
    // Quantity lines are identified by the number in column 0; 0 means there is no current line.
    const int line = at.isValid() ? lines->model()->index(at.row(), 0).data().toInt() : 0;
    int first = line;
    int last = line;
    for (const QModelIndex &i : lines->selectionModel()->selectedRows()) {
        const int n = lines->model()->index(i.row(), 0).data().toInt();
        // first and last span the current line and all selected lines. For example, current 3 with
        // 3, 5 and 4 selected gives 3 to 5; with no current line, first starts from the first
        // selected number.
        first = std::min(first > 0 ? first : n, n);
        last = std::max(last, n);
    }
    int goTo = line;
    bool done = false;
    switch (kind) {
    case 1:
        done = runUndoable(
            u"插入工程量"_s,
            [&] {
                // insertQuantityLine returns the new line's number; 0 or less means it failed.
                goTo = insertQuantityLine(m_doc, rowId, line);
                return goTo > 0;
            },
            detailGridRows(m_doc, LinesTab, rowId));
        break;
    case 2:
        // Deleting needs a current line, yet the grid still goes to max(1, first) afterwards.
        if (line > 0)
            done = runUndoable(
                u"删除工程量"_s,
                [&] {
                    return reportFailure(m_doc.prompt(), u"删除工程量"_s,
                                         deleteQuantityLines(m_doc, rowId, first, last));
                },
                detailGridRows(m_doc, LinesTab, rowId));
        goTo = std::max(1, first);
        break;
    case 3:
        if (line > 0)
            QApplication::clipboard()->setText(copyQuantityLines(m_doc, rowId, first, last));
        return;
    case 4: {
        // The clipboard is read before the step, so the pasted text is what was there when the
        // command started.
        const QString text = QApplication::clipboard()->text();
        done = runUndoable(
            u"粘贴工程量"_s,
            [&] {
                return reportFailure(m_doc.prompt(), u"粘贴工程量"_s,
                                     pasteQuantityLines(m_doc, rowId, line, text));
            },
            detailGridRows(m_doc, LinesTab, rowId));
        break;
    }
    case 6: {
        // Without a graphic formula callback the command does nothing.
        if (!m_graphicFormula)
            return;
        QuantityLine current;
        // The current line is found by its number; without a match a default QuantityLine is
        // passed.
        for (const QuantityLine &l : quantityLines(m_doc, rowId)) {
            if (l.number == line)
                current = l;
        }
        const std::optional<QuantityLine> computed = m_graphicFormula(current);
        if (!computed)
            return;
        done = runUndoable(
            u"图形工程量"_s,
            [&] {
                // Without a current line a new one is inserted at 0 and receives the computed
                // formula.
                goTo = line > 0 ? line : insertQuantityLine(m_doc, rowId, 0);
                return goTo > 0
                       && storeQuantityFormula(m_doc, rowId, goTo, *computed) == EditResult::Stored;
            },
            detailGridRows(m_doc, LinesTab, rowId));
        break;
    }
    default:
        return;
    }
    if (!done)
        return;
    showEdited(rowId, 4);
    if (lines->model()->rowCount() > 0) {
        // The target line number is clamped to the grid, so a goTo of 0 gives row 0, and column 2
        // becomes current.
        const int r = std::clamp(goTo - 1, 0, lines->model()->rowCount() - 1);
        lines->setCurrentIndex(lines->model()->index(r, 2));
    }
}

void Frmys::addMaterial()
{
    // The supplementary material dialog works only on the b4 table.
    if (m_doc.curtable.compare(u"b4"_s, Qt::CaseInsensitive) != 0)
        return;
    GridPoint at;
    // New materials go after the current row, or after the last row when there is none.
    at.row = currentRow() > 0 ? currentRow() : m_model->rowCount();
    at.id = m_model->id(at.row - 1);
    at.displayIds = m_model->ids();
    qint64 added = 0;
    // The dialog calls this for each material it adds, with one undo step each; added keeps the id
    // of the last one.
    Frmbczc dialog(
        m_doc,
        [&](const SupplementaryMaterial &material) {
            return runUndoable(u"增加主材"_s, [&] {
                added = addh(m_doc, material, at).id;
                return added != 0;
            });
        },
        this);
    dialog.exec();
    // The view is reloaded once, after the dialog closes, and only if something was added.
    if (added) {
        loadbg(m_doc.curview);
        goToId(added, 1);
        Q_EMIT changed();
    }
}

void Frmys::changeMaterialSources()
{
    if (m_doc.curview != View::MaterialSummary)
        return;
    Frmtycl dialog(this);
    // Nothing changes unless the dialog was accepted, the summary has more than one row and a
    // source was chosen.
    if (dialog.exec() != QDialog::Accepted || m_model->rowCount() <= 1 || dialog.source().isEmpty())
        return;
    const auto [top, bottom] = selectedRows();
    QList<qint64> ids;
    // The r > 0 check turns an empty selection, {0, 0}, into an empty id list.
    for (int r = top; r <= bottom && r > 0; ++r)
        ids << m_model->id(r - 1);
    const QString source = dialog.source();
    if (runUndoable(u"统一更改材料来源"_s, [&] {
            return reportFailure(m_doc.prompt(), u"统一更改材料来源"_s,
                                 budget::changeSources(m_doc, ids, source));
        }))
        reloadKeepingCell();
}

void Frmys::sortMaterials()
{
    if (m_doc.curview != View::MaterialSummary)
        return;
    Frmsort dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The sort keys come from the dialog, and budget::sortMaterials receives them as they are.
    const QStringList keys = dialog.keys();
    if (runUndoable(u"排序"_s, [&] {
            return reportFailure(m_doc.prompt(), u"排序"_s, budget::sortMaterials(m_doc, keys));
        }))
        reloadKeepingCell();
}

} // namespace telvanta::budget
