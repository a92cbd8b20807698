#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace telvanta::calc {

// jsbds: evaluates plain arithmetic text (digits, decimal point, + - * / and round brackets) the
// way fee lines are computed: brackets innermost first, then every multiplication before any
// division before any addition (8/2*2 is 2), the result rounded half away from zero to four and
// then to two decimals and written without trailing zeros ("12.5", "3", "-0.25"). Returns the
// empty text for anything it cannot evaluate. Reads nothing but its argument.
QString jsbds(const QString &text);

// Reads one number as the evaluator accepts an operand: an optional minus sign, digits with an
// optional decimal point (".5" and "5." included), an optional exponent ("1E-05"), blanks around
// it. Empty when the text is anything else or does not fit a double.
std::optional<double> readNumber(QStringView text);

} // namespace telvanta::calc
