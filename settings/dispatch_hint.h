#pragma once

#include "store/edition.h"

#include <QString>

namespace telvanta::settings {

struct SettingsValues;

// The settings of the dispatch that must agree: the distance 施工调遣里程 (T4) and the box
// "施工现场与企业的距离超过35Km以外" (K33), which alone decides whether table two charges
// 施工队伍调遣费 (the 2008 fee rules charge it beyond 35 km only). When they disagree, what the
// settings dialog shows beside them; "" when they agree or the edition has no such box. The
// person decides: nothing is ticked for them.
QString dispatchHint(const SettingsValues &values, store::Edition libedition);

} // namespace telvanta::settings
