#pragma once

#include "base/result.h"
#include "budget/view_keys.h"

#include <QString>

#include <optional>

namespace telvanta::budget {

class BudgetDocument;

// The table file of a view: tables one, two and five (甲) of a single project can be saved as a
// file of their own and loaded back into a single project.
struct TableFileKind
{
    QString extension; // "qvb1", "qvb2", "qvb5"
    QString name;      // "表一", "表二", "表五": the dialogs' titles and filters
};

// The table file kind of a view (but11, but21, but51); nothing for every other view.
std::optional<TableFileKind> tableFileOf(View view);

enum class TableFileLoad {
    Loaded, // the single project's rows were replaced and the table recomputed
    Empty,  // the file's table has no rows: nothing changed
};

// miEopen: the rows of the table file at `path` replace the rows of the single project shown in
// the view's table (a new id each, 项目编号 the project's); then the table is recomputed: table
// one by jsb1, table two by its parent links and jsb2, table five by its parent links and jsb5.
// The rows and the computation are one unit: when the file cannot be read, the rows cannot be
// stored or the table cannot be computed, nothing changes and the error says why.
Result<TableFileLoad> loadTableFile(BudgetDocument &doc, View view, const QString &path);

// miEbc: writes the view's table file at `path` (an existing file is replaced) holding the rows
// of the single project shown, every column; the error says why it could not be written.
Result<void> saveTableFile(BudgetDocument &doc, View view, const QString &path);

} // namespace telvanta::budget
