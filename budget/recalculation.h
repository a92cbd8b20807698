#pragma once

#include "base/result.h"
#include "budget/budget_document.h"

namespace telvanta {
class Progress;
}

namespace telvanta::budget {

// The drivers that bring a single project up to date. Each runs as one transaction of the
// project file: when a step fails (or 造价计算 is cancelled) the file, the totals vector and the
// pending-work flags are as they were before, and the error says which step failed and why.

// zjs: the pending recalculation of the single project shown: machines and instruments when
// jxstale, materials when clstale, then tables two, five and one when b2stale. b5stale alone
// asks for nothing here.
Result<void> zjs(BudgetDocument &doc);

// jsall: the whole recalculation of tables three, two, five and one of the single project
// shown: labour days, the settled shifts and amounts of every machine and instrument line,
// their money totals, then tables two, five and one. Each step is reported to `progress` when
// one is given.
Result<void> jsall(BudgetDocument &doc, Progress *progress = nullptr);

// 造价计算 (miEzjs): rejxb, rcj and jsall, always and in this order, whatever the flags say.
// Reports each step to `progress` and stops between steps when it is cancelled (the error is
// then of kind Cancelled). A failure names the step and what failed.
Result<void> recalculate(BudgetDocument &doc, Progress &progress);

} // namespace telvanta::budget
