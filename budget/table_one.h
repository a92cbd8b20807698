#pragma once

#include "base/result.h"
#include "budget/budget_document.h"

#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// jsb1: computes table one (b1) of the single project shown: each automatic line from its code
// (a table of the five, optionally "*" and a factor, or the discount "折扣") or from the
// formula in brackets in its name, every line's totals in yuan and in foreign currency (by
// exrate), then the subtotal lines of kinds 2, 3, 4 and 5 in this order; the 总计 line (kind 4)
// becomes the single project's 造价 in gcxx. Clears b5stale. Runs in one transaction and
// returns false (with the file as it was) when a statement failed.
Result<void> jsb1(BudgetDocument &doc);

// The 总计 of table one of single project `projectNo`: 总价值_人民币 of its first line of kind 4;
// nothing when it has none.
std::optional<double> tableOneTotal(store::Database &db, const QString &projectNo);

} // namespace telvanta::budget
