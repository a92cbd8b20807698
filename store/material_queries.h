#pragma once

#include <QString>

namespace telvanta::store {

class Database;

// The statements of the material family that several units share: table four (b4 and its
// per-source tables B4J, B4J_JL, B4J_XY, B4J_BX, B4Y_ZC, B4Y, B4Y_BX) and the user material
// list of the library (clk_yh).

// Removes material `code` of single project `project` from the table four table `table` (checked
// against the schema); part of the caller's transaction.
void removeMaterial(Database &db, const QString &table, const QString &project, const QString &code);

// True when the library's user material list clk_yh holds material `code` (false when it cannot
// be read).
bool inUserMaterials(Database &library, const QString &code);

} // namespace telvanta::store
