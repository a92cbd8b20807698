#pragma once

#include <QString>

#include "store/edition.h"

#include <initializer_list>
#include <optional>

namespace telvanta::budget {

// The conventions of the fee-rate table feilv that the fee formulas (jsdq) and the generation of
// fee lines share: band lookups over ascending bounds and the band-99 formulas in n.

// Band lookup: band i when b(i-1) < value <= b(i) (band 1 when value <= b1), 99 above the last
// bound. Comparisons are numeric.
int band(double value, std::initializer_list<double> upperBounds);
// The same with a lower bound first: band 0 at or below `lower`, then as above.
int band(double value, double lower, std::initializer_list<double> upperBounds);

// Formula in n: the band-99 formula of a fee-rate row with its first "n" replaced by the value,
// evaluated by jsbds; the result text ("38", "2.96"). Empty when the formula has no "n" or does
// not evaluate.
QString formulaInN(const QString &formula, double value);

// The number a stored text begins with, as the project variables hold it ("35", " 12.5km");
// nothing when it begins with none.
std::optional<double> leadingNumber(const QString &text);

// People band of the dispatch by labour days: 500, 1000, 2000, 3000, 4000, 5000 (bands 1 to 6);
// the two installation types stop there (99 above), the others go on 6000 … 10000, 15000 …
// 30000 (bands 7 to 15) and are 99 above.
int peopleBand(double days, const QString &projectType);

// The fee-rate parent of the people dispatched by project type (store/library_ids.h: the line,
// installation or pipe parent); none for another type.
std::optional<int> peopleParent(const QString &projectType);

// The lower bound of the dispatch distance: a dispatch is charged above 26 km in edition "1",
// above 35 km in the others.
double dispatchThreshold(store::Edition libedition);

// Distance band of the dispatch fee per person: 0 up to the edition's threshold, then one band
// per 200 km up to 4400 km (bands 1 to 22), 99 beyond.
int dispatchDistanceBand(double km, store::Edition libedition);

} // namespace telvanta::budget
