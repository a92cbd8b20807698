#pragma once

#include "base/result.h"
#include "calculators/graphic_formula.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::calculators {

// The graphic formulas of the library (table gs): the tree of categories, one formula, and what
// the definition mode stores.

// A top node of the formula tree: a category and the formulas under it, in stored order.
struct FormulaCategory
{
    QString name;
    QStringList formulas;
};

// The tree: a row whose 类别 differs from the previous row's starts a category; every row adds
// its 名称 under the current category, except that the row starting a category adds none when
// its 名称 is empty or "0". The columns are read by name, whatever their order in the file.
Result<QList<FormulaCategory>> formulaTree(store::Database &library);

// One formula as xsgs shows it.
struct GraphicFormula
{
    QString name;    // gsmc, trimmed
    QString formula; // jsgs, trimmed
    VariableTable variables;
    QByteArray picture; // pic: image data (PNG as shipped)
};

// The formula whose gsmc is `name`; nothing when there is none.
Result<std::optional<GraphicFormula>> readFormula(store::Database &library, const QString &name);

// The definition mode's store: the formula text, the variable table (as clip text) and the
// picture of the row whose gsmc is `name`. An input error when there is no such row.
Result<void> storeFormula(store::Database &library, const QString &name, const QString &formula,
                          const VariableTable &variables, const QByteArray &picture);

// The picture of an image file for a formula, as PNG data: "当前图象文件不存在!" (input error)
// when the file is not there, an input error when it is no image Qt reads (PNG, BMP, JPEG, ICO,
// GIF …).
Result<QByteArray> pictureFromFile(const QString &path);

} // namespace telvanta::calculators
