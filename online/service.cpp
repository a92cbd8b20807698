/*
 * Helpers for the online service. ServiceSettings loads and saves the scheme, timeout and proxy
 * under the "Online" group of QSettings, and it builds request URLs from the host. The free
 * functions parse the service's comma-separated text files, extract and compare version numbers,
 * vet file names the service sends, and detect HTML pages returned in place of files.
 */
#include "online/service.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringConverter>
#include <QStringDecoder>

namespace telvanta::online {

using namespace Qt::StringLiterals;

ServiceSettings ServiceSettings::load(const QString &host)
{
    ServiceSettings s;
    s.host = host;
    QSettings settings;
    settings.beginGroup(u"Online"_s);
    // Anything other than http or https, after lowercasing, keeps the default https.
    const QString scheme = settings.value(u"scheme"_s, s.scheme).toString().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        s.scheme = scheme;
    // A stored 0 becomes 1 and a stored 1000 becomes 600.
    s.timeoutSeconds = std::clamp(settings.value(u"timeout"_s, s.timeoutSeconds).toInt(), 1, 600);
    s.proxyHost = settings.value(u"proxyHost"_s).toString().trimmed();
    s.proxyPort = std::clamp(settings.value(u"proxyPort"_s, 0).toInt(), 0, 65535);
    return s;
}

void ServiceSettings::save() const
{
    QSettings settings;
    settings.beginGroup(u"Online"_s);
    settings.setValue(u"scheme"_s, scheme);
    settings.setValue(u"timeout"_s, timeoutSeconds);
    settings.setValue(u"proxyHost"_s, proxyHost);
    settings.setValue(u"proxyPort"_s, proxyPort);
}

QUrl ServiceSettings::url(const QString &path) const
{
    QUrl u;
    u.setScheme(scheme);
    // host may carry a port ("127.0.0.1:8080").
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon > 0 && !host.contains(u']') && host.count(u':') == 1) {
        u.setHost(host.left(colon));
        u.setPort(host.mid(colon + 1).toInt());
    } else {
        u.setHost(host);
    }
    // Empty segments vanish, so an empty path gives "/". A trailing slash survives only when some
    // segment is left, e.g. "a b/" becomes "/a%20b/".
    QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    for (QString &s : segments)
        s = QString::fromLatin1(QUrl::toPercentEncoding(s));
    const QString encoded = u"/"_s + segments.join(u'/')
                            + (path.endsWith(u'/') && !segments.isEmpty() ? u"/"_s : QString());
    // Tolerant mode keeps the %XX sequences built above instead of encoding their percent signs a
    // second time.
    u.setPath(encoded, QUrl::TolerantMode);
    return u;
}

QStringList readDelimitedItems(const QByteArray &bytes, int max)
{
    QString text;
    {
        // If the bytes are not valid UTF-8, they are decoded again as GB18030, or as Latin-1 when
        // that codec is unavailable.
        auto utf8 = QStringDecoder(QStringConverter::Utf8);
        text = utf8(bytes);
        if (utf8.hasError()) {
            auto gbk = QStringDecoder("GB18030");
            text = gbk.isValid() ? gbk(bytes) : QString::fromLatin1(bytes);
        }
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList items;
    QString item;
    bool quoted = false;
    bool wasQuoted = false;
    auto finish = [&] {
        items << (wasQuoted ? item : item.trimmed());
        item.clear();
        wasQuoted = false;
    };
    // Scanning stops as soon as max items are collected, so the rest of the text is never read.
    for (qsizetype i = 0; i < text.size() && items.size() < max; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    item += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                item += c;
            }
            continue;
        }
        // A quote opens a quoted value only when nothing but blanks came before it in the item,
        // and those blanks are dropped. After the value closes, text up to the next comma or line
        // break is ignored. Trace: `a, "b,c" ,d` gives "a", "b,c" and "d".
        if (c == u'"' && item.trimmed().isEmpty()) {
            item.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == u',') {
            finish();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one break, and an empty line yields an empty item.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            finish();
        } else if (!wasQuoted) {
            item += c;
        }
    }
    // A final item is added only if it has text or was quoted, so a closing line break adds no
    // empty item.
    if (items.size() < max && (!item.isEmpty() || wasQuoted))
        finish();
    return items;
}

QString versionFileName(const QString &edition)
{
    if (edition == u"1"_s)
        return u"通信版本.txt"_s;
    if (edition == u"2"_s)
        return u"广电版本.txt"_s;
    return u"08通信版本.txt"_s;
}

QString versionNumber(const QString &text)
{
    const qsizetype v = text.indexOf(u'V', 0, Qt::CaseInsensitive);
    return v < 0 ? QString() : text.mid(v + 1).trimmed();
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    // Missing parts count as "0". Parts that are both numeric compare as numbers ("10" > "9"); any
    // other pair compares as text with QString::compare ("9" < "9b").
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString l = left.value(i, u"0"_s).trimmed();
        const QString r = right.value(i, u"0"_s).trimmed();
        bool lok = false;
        bool rok = false;
        const qlonglong ln = l.toLongLong(&lok);
        const qlonglong rn = r.toLongLong(&rok);
        if (lok && rok) {
            if (ln != rn)
                return ln < rn ? -1 : 1;
        } else if (const int c = l.compare(r); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

Result<QString> serviceFileName(const QString &name)
{
    const QString trimmed = name.trimmed();
    static const QRegularExpression drive(u"^[A-Za-z]:"_s);
    // ".." anywhere is refused, even inside "a..b", and so are a leading drive such as "C:" and a
    // NUL character. On success the trimmed name is returned.
    if (trimmed.isEmpty() || trimmed.contains(u'/') || trimmed.contains(u'\\') || trimmed == u"."_s
        || trimmed.contains(u".."_s) || trimmed.contains(drive) || trimmed.contains(QChar(0)))
        return Error{u"服务器给出的文件名“%1”不是单纯的文件名，已拒绝"_s.arg(name),
                     ErrorKind::Input};
    return trimmed;
}

bool looksLikeHtml(const QByteArray &bytes)
{
    // Only the first 512 bytes, trimmed and lowercased, are checked, and "<htm" anywhere in them
    // also counts.
    const QByteArray head = bytes.left(512).trimmed().toLower();
    return head.startsWith("<!doctype") || head.startsWith("<html") || head.startsWith("<head")
           || head.startsWith("<body") || head.startsWith("<?xml") || head.contains("<htm");
}

} // namespace telvanta::online
