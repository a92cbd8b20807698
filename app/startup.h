#pragma once

#include "store/edition.h"

#include <QString>

namespace telvanta::store {
class Database;
class ProcessState;
} // namespace telvanta::store

namespace telvanta::app {

// The library edition from table Variants: no row the earlier telecom edition ("1"), a first row
// named "广电定额" the broadcast edition ("2"), any other first row the current edition (""), a
// table that cannot be read the broadcast edition.
store::Edition readEdition(store::Database &library);

// "1" to "500", each followed by a carriage return.
QString makeRowNumbers();

// Every 单位 of list_dw in table order, each followed by "|".
QString readUnitList(store::Database &library);

// The main window's load, engine side: opens libconn on 定额文件/db.qvde unless it is open, then
// derives libedition, rownumbers and unitlist. A library that cannot be opened is not reported
// (the values stay at their defaults); the return value says whether it is open.
bool loadMain(store::ProcessState &state);

} // namespace telvanta::app
