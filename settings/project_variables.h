#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings {

// Loading the settings dialog for the single project shown (curprojno): the edition's rules are
// in the model already; loaded is cleared with flags 0 to 5, T3 takes today's date, loadset
// fills the model, then loaded is set (and flag 1 when K29 is checked).
void openSettings(budget::BudgetDocument &doc, ProjectSettings &model);

// loadset: the company and people lists from the library (list_gs by 类别 into C0–C2, list_bz
// into C9–C11), then the single project's variables from xtbl, each set as the dialog sets its
// control; C12 is set once more at the end, since checking K20 refills and empties its list. A
// single project without rows gets 预算, 包工包料, 三级施工企业, 通信线路工程, 三类工程, 市区丘陵.
void loadset(budget::BudgetDocument &doc, ProjectSettings &model);

// saveset: new names of C0–C2 into list_gs (a new 施工单位 becomes defbuilder) and of C9–C11 into
// list_bz; the single project's xtbl rows written anew: a row per combo box and text box with a
// text, always the 41 check boxes and the 8 option buttons; with 统一设置 C13 given to every
// single project that has a C13 row; the display name "[T0]T2" into gcxx (unless a new single
// project) and into xtxx 工程名称 (not while T2 is empty: the single project keeps its name); exrate, cableequip and cablesupplied from T21, K29, K40.
// False when a statement of the project file failed (the file is then as it was).
Result<void> saveset(budget::BudgetDocument &doc, ProjectSettings &model);

// A row of the table-settings grid (bgset): 显示, 表格名称, 报表标题, 表格编号 and the hidden id.
struct TableSetting
{
    bool shown = true;
    QString name;
    QString title;
    QString number;
    qint64 id = 0;
};

// The rows of the table-settings grid, in id order.
QList<TableSetting> tableSettings(budget::BudgetDocument &doc);

// A row of the table-settings grid (bgset) edited: column `column` of the row with `id` set to
// `text` (显示 as a check box state). False when the column is not one of the grid's or the
// statement failed.
Result<void> setTableSetting(budget::BudgetDocument &doc, qint64 id, const QString &column,
                             const QVariant &value);

} // namespace telvanta::settings
