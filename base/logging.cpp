#include "base/logging.h"

Q_LOGGING_CATEGORY(lcStore, "telvanta.store")
Q_LOGGING_CATEGORY(lcApp, "telvanta.app")
Q_LOGGING_CATEGORY(lcCalc, "telvanta.calc")
Q_LOGGING_CATEGORY(lcBudget, "telvanta.budget")
Q_LOGGING_CATEGORY(lcSettings, "telvanta.settings")
Q_LOGGING_CATEGORY(lcLibrary, "telvanta.library")
