#pragma once

#include <QString>

namespace telvanta {

// The one rounding helper of the system. Every rule works on the decimal digits of the shortest
// text that reads back as the double (2.675 is "2.675", not the binary 2.674999999999999822…),
// so a figure rounds as the person reading it expects. decimals may be negative (tens, hundreds).
// Non-finite values are returned unchanged; a rounded zero is +0.

// Rounds half away from zero: 2.675 → 2.68, -0.125 → -0.13.
double roundHalfAway(double value, int decimals);

// Rounds halves to the even neighbour: 2.5 → 2, 3.5 → 4, 0.125 → 0.12.
double roundHalfEven(double value, int decimals);

// The value rounded half away from zero and written with exactly `decimals` decimals, as the
// display pattern "0.00" does: format(2.675, 2) is "2.68", format(-0.001, 2) is "0.00".
QString format(double value, int decimals);

// The shortest plain decimal text (no exponent) that reads back as the value, at most
// `significantDigits` significant digits, no trailing zeros: 12.5, -0.25, 3, 1000000.
QString plainDecimal(double value, int significantDigits = 15);

} // namespace telvanta
