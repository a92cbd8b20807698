#pragma once

#include "base/result.h"
#include "online/service.h"

#include <QList>
#include <QString>

namespace telvanta::online {

// One price file the service offers.
struct OfferedPriceFile
{
    QString entry;        // the entry as listed: a file name or "description|file name"
    QString description;  // "" for a bare file name
    QString file;         // the file name on the service (the text after the first "|")
    bool archive = false; // a .rar or .exe (kept as downloaded, not opened as a price file)
};

struct PriceListing
{
    QString description; // item 1
    QList<OfferedPriceFile> files;
};

// The price list qvjg.ini read as the download window lists it (at most 100 items): item 1
// describes it; each later item is an entry, cut before a "//" comment (an entry with a comment
// is the last one read); an entry is listed when it names an archive ("exe", "rar") or no file
// named by its whole text is in `priceFolder`; an entry holding "<htm" (the service answered
// with a page) ends the list unlisted.
PriceListing readPriceListing(const QByteArray &bytes, const QString &priceFolder);

// The address of the price list and of one offered file.
QUrl priceListUrl(const ServiceSettings &settings);
QUrl priceFileUrl(const ServiceSettings &settings, const QString &file);

// Downloads one offered file into `priceFolder`. Its name must be a plain file name (else
// refused, nothing written). An existing file is replaced only when `replace` (otherwise an
// ErrorKind::Cancelled error "…已存在" lets a window ask). A price file must open as one before it
// replaces anything; an archive must not be a page. Gives the path written.
Result<QString> downloadPriceFile(const ServiceSettings &settings, const OfferedPriceFile &offered,
                                  const QString &priceFolder, bool replace);

} // namespace telvanta::online
