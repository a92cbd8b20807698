#pragma once

#include <QString>

// The rates and limits of the fee rules that the program writes itself rather than reading them
// from the fee-rate table: the figures of the formulas it composes for generated lines, and the
// limits of the small-job adjustment and of the dispatch.

namespace telvanta::budget {

// 税金 composed for table two when K23 or K25 asks for it: "(材料费+机械费)×3.41%",
// "(一+二+三-光电缆费)×3.41%". The fee-rate table's own 税金 line carries the same rate
// (tests/library checks that they agree).
inline const QString kTaxPercent = QStringLiteral("3.41");

// 成建制普工费 of table two (edition "1", which asks for organised general workers): their
// labour days (T5) × this many yuan a day.
inline const QString kOrganisedWorkerDayFee = QStringLiteral("11.00");

// 建设单位管理费 in edition "1" without a preparatory office (K28): half the banded formula.
inline const QString kManagementWithoutOfficePercent = QStringLiteral("50");

// 建设期利息 of table one: the line is offered with a rate of 0 % for the engineer to set.
inline const QString kConstructionInterestPercent = QStringLiteral("0");

// 施工队伍调遣费 of table five: the people dispatched are paid the single-trip fee both ways.
inline const QString kDispatchTrips = QStringLiteral("2");

// The dispatch distance below which nothing is charged (T4, km): 35 km under the 2008 rules
// (editions "" and "2", box K33 "施工现场与企业的距离超过35Km以外"), 26 km in edition "1".
inline constexpr double kDispatchFreeKm = 35;
inline constexpr double kEarlierDispatchFreeKm = 26;

// 小工日调整 of 表三甲: a single project of fewer total labour days than kSmallJobDays gets the
// quota rows' days raised by kSmallJobPercent, of fewer than kFewDays by kFewDaysPercent (the
// fee-rate table's rows 总工日小于250 and 总工日小于100 name the same limits).
inline constexpr double kSmallJobDays = 250;
inline constexpr int kSmallJobPercent = 10;
inline constexpr double kFewDays = 100;
inline constexpr int kFewDaysPercent = 15;

} // namespace telvanta::budget
