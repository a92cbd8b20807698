/*
 * Builds what the price inquiry sends to the service: class names become the service's numbers,
 * lists of codes become an "or" condition, and inquiry and service page addresses are made from
 * the settings' base.
 */
#include "online/inquiry.h"

#include <QHash>
#include <QUrlQuery>

namespace telvanta::online {

using namespace Qt::StringLiterals;

QString classNumber(const QString &className)
{
    static const QHash<QString, QString> numbers{{u"光缆"_s, u"2"_s},
                                                 {u"电缆"_s, u"4"_s},
                                                 {u"钢材及其它"_s, u"6"_s},
                                                 {u"塑料及塑料制品"_s, u"8"_s},
                                                 {u"木材及木制品"_s, u"10"_s},
                                                 {u"水泥及水泥制品"_s, u"12"_s},
                                                 {u"设备"_s, u"14"_s}};
    // The lookup uses the trimmed text, but the fallback is the original text. Example: " 电缆 "
    // gives "4", while an unknown " x " comes back with its spaces.
    return numbers.value(className.trimmed(), className);
}

QString codeCondition(const QStringList &codes)
{
    QStringList present;
    for (const QString &c : codes)
        if (!c.trimmed().isEmpty())
            present << c.trimmed();
    // Examples: {"A", " ", "B"} gives "cjid='A' or cjid='B'"; {" A "} gives "A"; a list of only
    // empty codes gives an empty string.
    if (present.size() == 1)
        return present.first();
    QStringList terms;
    for (const QString &c : present)
        terms << u"cjid='"_s + c + u"'"_s;
    return terms.join(u" or "_s);
}

QUrl inquiryUrl(const ServiceSettings &settings, InquiryMode mode, const QString &value)
{
    QUrl url = settings.url(u"down/jglist.asp"_s);
    const QString key = mode == InquiryMode::Code   ? u"cjid"_s
                        : mode == InquiryMode::Name ? u"mc"_s
                                                    : u"lb"_s;
    // Only a class inquiry is mapped to a number; codes and names are sent as typed.
    const QString text = mode == InquiryMode::Class ? classNumber(value) : value;
    QUrlQuery query;
    // Fully encoded, so that "&", "#", "+" and "%" stay part of the value.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(text)));
    // The query is already encoded, so it is set in FullyEncoded form with StrictMode and no
    // further encoding is done.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QUrl servicePageUrl(const ServiceSettings &settings, const QString &button)
{
    static const QHash<QString, QString> paths{{u"but71"_s, u"down/qv/uplive.asp"_s},
                                               {u"but72"_s, u"down/qv/downcl.asp"_s},
                                               {u"but73"_s, u"down/qv/downfw.asp"_s},
                                               {u"but74"_s, QString()},
                                               {u"but75"_s, u"down/qv/downfile.asp"_s},
                                               {u"but76"_s, u"down/qv/downqt.asp"_s}};
    // An unknown button gives an empty path, the same as but74.
    return settings.url(paths.value(button));
}

} // namespace telvanta::online
