#pragma once

#include "base/result.h"
#include "budget/view_keys.h"

#include <QString>

namespace telvanta {
class Progress;
}

namespace telvanta::budget {

class BudgetDocument;

// The computation of one table after rows of it were deleted, pasted or loaded: table three's
// labour days (jsb3), the money rows of the machines and instruments (jsb32), and the tables two,
// four, five and one through their own units.
Result<void> recomputeTable(BudgetDocument &doc, const QString &table);

// The pending work a view group needs before it is shown: machines and materials when stale,
// then tables two, five and one as the group asks (but1 both, but2 table two, but5 two and five,
// but6 all).
Result<void> recomputeForGroup(BudgetDocument &doc, ViewGroup group);

// 造价计算 (miEzjs): rejxb, rcj and jsall in this order; the error says when it failed or was
// cancelled (kind Cancelled).
Result<void> recalculateAll(BudgetDocument &doc, Progress &progress);

} // namespace telvanta::budget
