#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace telvanta::online {

// Where the program's online services live and how they are reached: the service host (from the
// branding file), the scheme (https unless the preferences say http), the time a request may
// take and an optional proxy. The preferences keep everything but the host.
struct ServiceSettings
{
    QString host;
    QString scheme = QStringLiteral("https");
    int timeoutSeconds = 20;
    QString proxyHost; // "" no proxy
    int proxyPort = 0;

    // The preferences of this user with `host` as the service host.
    static ServiceSettings load(const QString &host);
    void save() const;

    // scheme://host/ + path; each segment of the path percent-encoded (Chinese names, spaces,
    // "#", "%" arrive intact).
    QUrl url(const QString &path) const;
};

// The delimited-item reader of the service's text files: an item ends at a comma or at the end of
// a line; blanks around it are dropped; a value in double quotes is taken without them and may
// hold commas. At most `max` items. The bytes are UTF-8 when they are valid UTF-8, else GBK.
QStringList readDelimitedItems(const QByteArray &bytes, int max);

// The version file the service offers for a library edition: "08通信版本.txt" (""),
// "通信版本.txt" ("1"), "广电版本.txt" ("2").
QString versionFileName(const QString &edition);
// The version number of a version text: the trimmed text after its first "V" ("" without one).
QString versionNumber(const QString &text);
// Compares two version numbers part by part as numbers ("4.10" > "4.9", "4.9" == "4.9.0"); a
// part that is no number compares as text. Negative, 0 or positive.
int compareVersions(const QString &a, const QString &b);

// A file name the service gave, taken only when it is a plain name inside its folder: names with
// a folder separator, "..", a drive or an absolute path, and empty names are refused.
Result<QString> serviceFileName(const QString &name);

// True when the bytes begin (after blanks) like an HTML page, which a service answers with
// instead of a file when something went wrong.
bool looksLikeHtml(const QByteArray &bytes);

} // namespace telvanta::online
