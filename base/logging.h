#pragma once

#include <QLoggingCategory>

// One logging category per subsystem; failed statements and skipped steps are logged here.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcCalc)
Q_DECLARE_LOGGING_CATEGORY(lcBudget)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

namespace telvanta {

// Writes every message of the process (debug messages left out) to a log file as well as to
// standard error: "2026-12-13 17:20:05.123 warning telvanta.store: failed: … | …", one line each.
// A log that grows past 1 MB is moved to "<name>.1" (the one before is dropped) when the program
// starts. Returns false when the file cannot be written; messages then go to standard error only.
bool installLogFile(const QString &path);

} // namespace telvanta
