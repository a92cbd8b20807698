#pragma once

#include "store/edition.h"

#include <QString>

namespace telvanta::budget {

// The name of table three's small-workday adjustment line (总工日 under 100: 15 %, under 250:
// 10 %) for the single project's engineering type: "线路工程小工日调整(小计×15%)" for a line
// project (and one without settings), "设备安装工程…" and "管道工程…" for the others,
// "杆路工程…" in the broadcast edition. The fee-rate table's rows all read "市话工程小工日调整",
// a work type none of these projects is; only the name changes, never the rate.
QString smallWorkdayName(const QString &engineeringType, store::Edition edition, int percent);

} // namespace telvanta::budget
