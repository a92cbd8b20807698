#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

namespace telvanta {
class Progress;
}

namespace telvanta::budget {

class BudgetDocument;
class TableModel;
struct ClipRange;

// The table grid's commands as operations on the project file. Grid rows are counted from 1
// (the first data row) as the grid shows them; ids are given in display order.

// miEPaste in table three: copies the b3j rows of the clip range (with their detail rows and
// quantity lines) to sort = currentRow + k; a cut range's rows then go, with their detail rows
// and quantity lines. Table three is renumbered and recomputed. False when nothing was pasted.
Result<void> pasteRows(BudgetDocument &doc, const ClipRange &clip, const QList<qint64> &displayIds,
                       int currentRow, Progress &progress);

// miEmove1 / miEmove2: moves the selection top..bottom of `table` one place up or down. Tables
// two and five (outlines) move the node of row `top` with the rows under it past its sibling;
// table three moves the row next to the selection to its other side; the other tables are only
// renumbered. Gives the selection's new top row, 0 when nothing moved.
int moveRows(BudgetDocument &doc, const QString &table, const TableModel &grid, int top, int bottom,
             bool up);

// miEDelete: asks the view's confirmation and deletes the rows top..bottom (the current row in
// table one) with what belongs to them, then recomputes the table. False when nothing changed.
Result<void> deleteRows(BudgetDocument &doc, const TableModel &grid, int top, int bottom,
                        int current);

// popaddcl: adds a detail row to the b3j row `rowId` of the single project shown (数量 0, 系数 1):
// a main material (ZC01, 钢材及其它, 自购主材, not output; clstale set) when `material`, else a
// machine (JX01, 机械费, output; jxstale set). Gives the new row's id, 0 when nothing was added.
qint64 addDetailRow(BudgetDocument &doc, qint64 rowId, bool material);

// popdel: deletes the detail row `detailId` of hlb; clstale and jxstale are set. False when
// nothing was deleted.
Result<void> deleteDetailRow(BudgetDocument &doc, qint64 detailId);

// What loadbg does before it shows a view: the machine and instrument views first delete the
// single project's machine rows whose 数量 is 0.
Result<void> beforeShowing(BudgetDocument &doc, const QString &table);

} // namespace telvanta::budget
