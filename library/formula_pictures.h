#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The picture of a graphic quantity formula, drawn from a short shape description such as
// "trapezoid a b h" (the kind of shape, then the variable names to mark on it), as PNG data.
// Unknown kinds are drawn as a labelled rectangle. Needs a GUI application object (fonts).
QByteArray drawFormulaPicture(const QString &shape);

// Gives every gs row of the library whose formula name has a shape in the text table gs.tsv
// (column "#shape") its picture. Returns the number of pictures drawn.
Result<int> drawFormulaPictures(store::Database &library, const QString &gsTable);

} // namespace telvanta::library
