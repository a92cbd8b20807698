#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace telvanta::budget {

class BudgetDocument;
struct TableView;

// What a cell of the table grid offers while it is edited.
enum class EditorKind {
    ReadOnly,
    Text,
    Number,          // a number; in 表三甲's 数量 also an arithmetic expression
    UnitList,        // the units of list_dw; other text allowed
    ClassList,       // 光缆 … 设备
    SourceList,      // 自购主材 … 引进设备
    MachineKindList, // 机械费, 仪表费
    Check,           // the 自动 box
};

// The computation that follows an edit of a column.
enum class AfterEdit {
    Nothing,
    TableOne,   // jsb1
    TableTwo,   // jsb2
    Chapter,    // 表三甲 定额编号: the row gets its 章号 when it has none
    Quantity,   // 表三甲 数量: labour days, machines and materials stale, jsb3
    LabourDays, // 表三甲 单位技工, 单位普工, 系数: labour days, jsb3
    MachineLine, // 表三乙/丙: 结算数量 and 结算合价 (a price goes to every line of the machine), jsb32
    MaterialLine, // table four: the twin table, 合计, prices of the detail rows, jsb4 or rercj
    TableFive,    // jsb5
    ImportedLine, // B5Y: the foreign and converted amounts, jsb52
};

struct CellRule
{
    EditorKind editor = EditorKind::ReadOnly;
    AfterEdit after = AfterEdit::Nothing;
};

// The lists a cell offers. A list whose first entry is empty also takes other text.
QStringList classList();
QStringList sourceList();
QStringList machineKindList();
// The list an editor kind offers; `units` for the unit list, none for the other kinds.
QStringList choices(EditorKind kind, const QStringList &units);

// The behaviour of column `column` of view `view` (but11 … but52; its columns are the
// edition's), for the row whose stored values (in the view's column order) are `row`; `lastRow`
// tells whether it is the view's last row. This is the one place that says which cell can be
// edited, with which editor, and what is computed after it; it names the columns by their
// table column names.
CellRule cellRule(const TableView &view, int column, const QVariantList &row, bool lastRow);

// unitfactor: the factor of a 表三甲 unit: its leading digits (1 without), then 百米 100,
// 千米 1000, 百条 100, km 1000, the last match winning.
double unitfactor(const QString &unit);

// What became of an edit.
enum class EditResult {
    Stored,    // stored and recomputed
    Unchanged, // the value equals the stored one: nothing was done
    Refused,   // the value cannot be stored (the user was told); the file is as it was
};

// editxx and the edit handlers of the table grid: stores `text` into column `column` of row `id`
// of view `view` and runs the computation the column names, all in one unit of work. A number
// column refuses text that is not a number; 表三甲's 数量 evaluates an expression with jsbds
// (12*3 stores 36). A refused value shows "当前数据无法保存！请检查输入是否有误！" and leaves
// the file untouched. `stored` receives the value as it was stored (the expression's result);
// `refusal` what was wrong with a refused value, in the user's words (for the status bar).
EditResult editCell(BudgetDocument &doc, const TableView &view, qint64 id, int column,
                    const QString &text, QString *stored = nullptr, QString *refusal = nullptr);

// After the quantity or the labour figures of quota row `id` changed: its labour days (数量 ×
// 单位技工 × 系数1, 数量 × 单位普工 × 系数2, an empty or 0 factor counting as 1), machines and
// materials marked stale when `quantity`, and table three computed (jsb3).
Result<void> recomputeQuotaRow(BudgetDocument &doc, qint64 id, bool quantity);

// The stored text of a cell (what an undo writes back).
QString cellText(BudgetDocument &doc, const TableView &view, qint64 id, int column);

} // namespace telvanta::budget
