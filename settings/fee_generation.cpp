// Small shared pieces of the fee line generators.

#include "settings/fee_generation.h"

#include "base/rounding.h"

#include <cmath>

namespace telvanta::settings {

std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are accepted; infinities and NaN from the parse are rejected like
    // non-numeric text.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool positive(const QString &text)
{
    const std::optional<double> value = numberIn(text);
    return value && *value > 0;
}

QString figure(double value)
{
    return plainDecimal(value, 15);
}

bool importedProject(bool k25, store::Edition libedition)
{
    // K25 means an imported project only outside the current edition.
    return k25 && libedition != store::Edition::Current;
}

QString rateText(const QVariant &rate)
{
    // A null or empty rate gives an empty figure rather than "0".
    if (rate.isNull() || rate.toString().isEmpty())
        return QString();
    return figure(rate.toDouble());
}

} // namespace telvanta::settings
