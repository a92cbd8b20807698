#pragma once

#include "base/result.h"

#include <QString>

#include <optional>

namespace telvanta::store {

class Database;

// The statements of the library's own facts that several units share.

// The library's name, the row of Variants ("通信定额2008（示例库）", "广电定额"): nothing when
// the library has no row, the failure when it cannot be read.
Result<std::optional<QString>> libraryName(Database &library);

} // namespace telvanta::store
