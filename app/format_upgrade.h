#pragma once

#include <QString>

#include <functional>

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::app {

// The step of the upgrade that table two's computation provides: rebuilding the parent links of
// tables two and five.
struct UpgradeHooks
{
    std::function<void(budget::BudgetDocument &)> parentLinks;
};

// Brings an open project file to format version "5". `hasRow` tells whether xtxx has a 版本 row
// and `version` is its value. Without a row only table hlb is created (version "2.5"); versions
// "2.5", "3" and "4" are stored as "5" first, then their steps run. Returns the version the file
// reads afterwards. Files of every version also get the indexes they lack.
QString upgradeFormat(budget::BudgetDocument &doc, bool hasRow, const QString &version,
                      const UpgradeHooks &hooks = {});

// The steps, each usable on its own.
bool createhlb(budget::BudgetDocument &doc);
void moveinstruments(budget::BudgetDocument &doc);
// Adds the columns older files lack (hlb 系数, set to 1; b3y and b3b 机械编号), stopping at the
// first failure; a column the file already has is left alone.
bool addcolumns(budget::BudgetDocument &doc);
// Derives the materials and machines of every linked table-three row again (all single
// projects, by 项目编号 then id), with both factors 1.
void relinkquotas(budget::BudgetDocument &doc);

} // namespace telvanta::app
