#pragma once

#include "base/result.h"
#include "online/service.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace telvanta::online {

// What the service offers, read from its version file and the release notes 版本信息.txt.
struct UpdateOffer
{
    bool reached = false;   // the version file came (2xx, not a page)
    QString failure;        // why the version file did not come ("" when it came or was a page)
    QString versionText;    // item 1 of the version file: "…V4.10"
    QString offered;        // the version number in it
    QString summary;        // item 2: what changed
    QUrl package;           // item 3: the package's address
    QString noteHeading;    // 版本信息.txt item 1
    QString noteSubheading; // item 2
    QStringList notes;      // the lines of the release notes (items 6… without "=")
    bool newer = false;     // offered is newer than the running version

    // "系统检测到新版本的软件,版本号是V…,更新…是否进行升级？"
    QString question() const;
};

// sj: fetches the edition's version file from the service; when it is the file (2xx, not a page)
// it replaces 版本信息.txt in `programFolder` (through a temporary file); then the release notes
// are read from 版本信息.txt. `current` is the running version ("V4.9" or "4.9"). A failed fetch is
// an error only when nothing is known (no 版本信息.txt either); the offer's `reached` says whether
// the service answered.
Result<UpdateOffer> checkForUpdate(const ServiceSettings &settings, const QString &edition,
                                   const QString &programFolder, const QString &current);

// The release notes file's items read as 版本信息.txt is read (at most 30 items).
void readReleaseNotes(const QByteArray &bytes, UpdateOffer &offer);

// Where the package's published SHA-256 lives: the package address + ".sha256" (its first word
// is the hex digest).
QUrl checksumUrl(const QUrl &package);

// The name the package is saved under in the program folder.
QString packageFileName();

} // namespace telvanta::online
