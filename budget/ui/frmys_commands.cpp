// The table grid's commands of the budget window: cut, copy, paste, move, delete, bookmarks,
// insert, chapter sorting and the entry of library items.

#include "base/prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "budget/detail_edits.h"
#include "budget/grid_commands.h"
#include "budget/library_prices.h"
#include "budget/material_tools.h"
#include "budget/table_files.h"
#include "budget/table_model.h"
#include "budget/ui/command_states.h"
#include "budget/ui/frmys.h"
#include "budget/ui/material_browser.h"
#include "budget/ui/quota_browser.h"
#include "store/process_state.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

// Merges every selection range into one span, from the smallest top to the largest bottom, and
// returns it as 1-based inclusive rows, so the rows in any gaps count too. For example, 0-based
// ranges 2–3 and 6–7 give {3, 8}. With no selection it falls back to the current row. With neither
// it returns {0, 0}, which callers test as top == 0.
std::pair<int, int> Frmys::selectedRows() const
{
    const QItemSelection selection = m_grid->selectionModel()->selection();
    int top = -1;
    int bottom = -1;
    for (const QItemSelectionRange &range : selection) {
        top = top < 0 ? range.top() : std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
    }
    if (top < 0) {
        top = bottom = m_grid->currentIndex().row();
        if (top < 0)
            return {0, 0};
    }
    // The grid's rows are 0-based; callers and selectRows work with 1-based numbers.
    return {top + 1, bottom + 1};
}

int Frmys::currentRow() const
{
    // Gives 0 when there is no current index, because row() is then -1.
    return m_grid->currentIndex().row() + 1;
}

void Frmys::selectRows(int top, int bottom)
{
    // Takes 1-based inclusive rows. A top outside the table is ignored, which covers the 0 from an
    // empty selection, and bottom is cut down to the last row.
    if (top < 1 || top > m_model->rowCount())
        return;
    bottom = std::min(bottom, m_model->rowCount());
    // The current cell goes to column 1 of the top row, and the selection spans column 1 through
    // the last column.
    const QModelIndex first = m_model->index(top - 1, 1);
    m_grid->setCurrentIndex(first);
    m_grid->selectionModel()->select(QItemSelection(first,
                                                    m_model->index(bottom - 1,
                                                                   m_model->columnCount() - 1)),
                                     QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(first);
}

void Frmys::goToId(qint64 id, int column)
{
    const int row = m_model->rowOfId(id);
    // Nothing happens when the id is not among the shown rows.
    if (row < 0)
        return;
    const QModelIndex cell = m_model->index(row, column);
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
}

void Frmys::cut()
{
    const auto [top, bottom] = selectedRows();
    if (top == 0)
        return;
    // Cut only records the range with mode "0"; no row is removed here and the system clipboard is
    // left alone. Copy records "1", and pasteRows receives the whole range with its mode.
    cliprange = {top, bottom, u"0"_s};
    m_commands.enableCommand(u"miEPaste"_s, true);
}

void Frmys::copy()
{
    const auto [top, bottom] = selectedRows();
    if (top == 0)
        return;
    cliprange = {top, bottom, u"1"_s};
    m_commands.enableCommand(u"miEPaste"_s, true);
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    // In the material summary the clipboard holds copiedMaterialText of the current row, not the
    // grid text, and paste then goes through the material dialog.
    if (m_doc.curview == View::MaterialSummary) {
        clipboard->setText(copiedMaterialText(m_model->id(currentRow() - 1)));
        return;
    }
    // The selected cells as text: columns by tabs, rows by carriage returns.
    const QModelIndexList cells = m_grid->selectionModel()->selectedIndexes();
    // The column span runs from the leftmost to the rightmost selected cell over all rows from top
    // to bottom, so unselected cells inside that rectangle are copied too. For example, cells in
    // columns 2 and 5 give columns 2, 3, 4 and 5 on every row.
    int left = m_model->columnCount();
    int right = -1;
    for (const QModelIndex &cell : cells) {
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QStringList lines;
    for (int r = top - 1; r < bottom; ++r) {
        QStringList fields;
        for (int c = left; c <= right; ++c)
            fields << m_model->index(r, c).data().toString();
        lines << fields.join(u'\t');
    }
    clipboard->setText(lines.join(u'\r'));
}

void Frmys::paste()
{
    // Nothing can be pasted until a cut or copy has set the mode.
    if (cliprange.mode.isEmpty())
        return;
    if (m_doc.curview == View::MaterialSummary) {
        // The supplementary material dialog takes the copied material.
        addMaterial();
        return;
    }
    // The paste command is disabled before the view check, so in any view other than quotas or the
    // material summary paste only disables the menu item.
    m_commands.enableCommand(u"miEPaste"_s, false);
    if (m_doc.curview != View::Quotas)
        return;
    // The row number is taken before the step, because loadbg replaces the current index; the same
    // row number is selected after the reload.
    const int row = currentRow();
    runUndoable(u"粘贴"_s, [&] {
        return reportFailure(m_doc.prompt(), u"粘贴"_s,
                             pasteRows(m_doc, cliprange, m_model->ids(), row,
                                       m_doc.prompt().progress()));
    });
    loadbg(m_doc.curview);
    selectRows(row, row);
    Q_EMIT changed();
}

void Frmys::moveRows(bool up)
{
    const auto [top, bottom] = selectedRows();
    if (top == 0)
        return;
    // moved is the new top row that budget::moveRows reports, and 0 when nothing moved; that 0
    // also makes the undo step report failure.
    int moved = 0;
    runUndoable(up ? u"向上移动"_s : u"向下移动"_s, [&] {
        moved = budget::moveRows(m_doc, m_doc.curtable, *m_model, top, bottom, up);
        return moved != 0;
    });
    loadbg(m_doc.curview);
    // The selection keeps its height. For example, rows 4–6 moved up to 3 give a selection of 3–5;
    // when nothing moved, the old rows are selected again.
    selectRows(moved ? moved : top, (moved ? moved : top) + (bottom - top));
    if (moved)
        Q_EMIT changed();
}

void Frmys::deleteRows()
{
    const auto [top, bottom] = selectedRows();
    if (top == 0)
        return;
    // A failed or refused deletion returns before the view is reloaded.
    if (!runUndoable(u"删除"_s, [&] {
            return reportFailure(m_doc.prompt(), u"删除"_s,
                                 budget::deleteRows(m_doc, *m_model, top, bottom, currentRow()));
        }))
        return;
    loadbg(m_doc.curview);
    // Selects the row that took the place of the first deleted row, or the last row when the tail
    // was deleted. For example, deleting 8–10 of 10 rows leaves 7 rows, and row 7 is selected; an
    // empty table gives 0, which selectRows ignores.
    selectRows(std::min(top, m_model->rowCount()), std::min(top, m_model->rowCount()));
    Q_EMIT changed();
}

void Frmys::toggleBookmark()
{
    // The model's picture flag on the 0-based row serves as the bookmark that the next two methods
    // search for.
    if (const int row = currentRow(); row > 0)
        m_model->togglePicture(row - 1);
}

void Frmys::previousBookmark()
{
    // The model takes and returns 0-based rows, with a negative result for no bookmark; with no
    // current row the search starts from -1.
    if (const int row = m_model->previousPicture(currentRow() - 1); row >= 0)
        selectRows(row + 1, row + 1);
}

void Frmys::nextBookmark()
{
    if (const int row = m_model->nextPicture(currentRow() - 1); row >= 0)
        selectRows(row + 1, row + 1);
}

void Frmys::insertRow()
{
    // In the material summary, inserting opens the supplementary material dialog instead of adding
    // a grid row.
    if (m_doc.curview == View::MaterialSummary) {
        addMaterial();
        return;
    }
    // An empty code asks addh for a blank row.
    enterItem(QString());
}

void Frmys::enterItem(const QString &code)
{
    const QString table = m_doc.curtable.toLower();
    GridPoint at;
    at.row = currentRow();
    // Without a current row the new row goes after the last one.
    if (at.row <= 0)
        at.row = m_model->rowCount();
    // In an outline the insertion point is the last row under the current node.
    if (m_model->layout().outlineColumn >= 0 && at.row > 0)
        at.row = m_model->subtreeEnd(at.row - 1) + 1;
    // at carries the row after which the new row goes, that row's id and the ids of every shown
    // row, all of which addh receives.
    at.id = m_model->id(at.row - 1);
    at.displayIds = m_model->ids();
    // Mode 2 is used only for a code entered into the b4 table; every other entry here uses 0,
    // while enterPressed passes 1.
    const int mode = table == u"b4"_s && !code.isEmpty() ? 2 : 0;
    at.materialList = m_material->shownList();
    const QString action = code.isEmpty() ? u"插入"_s : u"录入"_s + code;
    // added holds a failure until addh replaces it inside the step.
    Result<AddResult> added = cancelled();
    runUndoable(action, [&] {
        added = m_doc.addh(m_doc.curtable, code, mode, at);
        return added.ok();
    });
    loadbg(m_doc.curview);
    if (added) {
        // A blank quota row that Esc leaves empty goes again (dropBlankRow).
        const bool blank = code.isEmpty() && table == u"b3j"_s && m_undo->index() > 0;
        m_blankRow = blank ? added->id : 0;
        m_blankStep = blank ? m_undo->command(m_undo->index() - 1) : nullptr;
        goToId(added->id, added->column);
        Q_EMIT changed();
    } else {
        // When nothing was added, the selection moves to the row after the insertion point, for
        // example row 6 when at.row is 5.
        selectRows(at.row + 1, at.row + 1);
        explainNotAdded(action, added);
    }
}

void Frmys::sortChapters()
{
    // In the material summary the same command sorts the materials through the sort dialog.
    if (m_doc.curview == View::MaterialSummary) {
        sortMaterials();
        return;
    }
    // Chapter sorting applies only to the quota table b3j, whatever the case of its name.
    if (m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0)
        return;
    if (runUndoable(u"按章节排序"_s, [this] {
            return reportFailure(m_doc.prompt(), u"按章节排序"_s, m_doc.sortChapters());
        })) {
        loadbg(m_doc.curview);
        Q_EMIT changed();
    }
}

void Frmys::openTableFile()
{
    // Views without a table file kind have no file to open.
    const std::optional<TableFileKind> kind = tableFileOf(m_doc.curview);
    if (!kind)
        return;
    // The filter is built as "<name>文件|*.<extension>|" and starts in the projects folder; mode "1"
    // is passed here and "2" in saveTableFile.
    const QString path = choosefile(m_doc.prompt(), QString(), u"1"_s,
                                    m_doc.state().folder().projectsFolder(),
                                    u"打开"_s + kind->name + u"文件"_s,
                                    kind->name + u"文件|*."_s + kind->extension + u"|"_s,
                                    kind->extension, kind->extension);
    if (path.isEmpty())
        return;
    const Result<TableFileLoad> loaded = loadTableFile(m_doc, m_doc.curview, path);
    // reportFailure reports an error itself and returns false, so this only returns.
    if (!reportFailure(m_doc.prompt(), u"打开"_s + kind->name + u"文件"_s, loaded))
        return;
    // An import without content warns and leaves the grid as it was.
    if (*loaded == TableFileLoad::Empty) {
        m_doc.prompt().warn(u"对不起！导入数据没有内容！"_s);
        return;
    }
    loadbg(m_doc.curview);
    Q_EMIT changed();
}

void Frmys::saveTableFile()
{
    const std::optional<TableFileKind> kind = tableFileOf(m_doc.curview);
    // Saving needs the template settings file in the state folder; without it the command does
    // nothing and says nothing.
    if (!kind || !QFileInfo::exists(m_doc.state().folder().path(u"模板文件/模板设置.qvst"_s)))
        return;
    const QString path = choosefile(m_doc.prompt(), QString(), u"2"_s,
                                    m_doc.state().folder().projectsFolder(),
                                    u"另存为"_s + kind->name + u"文件"_s,
                                    kind->name + u"文件|*."_s + kind->extension + u"|"_s,
                                    kind->extension, kind->extension);
    if (path.isEmpty())
        return;
    // The save result is discarded, so a failed save is not reported here.
    std::ignore = budget::saveTableFile(m_doc, m_doc.curview, path);
}

void Frmys::savePrices()
{
    // Prices are saved only from a material summary with rows, and only after the user says yes.
    if (m_doc.curview != View::MaterialSummary || m_model->rowCount() == 0)
        return;
    if (!m_doc.prompt().askYesNo(u"是否把当前工程的单价及来源信息保存到库中?"_s))
        return;
    QList<PriceRow> rows;
    // Each row contributes its values of columns 1, 6 and 9, in that order, to a PriceRow.
    for (int r = 0; r < m_model->rowCount(); ++r)
        rows << PriceRow{m_model->value(r, 1).toString(), m_model->value(r, 6).toString(),
                         m_model->value(r, 9).toString()};
    std::ignore = savePricesToLibrary(m_doc, m_doc.curtable, rows);
}

bool Frmys::onMaterialTab() const
{
    // The material tab is recognised by its caption text, so a change to that caption changes what
    // addDetailRow adds and which captions the menu shows.
    return m_quota->detailTabs()->tabText(m_quota->detailTabs()->currentIndex()) == u"子目主材"_s;
}

std::pair<QString, QString> Frmys::detailMenuCaptions() const
{
    // These captions also name the undo steps of addDetailRow and deleteDetailRow.
    if (onMaterialTab())
        return {u"增加主材"_s, u"删除主材"_s};
    return {u"增加机械或仪表"_s, u"删除机械或仪表"_s};
}

void Frmys::addDetailRow()
{
    const int row = currentRow();
    // A detail row can be added only under a current row of the quota table.
    if (row <= 0 || m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0)
        return;
    const int tab = m_quota->detailTabs()->currentIndex();
    const bool material = onMaterialTab();
    const qint64 rowId = m_model->id(row - 1);
    // The third argument is detailGridRows for this tab and quota row, which goes to the undo step
    // together with the operation.
    if (!runUndoable(
            detailMenuCaptions().first,
            [&] { return budget::addDetailRow(m_doc, rowId, material) != 0; },
            detailGridRows(m_doc, tab, rowId)))
        return;
    seletab();
    QTableView *details = m_quota->detailGrid(tab);
    // The added row is taken to be the last one of the detail grid, so that row becomes current at
    // column 1.
    if (details && details->model()->rowCount() > 0)
        details->setCurrentIndex(details->model()->index(details->model()->rowCount() - 1, 1));
    Q_EMIT changed();
}

void Frmys::addjg(bool material, bool replace, const QString &code)
{
    const int row = currentRow();
    // Nothing happens without a current quota row in b3j or with an empty code.
    if (row <= 0 || m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0 || code.isEmpty())
        return;
    const int tab = m_quota->detailTabs()->currentIndex();
    const qint64 rowId = m_model->id(row - 1);
    // The detail grid's current row: the one replaced, and current again afterwards.
    qint64 currentId = 0;
    // Column 0 of a detail grid holds the detail row's id.
    if (QTableView *details = m_quota->detailGrid(tab); details && details->currentIndex().isValid())
        currentId = details->model()->index(details->currentIndex().row(), 0).data().toLongLong();
    // When replacing, the current detail row is the one replaced; 0 asks budget::addjg to add a
    // row instead.
    const qint64 replaceId = replace ? currentId : 0;
    qint64 detailId = 0;
    if (!runUndoable(
            replace ? u"替换"_s : u"价格库选择->添加"_s,
            [&] {
                detailId = budget::addjg(m_doc, rowId, material, replaceId, code);
                return detailId != 0;
            },
            detailGridRows(m_doc, tab, rowId))) {
        // Any failure of the step, whatever its cause, is reported as a code missing from the
        // material or machine library.
        Q_EMIT message(
            (material ? u"材料库中没有编号为[%1]的材料"_s : u"机械库中没有编号为[%1]的机械"_s)
                .arg(code));
        return;
    }
    showEdited(rowId, 4);
    if (QTableView *details = m_quota->detailGrid(tab)) {
        // The current detail row becomes current again if there was one, whether it was replaced
        // or only selected; otherwise the newly added row does.
        for (int r = 0; r < details->model()->rowCount(); ++r) {
            if (details->model()->index(r, 0).data().toLongLong()
                == (currentId ? currentId : detailId))
                details->setCurrentIndex(details->model()->index(r, 1));
        }
    }
}

void Frmys::deleteDetailRow()
{
    const int tab = m_quota->detailTabs()->currentIndex();
    // Deletion applies only to detail tabs 1 and 2; other tabs are ignored.
    if (tab != 1 && tab != 2)
        return;
    QTableView *details = m_quota->detailGrid(tab);
    const int row = details->currentIndex().row();
    if (row < 0)
        return;
    const QString name = details->model()->index(row, 2).data().toString();
    if (!m_doc.prompt().askYesNo(u"是否删除["_s + name + u"]材料?"_s))
        return;
    bool numeric = false;
    // The id is parsed from column 0's text; a value that is not a number stops after the
    // question, before any undo step.
    const qint64 id = details->model()->index(row, 0).data().toString().toLongLong(&numeric);
    // The detail grid shows the rows of the current quota row.
    const int current = currentRow();
    // Without a current quota row the step receives an empty list of rows.
    const QList<RowsOf> rows = current > 0 ? detailGridRows(m_doc, tab, m_model->id(current - 1))
                                           : QList<RowsOf>{};
    const QString caption = detailMenuCaptions().second;
    if (!numeric
        || !runUndoable(
            caption,
            [&] {
                return reportFailure(m_doc.prompt(), caption, budget::deleteDetailRow(m_doc, id));
            },
            rows))
        return;
    seletab();
    Q_EMIT changed();
}

} // namespace telvanta::budget
