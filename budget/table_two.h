#pragma once

#include "base/result.h"
#include "budget/budget_document.h"

namespace telvanta::budget {

// Table two (B2): the construction and installation cost lines and the parent links of tables
// two and five. Each operation runs in one transaction of the project file and returns false
// (with the file as it was) when a statement failed.

// jsb2: computes every line of table two of the single project shown: headings from their
// child lines, the other lines from their formulas (with the section totals 一 … 四), the
// labour lines split into 技工费 and 普工费. Two passes, so that nested headings and the lines
// that use the section totals come out right. Keeps slots 8, 9, 10, 12 and 21; clears b2stale
// and sets b5stale.
Result<void> jsb2(BudgetDocument &doc);

// The single projects whose parent links sjfyb builds.
enum class ParentLinks {
    AllProjects = 0, // tables two and five of every single project (the format upgrade)
    TableTwo = 1,    // table two of the single project shown
    TableFive = 2,   // table five of the single project shown
};

// sjfyb: builds the parent links (base) of table two (the line whose sort is a line's subsort)
// and of table five (top-level lines under the 总计 line, the others under the line whose sort
// is their subsort).
Result<void> sjfyb(BudgetDocument &doc, ParentLinks mode);

} // namespace telvanta::budget
