// Band lookups and band-99 formulas of the fee-rate table, shared by the fee formulas and the
// generation of fee lines.

#include "budget/fee_bands.h"

#include "base/rounding.h"
#include "budget/domain_terms.h"
#include "budget/fixed_rates.h"
#include "calc/formula_evaluator.h"
#include "store/library_ids.h"

#include <QRegularExpression>

#include <cmath>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

// Walks the bounds in the order given and returns the 1-based position of the first bound the
// value does not exceed, so the bounds must be ascending. For example, value 1500 with {500, 1000,
// 2000} gives 3, and 2500 gives 99. An empty list always gives 99.
int band(double value, std::initializer_list<double> upperBounds)
{
    int i = 1;
    for (const double bound : upperBounds) {
        if (value <= bound)
            return i;
        ++i;
    }
    return 99;
}

int band(double value, double lower, std::initializer_list<double> upperBounds)
{
    // A value equal to `lower` counts as band 0. For example, 35 km against a threshold of 35
    // gives 0, while 36 km goes on to band 1 of the bounds.
    if (value <= lower)
        return 0;
    return band(value, upperBounds);
}

QString formulaInN(const QString &formula, double value)
{
    // Only the first 'n' is replaced, and an 'n' anywhere in the text counts. The value is written
    // as a plain decimal of at most 15 significant digits before jsbds evaluates the text.
    const qsizetype at = formula.indexOf(u'n');
    if (at < 0)
        return QString();
    QString text = formula;
    text.replace(at, 1, plainDecimal(value, 15));
    return calc::jsbds(text);
}

std::optional<double> leadingNumber(const QString &text)
{
    // The match is anchored at the start and allows leading blanks, a sign, forms such as "12",
    // "12." and ".5", and an exponent. " 12.5km" gives 12.5, and "km12" gives nothing.
    static const QRegularExpression number(
        u"^\\s*[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"_s);
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(0).trimmed().toDouble(&ok);
    // A match that overflows, such as "1e999", is refused, so the caller never gets an infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int peopleBand(double days, const QString &projectType)
{
    // For an installation type, 6000 days gives 99. For another type it gives band 7, and anything
    // above 30000 gives 99.
    if (workKind(projectType) == WorkKind::Installation)
        return band(days, {500, 1000, 2000, 3000, 4000, 5000});
    return band(days, {500, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 15000,
                       20000, 25000, 30000});
}

std::optional<int> peopleParent(const QString &projectType)
{
    using namespace store::feilv;
    return byWorkKind(projectType, kLineDispatchPeopleParent, kInstallationDispatchPeopleParent,
                      kPipeDispatchPeopleParent);
}

double dispatchThreshold(store::Edition libedition)
{
    return libedition == store::Edition::Earlier ? kEarlierDispatchFreeKm : kDispatchFreeKm;
}

int dispatchDistanceBand(double km, store::Edition libedition)
{
    // For example, 500 km in an edition other than the earlier one is above 35, then at or below
    // 600, so it is band 3. 4401 km gives 99.
    return band(km, dispatchThreshold(libedition),
                {200,  400,  600,  800,  1000, 1200, 1400, 1600, 1800, 2000, 2200,
                 2400, 2600, 2800, 3000, 3200, 3400, 3600, 3800, 4000, 4200, 4400});
}

} // namespace telvanta::budget
