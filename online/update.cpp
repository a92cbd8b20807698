/*
 * Checks the service for a newer version and keeps the release notes file in step with it.
 * checkForUpdate fetches the edition's version file and, when it is not a page, stores it as
 * 版本信息.txt. It then reads the notes back from that file on disk, so notes from an earlier
 * successful check still show when this fetch fails. readReleaseNotes fills the offer's note
 * fields, and question turns the offer into the prompt.
 */
#include "online/update.h"

#include "online/download.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace telvanta::online {

using namespace Qt::StringLiterals;

QString UpdateOffer::question() const
{
    // The number follows the "V" directly: with offered "4.10" the text reads "…版本号是V4.10,更新…".
    return u"系统检测到新版本的软件,版本号是V"_s + offered + u",更新"_s + summary
           + u"是否进行升级？"_s;
}

void readReleaseNotes(const QByteArray &bytes, UpdateOffer &offer)
{
    const QStringList items = readDelimitedItems(bytes, 30);
    offer.noteHeading = items.value(0);
    offer.noteSubheading = items.value(1);
    offer.notes.clear();
    // Starting at index 5 skips items 3 to 5. Any later item containing "=" is left out of the
    // notes.
    for (qsizetype i = 5; i < items.size(); ++i)
        if (!items.at(i).contains(u'='))
            offer.notes << items.at(i);
}

Result<UpdateOffer> checkForUpdate(const ServiceSettings &settings, const QString &edition,
                                   const QString &programFolder, const QString &current)
{
    UpdateOffer offer;
    const QString notesPath = QDir(programFolder).filePath(u"版本信息.txt"_s);
    const Result<QByteArray> fetched = fetchText(settings, settings.url(versionFileName(edition)));
    // A failed fetch is recorded but does not end the check, because an earlier 版本信息.txt may still
    // supply the notes.
    if (!fetched)
        offer.failure = fetched.error();
    if (fetched) {
        const QStringList items = readDelimitedItems(*fetched, 3);
        // A page in place of the file leaves the notes as they were and offers nothing.
        if (!items.value(0).contains(u'<') && !looksLikeHtml(*fetched)) {
            offer.reached = true;
            offer.versionText = items.value(0);
            offer.offered = versionNumber(offer.versionText);
            offer.summary = items.value(1);
            offer.package = QUrl(items.value(2));
            // QSaveFile replaces the old notes only on commit, so a failed write leaves the
            // previous file intact. If the file cannot be opened, the check continues with the old
            // notes.
            QSaveFile notes(notesPath);
            if (notes.open(QIODevice::WriteOnly)) {
                notes.write(*fetched);
                if (!notes.commit())
                    return Error{u"无法写入 %1"_s.arg(QDir::toNativeSeparators(notesPath)),
                                 ErrorKind::Storage};
            }
        }
    }
    // This read runs after any store above, so the notes come from the file just written when the
    // fetch succeeded.
    QFile notes(notesPath);
    // Without a notes file, a failed fetch becomes the result's error. A successful fetch returns
    // the offer with empty notes.
    if (!notes.open(QIODevice::ReadOnly)) {
        if (!fetched)
            return fetched.failure();
        return offer;
    }
    readReleaseNotes(notes.readAll(), offer);
    const QString running = current.contains(u'V', Qt::CaseInsensitive) ? versionNumber(current)
                                                                        : current.trimmed();
    // An offer with reached false, for example an answer that was a page, never counts as newer.
    offer.newer = offer.reached && !offer.offered.isEmpty()
                  && compareVersions(offer.offered, running) > 0;
    return offer;
}

QUrl checksumUrl(const QUrl &package)
{
    QUrl url = package;
    // Only the path changes, so host and query stay as given: ".../a.exe" becomes
    // ".../a.exe.sha256".
    url.setPath(package.path() + u".sha256"_s);
    return url;
}

QString packageFileName()
{
    return u"升级包.exe"_s;
}

} // namespace telvanta::online
