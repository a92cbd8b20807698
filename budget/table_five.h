#pragma once

#include "base/result.h"
#include "budget/budget_document.h"

namespace telvanta::budget {

// Table five: the other construction costs, domestic (B5J) and imported (B5Y). Each operation
// runs in one transaction of the project file and returns false (with the file as it was) when
// a statement failed.

// jsb5: computes B5J of the single project shown: children before their heading and the 总计
// line (option 0) last; a heading takes the sum of its child lines, a line computed by the
// system (NEEDED) its formula in 备注 or 数量 × 单价, a hand-entered line keeps its amount.
// Keeps slot 13; sets b5stale.
Result<void> jsb5(BudgetDocument &doc);

// jsb52: the 总计 line of B5Y of the single project shown: the sums of the cost lines in
// foreign currency (slot 22) and in yuan (slot 14); an empty sum leaves its column and slot.
// Sets b5stale.
Result<void> jsb52(BudgetDocument &doc);

} // namespace telvanta::budget
