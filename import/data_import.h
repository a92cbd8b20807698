#pragma once

// Data import (miFyy): rows of an outside table (a workbook sheet, a dBase, Paradox or Jet table
// read through readSourceTable) go into 表三甲 (b3j) as quota items or into 表四 (b4) as main
// materials of the single project shown. A mapping names the target field of each source column;
// a preview tells for every row whether it will be imported and why not; the import itself is
// one transaction of the project file and one step of the budget window's undo.

#include "base/result.h"
#include "import/table_source.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QUndoStack;

namespace telvanta {
class Progress;
namespace store {
class Database;
}
namespace budget {
class BudgetDocument;
}
} // namespace telvanta

namespace telvanta::imports {

// Where the rows go: "导入到表三甲" or "导入到表四主材表".
enum class ImportTarget {
    QuotaItems, // 表三甲 (b3j)
    Materials,  // 表四主材 (b4)
};

// The fields a source column can be mapped to, in the order the mapping row's drop-down lists
// them; the first, "无", leaves a column unused.
QStringList targetFields(ImportTarget target);
// The drop-down list text of the mapping row: the fields joined by "|".
QString targetFieldList(ImportTarget target);

// The column (0-based) of every mapped field: a text that is not one of the target's fields (or
// "无") leaves its column unused, and of several columns carrying the same field the rightmost
// counts.
QHash<QString, int> mappedColumns(ImportTarget target, const QStringList &mapping);

// What to import: the target, the field of each source column (the mapping row), the source rows
// (0-based indexes into SourceTable::rows; empty: every row) and the two choices of the window.
struct ImportRequest
{
    ImportTarget target = ImportTarget::QuotaItems;
    QStringList mapping;
    QList<int> rows;
    bool numberedOnly = true; // 只导入有编号的项目: skip quota numbers the library does not have
    bool clear = false;       // the answer Yes to "导入前将清除原有数据是否继续？"
};

// The question asked before an import; Yes clears the rows the target table holds.
QString clearQuestion();

// A mapping the target cannot work with: "请选择相关编码!" (表三甲 without 编码), "请选择相关名称列!"
// and "请选择相关单位列!" (表四 without 材料名称 or 单位). Nothing else is checked.
Result<void> checkMapping(ImportTarget target, const QStringList &mapping);

// How one source row fares.
struct RowMark
{
    int row = 0;           // 0-based index into SourceTable::rows
    bool imported = false; // false: skipped
    QString reason;        // why it is skipped, or a note on an imported row ("" when none)
};

// The marks of the rows `request` names, as importing them now would give (the library and the
// single project's table four as they stand; a cleared table four when request.clear).
Result<QList<RowMark>> preview(budget::BudgetDocument &doc, const SourceTable &table,
                               const ImportRequest &request);

// What an import did.
struct ImportOutcome
{
    QList<RowMark> marks;
    int imported = 0;
    int skipped = 0;
};

// Imports the rows into the single project shown, as one transaction: 表三甲 rows with their
// detail rows (addrcj, none for a demolition number), then jsb3 and newbh; or 表四 rows each
// gathered into 自购主材's table (rercj), the variable K34 set and newbh. `progress` is told each
// row and may cancel: a cancelled import (ErrorKind::Cancelled) or one whose statement failed
// leaves the file as it was.
Result<ImportOutcome> importRows(budget::BudgetDocument &doc, const SourceTable &table,
                                 const ImportRequest &request, Progress &progress);

// importRows as one step "导入外部数据" of `undo` (the budget window's stack): undoing it puts
// every row of the single project back as it was before. `shown` runs after each undo and redo.
Result<ImportOutcome> importUndoable(QUndoStack &undo, budget::BudgetDocument &doc,
                                     const SourceTable &table, const ImportRequest &request,
                                     Progress &progress, std::function<void()> shown = {});

// The mapping chosen last time for a table of the same column layout (its column captions and
// the texts of its first row), kept in the settings file (xtb); empty when there is none or the
// settings file is not open.
QStringList rememberedMapping(store::Database &sysconn, ImportTarget target,
                              const SourceTable &table);
// Keeps `mapping` for tables of the layout of `table`.
void rememberMapping(store::Database &sysconn, ImportTarget target, const SourceTable &table,
                     const QStringList &mapping);

// The base number of a quota number: cut before the first "拆", then "换", then "*", then "扩".
QString baseQuotaNumber(const QString &number);

} // namespace telvanta::imports
