#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings {

// Regenerates the table one lines (B1) of the single project shown: 建筑安装工程费, the equipment
// lines K14, K16, K17, the subtotal of 工程费, 工程建设其它费, 引进工程建设其它费 (K25 where it means an
// imported project), the subtotal with 其他费, the discount T27, 施工项目承包费 (K13), 预备费 (K12),
// 建设期利息 (K32), 总计, the equipment not to install (K15), 生产准备费 (T14) and 企业运营费, numbered
// 1, 2, 3 … The formulas in brackets come from the fee-rate table by the engineering type C5
// (and C3 for 施工项目承包费). False (and the file as it was) when a statement failed.
Result<void> generateTableOne(budget::BudgetDocument &doc, const SettingsValues &values);

// Regenerates the adjustment lines of 表三甲 (b3j lines with subsort 2 or more): 小计, 扩建工程
// (O2 1), the region or altitude (C7, C8), the small job (K21, by the total labour days of the
// quota lines), 合计, the discount T13 and 总计. The quota lines stay.
Result<void> generateLabourAdjustments(budget::BudgetDocument &doc, const SettingsValues &values);

// Regenerates the adjustment lines of 表三乙 (region or altitude, discount T24) and of 表三丙
// (discount T28): 小计, 合计, 总计 around them. The machine and instrument lines stay.
Result<void> generateShiftAdjustments(budget::BudgetDocument &doc, const SettingsValues &values);

} // namespace telvanta::settings
