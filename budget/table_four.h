#pragma once

#include "base/result.h"
#include "budget/budget_document.h"

#include <QString>

#include <optional>

namespace telvanta::budget {

// Table four: the material summary b4 gathered from the detail rows of the quota items, and the
// per-source tables (B4J, B4J_JL, B4J_XY, B4J_BX, B4Y_ZC, B4Y, B4Y_BX) with their fee and total
// lines. Every operation runs in one transaction of the project file and returns false (with
// the file as it was) when a statement failed.

// The per-source table that rcj and rercj gather a material source (SOURCE) into; "" for a
// source they do not gather ("引进不需安装设备", whose table B4Y_BX is kept by hand, or an
// unknown one).
QString sourceTable(const QString &source);
// The slot of hjz that holds a per-source table's grand total; none for other tables.
std::optional<Slot> tableSlot(const QString &table);

// rcj: regroups every material of the single project shown: cable sources by the project
// variables K29/K40, automatic rows rebuilt (K38) or left out (K34), quantities summed from the
// detail rows, new b4 rows, the per-source copies, then every per-source table recomputed.
// Clears clstale.
Result<void> rcj(BudgetDocument &doc);

// rercj: moves material `code` from the table of source `oldSource` to the table of `newSource`:
// the old table loses it and is recomputed, the new one gets a fresh copy of its b4 row and is
// recomputed for the material's class.
Result<void> rercj(BudgetDocument &doc, const QString &code, const QString &oldSource,
                   const QString &newSource);

// jsb4: recomputes per-source table `table` of the single project shown: with a class (`cls`),
// first its fee lines for that class and source from yfset when missing and its total lines
// anew; then the class subtotals and fees, the material total, the fees on it, the fee total
// and the grand total, which also goes into the table's slot of hjz. Sets b2stale.
Result<void> jsb4(BudgetDocument &doc, const QString &table, const QString &cls,
                  const QString &source);

// A material entered by hand in the supplementary material dialog; texts as typed.
struct SupplementaryMaterial
{
    QString code;  // 材料编号
    QString type;  // class (类别)
    QString name;  // 名称
    QString model; // 规格程式
    QString unit;  // 单位
    QString quantity = QStringLiteral("1");
    QString price = QStringLiteral("0"); // 单价
    QString source = QStringLiteral("自购主材");
};

// addh on b4 in mode 0: adds a hand-entered material after grid row `at.row` of b4 and gathers
// it into its per-source table (rercj). Refused, with the dialog's message, when the name, the
// code or the price is empty or the material is already in b4; the result's id is then 0.
AddResult addh(BudgetDocument &doc, const SupplementaryMaterial &material, const GridPoint &at);

} // namespace telvanta::budget
