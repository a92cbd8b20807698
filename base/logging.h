#pragma once

#include <QLoggingCategory>

// One logging category per subsystem; failed statements and skipped steps are logged here.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcCalc)
Q_DECLARE_LOGGING_CATEGORY(lcBudget)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
