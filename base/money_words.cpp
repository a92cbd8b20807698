#include "base/money_words.h"

#include <QLocale>

#include <cmath>

namespace telvanta {

using namespace Qt::StringLiterals;

namespace {

QString digitWord(QChar digit)
{
    static const QString words = u"零壹贰叁肆伍陆柒捌玖"_s;
    const int d = digit.digitValue();
    return d >= 0 && d <= 9 ? QString(words.at(d)) : QString();
}

// One group of up to four digits, read from its units digit leftwards. A "0" in the tens,
// hundreds or thousands place puts one "零" in front unless the text already begins with one;
// in the upper groups a "0" thousands digit adds nothing. One trailing "零" is removed.
QString groupWords(const QString &digits, bool lowest)
{
    static const QString units[] = {QString(), u"拾"_s, u"佰"_s, u"仟"_s};
    QString built;
    const qsizetype n = digits.size();
    for (qsizetype place = 0; place < n; ++place) {
        const QChar d = digits.at(n - 1 - place);
        if (place == 0) {
            built = digitWord(d);
        } else if (d != u'0') {
            built.prepend(digitWord(d) + units[place]);
        } else if (!(place == 3 && !lowest) && !built.startsWith(u'零')) {
            built.prepend(u'零');
        }
    }
    if (built.endsWith(u'零'))
        built.chop(1);
    return built;
}

} // namespace

QString dxje(double amount)
{
    if (amount == 0)
        return u"零"_s;
    if (amount < 0)
        return u"负"_s + dxje(-amount);
    if (!std::isfinite(amount))
        return QString();

    const QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest).trimmed();
    const qsizetype point = text.indexOf(u'.');
    const QString integer = point < 0 ? text : text.left(point);
    QString decimals;
    if (point >= 0) {
        const QString fraction = text.mid(point + 1);
        if (!fraction.isEmpty() && fraction.at(0) != u'0')
            decimals += digitWord(fraction.at(0)) + u"角"_s;
        if (fraction.size() > 1)
            decimals += digitWord(fraction.at(1)) + u"分"_s;
    }

    // Groups of four digits from the right: 元, 万, 亿, 万亿. Digits beyond the sixteenth are ignored.
    static const QString suffixes[] = {QString(), u"万"_s, u"亿"_s, u"万亿"_s};
    QString words;
    bool any = false;
    for (int group = 0; group < 4; ++group) {
        const qsizetype end = integer.size() - 4 * group;
        if (end <= 0)
            break;
        const qsizetype start = std::max<qsizetype>(0, end - 4);
        const QString part = groupWords(integer.mid(start, end - start), group == 0);
        if (!part.isEmpty()) {
            words.prepend(part + suffixes[group]);
            any = true;
        }
    }
    if (!any)
        return decimals;
    return words + u"元"_s + decimals;
}

} // namespace telvanta
