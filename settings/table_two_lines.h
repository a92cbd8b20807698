#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta::budget {
class BudgetDocument;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::settings {

// al: the distance label, the engineering type C5 followed by a band word: in edition "1"
// "(26km内)" when T4 is at most 26, else "(26km外)"; in the others "(35km外)" when K33 is checked,
// else "(35km内)".
QString distanceLabel(const SettingsValues &values, store::Edition libedition);

// The fee lines (mainindex) whose formula the choice rows give, one rule each, and the
// adjustments the settings make to the lines after the pass, each by its name.
QStringList tableTwoChoiceRules();
QStringList tableTwoAdjustments();

// A table two line as the generation makes it.
struct TableTwoLine
{
    QString number;  // 序号
    QString name;    // 费用名称
    QString formula; // 依据和算法
    int option = 0;  // OPTION: the outline level, 0 for a line below level four
    int sort = 0;
    int subsort = 0; // the sort of the line it hangs under
};

// The table two lines the settings give (what generateTableTwo writes, below), from the
// fee-rate table of `library` in edition `libedition`; none when the fee-rate table has no table
// two rows. An empty T4 becomes "0". The failure when the library cannot be read.
Result<QList<TableTwoLine>> tableTwoLines(store::Database &library, store::Edition libedition,
                                          SettingsValues &values);

// Regenerates the table two lines (B2) of the single project shown from the fee-rate table's rows
// whose syid begins with "010101", as the settings choose them:
// - a marking pass picks the rows that are table two lines in this run besides those with sc:
//   the children of a chosen row with sc1 (the engineering type and distance, al), 技工/普工/成建制普工
//   of 现场管理费, 引进工程 or 采用国产设备. The marks are a set of row ids of this run; the library
//   is never written;
// - a generation pass writes one line per such row, numbered 一, (一), 1., (1) by the length of
//   its syid, each line's subsort being its parent's sort; the other rows are choices that give
//   their fee line a formula by mainindex (the engineering type, the subtype C14, the options);
// - after the pass: the discount T26 on 建筑安装工程费, 税金 by K23 and K25, 成建制普工费 from T5;
// - the parent links (sjfyb).
// An empty T4 becomes "0". Without table two rows in the fee-rate table nothing changes. False
// (and the file as it was) when a statement failed.
Result<void> generateTableTwo(budget::BudgetDocument &doc, SettingsValues &values);

} // namespace telvanta::settings
