#include "base/rounding.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace telvanta {

namespace {

// A finite, non-zero double as its shortest decimal digits: value = ±0.d1d2d3… × 10^point,
// so `point` digits stand before the decimal point. The last digit is never 0.
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int point = 0;
};

DecimalDigits decompose(double value)
{
    char buffer[64];
    // Shortest round-trip text in the form d.ddde±XX.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific);
    const std::string text(buffer, result.ptr);

    DecimalDigits d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    d.point = std::stoi(text.substr(e + 1)) + 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Adds one unit in the last place of a digit string; "99" becomes "100".
std::string incremented(std::string digits)
{
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[static_cast<std::size_t>(i)];
    return digits;
}

double parse(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

enum class Mode { HalfAway, HalfEven };

// Keeps `keep` leading digits of d, rounding by mode; a carry may make the result one digit longer.
std::string roundedDigits(const DecimalDigits &d, int keep, Mode mode)
{
    if (keep < 0)
        return {};
    const auto k = static_cast<std::size_t>(keep);
    if (k >= d.digits.size())
        return d.digits;
    std::string kept = d.digits.substr(0, k);
    const char roundDigit = d.digits[k];
    const bool moreAfter = k + 1 < d.digits.size(); // the digits carry no trailing zeros
    bool up = false;
    if (mode == Mode::HalfAway) {
        up = roundDigit >= '5';
    } else {
        const char previous = k > 0 ? d.digits[k - 1] : '0';
        up = roundDigit > '5' || (roundDigit == '5' && (moreAfter || (previous - '0') % 2 == 1));
    }
    if (up)
        kept = incremented(kept.empty() ? std::string("0") : kept);
    return kept;
}

// A double carries 15 significant decimal digits faithfully; what lies beyond them is the error
// of the binary arithmetic that made it (51.90 × 0.15 is 7.784999999999999). Figures are
// therefore judged on their first 15 digits, the number a person sees: 7.785.
constexpr int kSignificantDigits = 15;

// The decimal digits of the value as a person reads it: at most kSignificantDigits of them,
// rounded half away from zero, trailing zeros dropped.
DecimalDigits visibleDigits(double value)
{
    DecimalDigits d = decompose(value);
    if (static_cast<int>(d.digits.size()) > kSignificantDigits) {
        std::string kept = roundedDigits(d, kSignificantDigits, Mode::HalfAway);
        if (static_cast<int>(kept.size()) > kSignificantDigits) // 999… carried into 1000…
            ++d.point;
        while (kept.size() > 1 && kept.back() == '0')
            kept.pop_back();
        d.digits = kept;
    }
    return d;
}

double roundTo(double value, int decimals, Mode mode)
{
    if (!std::isfinite(value))
        return value;
    if (value == 0)
        return 0.0;
    const DecimalDigits d = visibleDigits(value);
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size())) {
        // Nothing to round: the value as it reads (7.784999999999999 reads 7.785).
        const int exponent = d.point - static_cast<int>(d.digits.size());
        return parse((d.negative ? "-" : "") + d.digits + 'e' + std::to_string(exponent));
    }
    const std::string kept = roundedDigits(d, keep, mode);
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    const std::string text = (d.negative ? "-" : "") + kept + 'e' + std::to_string(-decimals);
    return parse(text);
}

} // namespace

double roundHalfAway(double value, int decimals)
{
    return roundTo(value, decimals, Mode::HalfAway);
}

double roundHalfEven(double value, int decimals)
{
    return roundTo(value, decimals, Mode::HalfEven);
}

QString format(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (decimals < 0)
        decimals = 0;
    double rounded = roundHalfAway(value, decimals);
    if (rounded == 0)
        rounded = 0.0; // never "-0.00"
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString::number(rounded, 'f', decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString plainDecimal(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    DecimalDigits d = decompose(value);
    if (significantDigits > 0 && static_cast<int>(d.digits.size()) > significantDigits) {
        std::string kept = roundedDigits(d, significantDigits, Mode::HalfAway);
        if (kept.size() > static_cast<std::size_t>(significantDigits)) // 999… carried into 1000…
            ++d.point;
        while (kept.size() > 1 && kept.back() == '0')
            kept.pop_back();
        d.digits = kept;
    }
    std::string text = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.point), '0');
        text += d.digits;
    } else if (d.point >= n) {
        text += d.digits;
        text.append(static_cast<std::size_t>(d.point - n), '0');
    } else {
        text += d.digits.substr(0, static_cast<std::size_t>(d.point));
        text += '.';
        text += d.digits.substr(static_cast<std::size_t>(d.point));
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace telvanta
