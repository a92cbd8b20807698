#pragma once

#include "base/result.h"

#include <QString>

#include <functional>
#include <optional>

namespace telvanta::budget {
class BudgetDocument;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::document {

// The step of the upgrade that table two's computation provides: rebuilding the parent links of
// tables two and five.
struct UpgradeHooks
{
    std::function<Result<void>(budget::BudgetDocument &)> parentLinks;
};

// The format version a project file reads (the xtxx row 版本); nothing when it has no such row.
std::optional<QString> storedVersion(store::Database &db);

// Brings an open project file to format version "5". `hasRow` tells whether xtxx has a 版本 row
// and `version` is its value. Without a row only table hlb is created (version "2.5"); versions
// "2.5", "3" and "4" run their steps and then read "5". The whole upgrade is one unit: a step
// that fails (a library read included) leaves the file as it was and the error says why, so a
// half-upgraded file is never kept. Gives the version the file reads afterwards. Files of every
// version also get the indexes they lack.
Result<QString> upgradeFormat(budget::BudgetDocument &doc, bool hasRow, const QString &version,
                              const UpgradeHooks &hooks = {});

// The steps, each usable on its own inside the caller's transaction.
Result<void> createhlb(budget::BudgetDocument &doc);
Result<void> moveinstruments(budget::BudgetDocument &doc);
// Adds the columns of version 5 that the file lacks (hlb 系数, then 1 on every detail row;
// b3y and b3b 机械编号); a column the file has stays as it is.
Result<void> addcolumns(budget::BudgetDocument &doc);
// Derives the materials and machines of every linked table-three row again (all single
// projects, by 项目编号 then id), with both factors 1.
Result<void> relinkquotas(budget::BudgetDocument &doc);

} // namespace telvanta::document
