#pragma once

#include "base/result.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace telvanta::store {

class Database;

// The statements of the project family that several units share: the project tree's rows (gcxx),
// the file's own facts (xtxx) and the variables of the single projects (xtbl). Statements that
// one computation uses stay next to it.

// The 项目编号 of the gcxx row named `name`; nothing when no row has that name (or it cannot be
// read).
std::optional<QString> projectNumberNamed(Database &db, const QString &name);
// True when a gcxx row has the 项目编号; `whenUnreadable` when the file cannot be read.
bool projectNumberUsed(Database &db, const QString &number, bool whenUnreadable);
// The 造价 of the gcxx row numbered `number` takes `cost`; part of the caller's transaction.
void storeProjectCost(Database &db, const QString &number, const QVariant &cost);
// The project name the file shows in its caption (xtxx 工程名称) takes `name`.
Result<void> storeShownProjectName(Database &db, const QString &name);

// The text of variable `group`/`number` of single project `project` ("" for an empty value);
// nothing when the single project has no such row or the file is not open.
std::optional<QString> projectVariable(Database &db, const QString &project, const QString &group,
                                       int number);

} // namespace telvanta::store
