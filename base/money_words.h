#pragma once

#include <QString>

namespace telvanta {

// An amount in Chinese capital money words (壹佰零壹元伍角), as printed on the reports.
QString dxje(double amount);

} // namespace telvanta
