#pragma once

#include <QByteArray>

namespace telvanta::store {

class Database;

// A fingerprint of what a data file holds: every row of every table (not the temporary ones),
// value by value, in row order. Two files, or one file at two moments, that hold the same rows
// have the same digest, however often the rows were written in between; it tells "nothing was
// changed since it was saved" from "something is unsaved". Empty when the file is not open.
QByteArray contentDigest(Database &db);

} // namespace telvanta::store
