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

constexpr auto editTriggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed;

} // namespace

void Frmys::setUpEditing()
{
    m_undo = new QUndoStack(this);
    // A row operation keeps two copies of the single project's rows (temporary tables).
    m_undo->setUndoLimit(50);
    m_model->setEdition(m_doc.state().libedition);
    m_model->setCellEditor(
        [this](int row, int column, const QString &text) { return storeCell(row, column, text); });
    m_grid->setEditTriggers(editTriggers);
    auto *delegate = static_cast<GridDelegate *>(m_grid->itemDelegate());
    delegate->setEnterHandler([this](int row, int column) {
        const qint64 id = m_model->id(row);
        QMetaObject::invokeMethod(
            this, [this, id, column] { enterPressed(id, column); }, Qt::QueuedConnection);
    });
    refreshUnits();
    for (int tab : {int(MaterialTab), int(MachineTab), int(LinesTab)})
        m_quota->detailGrid(tab)->setEditTriggers(editTriggers);
}

void Frmys::refreshUnits()
{
    const QStringList units = m_doc.state().unitlist.split(u'|', Qt::SkipEmptyParts);
    m_model->setUnits(units);
    for (int tab : {int(MaterialTab), int(MachineTab), int(LinesTab)}) {
        auto *model = static_cast<EditableListModel *>(m_quota->detailGrid(tab)->model());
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
    if (id <= 0)
        return false;
    // The edit runs once the editor has closed: its computation reloads the view.
    QMetaObject::invokeMethod(
        this,
        [this, view = m_model->view(), id, column, text] {
            m_undo->push(new CellEditCommand(m_doc, view, id, column, text,
                                             [this](qint64 rowId, int c) { showEdited(rowId, c); }));
        },
        Qt::QueuedConnection);
    return true;
}

bool Frmys::storeDetail(int tab, int row, int column, const QString &text)
{
    const int current = currentRow();
    if (current <= 0 || m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0)
        return false;
    const qint64 rowId = m_model->id(current - 1);
    QTableView *details = m_quota->detailGrid(tab);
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
                    if (tab == LinesTab)
                        return storeQuantityCell(m_doc, rowId, key.toInt(), column, text)
                               == EditResult::Stored;
                    return editDetail(m_doc, tab, key.toLongLong(), column, text) == EditResult::Stored;
                },
                detailGridRows(m_doc, tab, rowId));
            if (stored)
                showEdited(rowId, 4);
            else
                seletab();
            QTableView *grid = m_quota->detailGrid(tab);
            grid->setCurrentIndex(grid->model()->index(row, column));
        },
        Qt::QueuedConnection);
    return true;
}

void Frmys::explainNotAdded(const QString &action, const Result<AddResult> &result)
{
    if (result.ok())
        return;
    if (result.errorKind() == ErrorKind::Input)
        Q_EMIT message(result.error());
    else
        reportFailure(m_doc.prompt(), action, result);
}

void Frmys::showEdited(qint64 id, int column)
{
    loadbg(m_doc.curview);
    goToId(id, column);
    seletab();
    Q_EMIT changed();
}

void Frmys::reloadKeepingCell()
{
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
    bool ok = false;
    m_undo->push(new RowsCommand(
        m_doc, name,
        [&ok, &operation] {
            ok = operation();
            return ok;
        },
        [this] { reloadKeepingCell(); }, rows));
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
    const bool materials = table.startsWith(u"b4"_s);
    if (quotas && column == 4) {
        // A quantity typed: the next quota row follows, its number to be typed.
        m_grid->setCurrentIndex(m_model->index(row, column));
        insertRow();
        const QModelIndex next = m_model->index(m_grid->currentIndex().row(), 1);
        m_grid->setCurrentIndex(next);
        m_grid->edit(next);
        // The chapter prefix stays: the number is typed after it.
        for (auto *line : m_grid->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            if (line->isVisible())
                line->end(false);
        }
        return;
    }
    if (column != 1 || !(quotas || materials))
        return;
    const QString code = m_model->value(row, 1).toString();
    const QString name = m_model->value(row, 2).toString();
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
        added = m_doc.addh(m_doc.curtable, code, 1, at);
        return added.ok();
    });
    loadbg(m_doc.curview);
    // A number the library does not know leaves the row for a name of the user's own.
    const int now = m_model->rowOfId(id);
    const bool named = !m_model->value(now, 2).toString().isEmpty();
    goToId(id, named ? (quotas ? 4 : 5) : 2);
    if (!added)
        explainNotAdded(action, added);
    Q_EMIT changed();
}

void Frmys::gs(int kind)
{
    const int current = currentRow();
    if (current <= 0 || m_doc.curtable.compare(u"b3j"_s, Qt::CaseInsensitive) != 0)
        return;
    const qint64 rowId = m_model->id(current - 1);
    QTableView *lines = m_quota->detailGrid(LinesTab);
    const QModelIndex at = lines->currentIndex();
    const int line = at.isValid() ? lines->model()->index(at.row(), 0).data().toInt() : 0;
    int first = line;
    int last = line;
    for (const QModelIndex &i : lines->selectionModel()->selectedRows()) {
        const int n = lines->model()->index(i.row(), 0).data().toInt();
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
                goTo = insertQuantityLine(m_doc, rowId, line);
                return goTo > 0;
            },
            detailGridRows(m_doc, LinesTab, rowId));
        break;
    case 2:
        if (line > 0)
            done = runUndoable(u"删除工程量"_s, [&] {
                return reportFailure(m_doc.prompt(), u"删除工程量"_s,
                                     deleteQuantityLines(m_doc, rowId, first, last));
            }, detailGridRows(m_doc, LinesTab, rowId));
        goTo = std::max(1, first);
        break;
    case 3:
        if (line > 0)
            QApplication::clipboard()->setText(copyQuantityLines(m_doc, rowId, first, last));
        return;
    case 4: {
        const QString text = QApplication::clipboard()->text();
        done = runUndoable(u"粘贴工程量"_s, [&] {
            return reportFailure(m_doc.prompt(), u"粘贴工程量"_s, pasteQuantityLines(m_doc, rowId, line, text));
        }, detailGridRows(m_doc, LinesTab, rowId));
        break;
    }
    default:
        return;
    }
    if (!done)
        return;
    showEdited(rowId, 4);
    if (lines->model()->rowCount() > 0) {
        const int r = std::clamp(goTo - 1, 0, lines->model()->rowCount() - 1);
        lines->setCurrentIndex(lines->model()->index(r, 2));
    }
}

void Frmys::addMaterial()
{
    if (m_doc.curtable.compare(u"b4"_s, Qt::CaseInsensitive) != 0)
        return;
    GridPoint at;
    at.row = currentRow() > 0 ? currentRow() : m_model->rowCount();
    at.id = m_model->id(at.row - 1);
    at.displayIds = m_model->ids();
    qint64 added = 0;
    Frmbczc dialog(m_doc, [&](const SupplementaryMaterial &material) {
        return runUndoable(u"增加主材"_s, [&] {
            added = addh(m_doc, material, at).id;
            return added != 0;
        });
    }, this);
    dialog.exec();
    if (added) {
        loadbg(m_doc.curview);
        goToId(added, 1);
        Q_EMIT changed();
    }
}

void Frmys::changeMaterialSources()
{
    if (m_doc.curview != u"but41"_s)
        return;
    Frmtycl dialog(this);
    if (dialog.exec() != QDialog::Accepted || m_model->rowCount() <= 1 || dialog.source().isEmpty())
        return;
    const auto [top, bottom] = selectedRows();
    QList<qint64> ids;
    for (int r = top; r <= bottom && r > 0; ++r)
        ids << m_model->id(r - 1);
    const QString source = dialog.source();
    if (runUndoable(u"统一更改材料来源"_s, [&] {
            return reportFailure(m_doc.prompt(), u"统一更改材料来源"_s, budget::changeSources(m_doc, ids, source));
        }))
        reloadKeepingCell();
}

void Frmys::sortMaterials()
{
    if (m_doc.curview != u"but41"_s)
        return;
    Frmsort dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList keys = dialog.keys();
    if (runUndoable(u"排序"_s,
                    [&] { return reportFailure(m_doc.prompt(), u"排序"_s, budget::sortMaterials(m_doc, keys)); }))
        reloadKeepingCell();
}

} // namespace telvanta::budget
