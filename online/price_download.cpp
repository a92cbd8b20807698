/*
 * Reads the price list the service offers and downloads single price files into the price folder.
 * readPriceListing() turns the list's bytes into offered entries, skipping plain files already
 * present. downloadPriceFile() fetches one entry through Download under a temporary name. A
 * non-archive must open as a price file before it replaces the target.
 */
#include "online/price_download.h"

#include "library/price_file.h"
#include "online/download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace telvanta::online {

using namespace Qt::StringLiterals;

PriceListing readPriceListing(const QByteArray &bytes, const QString &priceFolder)
{
    PriceListing listing;
    // Item 0 is the list's description; the entries start at item 1.
    const QStringList items = readDelimitedItems(bytes, 100);
    listing.description = items.value(0);
    const QDir folder(priceFolder);
    for (qsizetype i = 1; i < items.size(); ++i) {
        QString entry = items.at(i);
        const qsizetype comment = entry.indexOf(u"//"_s);
        const bool last = comment >= 0;
        // Text before a "//" is still used. Example: "a.jg // end" gives the entry "a.jg" and
        // stops the list.
        if (last)
            entry = entry.left(comment).trimmed();
        // An empty entry is skipped, unless it carried the comment, which ends the list.
        if (entry.isEmpty()) {
            if (last)
                break;
            continue;
        }
        // This is a substring test anywhere in the entry, while offered.archive below looks only
        // at the file's suffix. An entry with "exe" in its description is listed but not marked as
        // an archive.
        const bool archive = entry.contains(u"exe"_s, Qt::CaseInsensitive)
                             || entry.contains(u"rar"_s, Qt::CaseInsensitive);
        // The whole entry as a name in the folder, only when it can be one.
        const Result<QString> plain = serviceFileName(entry);
        // When serviceFileName refuses the whole entry, for example a "description|file" form, it
        // counts as not present and is listed.
        const bool present = plain && QFileInfo::exists(folder.filePath(*plain));
        if (archive || !present) {
            if (entry.contains(u"<htm"_s, Qt::CaseInsensitive))
                break;
            OfferedPriceFile offered;
            offered.entry = entry;
            // The split is at the first "|"; any later "|" stays in the file name.
            if (const qsizetype bar = entry.indexOf(u'|'); bar >= 0) {
                offered.description = entry.left(bar).trimmed();
                offered.file = entry.mid(bar + 1).trimmed();
            } else {
                offered.file = entry;
            }
            const QString suffix = QFileInfo(offered.file).suffix().toLower();
            offered.archive = suffix == u"rar"_s || suffix == u"exe"_s;
            listing.files << offered;
        }
        if (last)
            break;
    }
    return listing;
}

QUrl priceListUrl(const ServiceSettings &settings)
{
    return settings.url(u"down/downjg/qvjg.ini"_s);
}

QUrl priceFileUrl(const ServiceSettings &settings, const QString &file)
{
    return settings.url(u"down/downjg/qv/"_s + file);
}

Result<QString> downloadPriceFile(const ServiceSettings &settings, const OfferedPriceFile &offered,
                                  const QString &priceFolder, bool replace)
{
    // The name is checked before any network access, so a refused name writes nothing.
    Result<QString> name = serviceFileName(offered.file);
    if (!name)
        return name.failure();
    const QString target = QDir(priceFolder).filePath(*name);
    if (QFileInfo::exists(target) && !replace)
        return Error{u"价格文件 %1 已存在"_s.arg(*name), ErrorKind::Cancelled};
    // Downloaded beside the target under another name, checked, then renamed over it.
    const QString fetched = target + u".download"_s;
    Download download(settings);
    // The default checks apply: HTML and empty bodies are refused, with a 512 MiB limit.
    download.start(priceFileUrl(settings, *name), fetched);
    if (const Result<qint64> &done = download.wait(); !done)
        return done.failure();
    if (!offered.archive) {
        // The file is opened only as a test; the opened file is released at the end of this block,
        // before the rename.
        Result<std::unique_ptr<library::PriceFile>> opened = library::PriceFile::open(fetched);
        if (!opened) {
            QFile::remove(fetched);
            return Error{u"下载的 %1 不是价格文件，已删除"_s.arg(*name), ErrorKind::Input};
        }
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(fetched, target)) {
        QFile::remove(fetched);
        return Error{u"无法保存 %1"_s.arg(QDir::toNativeSeparators(target)), ErrorKind::Storage};
    }
    return target;
}

} // namespace telvanta::online
