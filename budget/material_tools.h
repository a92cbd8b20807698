#pragma once

#include "base/result.h"
#include "budget/table_four.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace telvanta::budget {

class BudgetDocument;

// The material tools of table four: the supplementary material dialog (Frmbczc), the change of
// source of several materials (Frmtycl) and the sorting of b4 (Frmsort).

// The code Frmbczc proposes: after the last "BCZC…" code of b4 in the single project shown, the
// next number with at least three digits (BCZC009 → BCZC010); `current` when there is none or
// the last one's number is not numeric.
QString nextSupplementaryCode(BudgetDocument &doc, const QString &current);

// The clipboard text of a copied row of table four's summary: "but41:" and the row's id.
QString copiedMaterialText(qint64 id);

// The fields a copied table-four row gives the dialog (单位, 名称, 单价, TYPE, SOURCE): the
// clipboard text holds "but41:" and the row's id. Nothing when there is no such row in `table`.
std::optional<SupplementaryMaterial> copiedMaterial(BudgetDocument &doc, const QString &table,
                                                    const QString &clipboardText);

// A detail row of the single project with this 材料名称 (byName) or 材料编号: its code, unit,
// name, price, class and source. Nothing when there is none.
std::optional<SupplementaryMaterial> detailMaterial(BudgetDocument &doc, const QString &key,
                                                    bool byName);

// The names of the detail rows of the single project shown, for the name list of Frmbczc.
QStringList detailMaterialNames(BudgetDocument &doc);

// 保存到库: the material goes into the user material list clk_yh (a new row with 序号 "05" when
// its code is missing; name, unit, price and class code set). Refused with the dialog's message
// when the name or the price is empty; reports "已成功补充[code] [name]材料到库中".
Result<void> saveToUserList(BudgetDocument &doc, const SupplementaryMaterial &material);

// 统一更改材料来源: the b4 rows `ids` (grid order) with a code take source `source` as an edit
// of their 材料来源 cell would, and each is regathered into table four. Asks first; false when
// the user said No or nothing was given.
Result<void> changeSources(BudgetDocument &doc, const QList<qint64> &ids, const QString &source);

// The sort keys Frmsort offers ("材料编号", "名称", "SOURCE", "TYPE", "规格程式").
QStringList materialSortKeys();
// 排序: numbers the b4 rows of the single project shown 1, 2, 3 … by the keys (up to three,
// each one of materialSortKeys). "没有选择排序项目" without keys; asks first; false when
// nothing was sorted.
Result<void> sortMaterials(BudgetDocument &doc, const QStringList &keys);

} // namespace telvanta::budget
