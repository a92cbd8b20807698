#pragma once

#include "base/result.h"
#include "budget/cell_edits.h"
#include "budget/list_model.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

class BudgetDocument;

// The detail grid below the table: the material and machine detail rows (hlb) of a quota row and
// its quantity lines (gcl).

// The detail tabs as the quota browser numbers them.
enum DetailTab { MaterialTab = 1, MachineTab = 2, LinesTab = 3 };

// The columns of the detail tabs "子目主材" and "机械仪表" (column 0 is the row's id).
QStringList detailColumns(int tab);
// The rows a detail tab shows for quota row `rowId` of the project file: its materials (hlb,
// 输出 0) or machines and instruments (输出 1) with the tab's columns, or its quantity lines (gcl:
// 行号, 图号, 计算式, 工程量, 备注, 公式).
Result<ListRows> detailRows(store::Database &project, int tab, qint64 rowId);
// What a cell of a detail tab offers (lists: 类别 and 来源 of materials, the machine kind, the
// unit); ReadOnly for the id and for 工程量, which its 计算式 gives.
EditorKind detailEditor(int tab, int column);

// newcjid: the code a detail row gets after its name or price changed: the base code (up to the
// first "-") when another row of the single project has it with the same name and price, else
// the base and the next free three-digit number after the highest "base-NNN".
QString newcjid(BudgetDocument &doc, qint64 id, const QString &code, const QString &name,
                double price);

// The edit of a cell of the tab "子目主材" or "机械仪表": the detail row `detailId` gets the
// text in the column of that position; a new name or price gives the row a new code (newcjid).
// Materials set clstale, machines jxstale; nothing is recomputed here. A number column refuses
// text that is not a number with "当前数据无法保存！请检查输入是否有误！".
EditResult editDetail(BudgetDocument &doc, int tab, qint64 detailId, int column,
                      const QString &text);

// addjg: a library material (`material`: clk, then the user list clk_yh) or machine (jxk) with
// `code` becomes a detail row of quota row `rowId`: it replaces detail row `replaceId`, or is
// added (系数 1, 数量 0) when that is 0. Materials take their class and source from the library's
// class code, machines their kind (备注). The materials or machines are marked for regathering.
// Gives the detail row's id; 0 when the code is not in the library.
qint64 addjg(BudgetDocument &doc, qint64 rowId, bool material, qint64 replaceId,
             const QString &code);

// One quantity line of a quota row.
struct QuantityLine
{
    int number = 0;     // 行号, from 1
    QString drawing;    // 图号
    QString expression; // 计算式
    QVariant quantity;  // 工程量
    QString note;       // 备注
    QString formula;    // 公式: the graphic calculator's record
};

QList<QuantityLine> quantityLines(BudgetDocument &doc, qint64 rowId);

// gs kind 1: a line is inserted below line `current` (0: at the top); the lines below move down
// one number. Gives the new line's number; 0 when it failed.
int insertQuantityLine(BudgetDocument &doc, qint64 rowId, int current);
// gs kind 2: lines first..last go; the others are numbered 1, 2, … in their order and the row's
// quantity is recomputed and stored.
Result<void> deleteQuantityLines(BudgetDocument &doc, qint64 rowId, int first, int last);
// gs kind 5: one cell of line `line` (columns 1 图号, 2 计算式, 4 备注, 5 公式). A 计算式 is
// evaluated (two decimals) into 工程量 and the row's quantity follows: the sum of the lines
// divided by the unit factor of the row's 单位. An expression that does not evaluate is refused
// with the message and nothing is stored.
EditResult storeQuantityCell(BudgetDocument &doc, qint64 rowId, int line, int column,
                             const QString &text);
// gs kind 6, the graphic formula calculator's result: line `line` gets 计算式, 备注 and 公式 at
// once and the row's quantity follows, as storeQuantityCell does for each; a 计算式 that does not
// evaluate is refused with the message and nothing is stored.
EditResult storeQuantityFormula(BudgetDocument &doc, qint64 rowId, int line,
                                const QuantityLine &computed);
// gs kind 3: "copy:" and lines first..last, columns 图号 to 公式 separated by tabs, one line a
// row.
QString copyQuantityLines(BudgetDocument &doc, qint64 rowId, int first, int last);
// gs kind 4: the copied lines go into the row from line `current` on (a line with a 计算式 gets a
// new line below it first). False when the text is not a copy of quantity lines.
Result<void> pasteQuantityLines(BudgetDocument &doc, qint64 rowId, int current, const QString &text);

} // namespace telvanta::budget
