// The online commands: the service's offered version and release notes, and the price files it
// offers downloaded into 价格文件.

#include "app/branding.h"
#include "app/startup.h"
#include "cli/cli.h"
#include "online/price_download.h"
#include "online/update.h"
#include "online/download.h"
#include "store/database.h"
#include "store/edition.h"

#include <QDir>
#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// The service as the preferences and the branding file give it; --host (and --http) override.
online::ServiceSettings service(Context &ctx, QStringList &args)
{
    // The options are taken out of args, so the arguments left over are the command's own:
    // updateCheck rejects any, and priceDownload treats them as file names.
    const QString host = takeOption(args, u"--host"_s);
    const bool http = takeFlag(args, u"--http"_s);
    // An empty --host falls back to the serviceHost that the branding file in the program folder
    // gives.
    online::ServiceSettings settings = online::ServiceSettings::load(
        host.isEmpty() ? app::readBranding(ctx.folder()).serviceHost : host);
    // --http is applied after load, so it changes only the scheme of the settings that were
    // loaded.
    if (http)
        settings.scheme = u"http"_s;
    return settings;
}

// update-check [--host H] [--http]
int updateCheck(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const online::ServiceSettings settings = service(ctx, args);
    // Anything left after the service options returns 2.
    if (!args.isEmpty())
        return 2;
    const store::ProgramFolder folder = ctx.folder();
    // The edition stays Current unless the library exists and opens read-only; a failed open keeps
    // Current without any message.
    store::Edition edition = store::Edition::Current;
    if (QFileInfo::exists(folder.libraryPath())) {
        store::Database library(store::FileKind::Library);
        if (library.open(folder.libraryPath(), store::Database::OpenMode::ReadOnly))
            edition = app::readEdition(library);
    }
    // The running version comes from the TELVANTA_VERSION macro and is sent to the service as the
    // version to compare against.
    const QString current = QStringLiteral(TELVANTA_VERSION);
    Result<online::UpdateOffer> offer = online::checkForUpdate(settings,
                                                               store::editionText(edition),
                                                               folder.root(), current);
    // Both kinds of failure, an error Result or an offer that carries failure text, print the same
    // network message with their detail and return 1.
    if (!offer || !offer->failure.isEmpty()) {
        ctx.err << "无法连接网络,请检查网络是否正常,请稍后再试！ ("
                << (offer ? offer->failure : offer.error()) << ")" << Qt::endl;
        return 1;
    }
    ctx.out << "current: V" << current << Qt::endl;
    // When reached is false there is no offered version, summary or package to show; the note
    // lines below are still printed.
    if (!offer->reached)
        ctx.out << "offered: (the service gave no version file)" << Qt::endl;
    else
        ctx.out << "offered: V" << offer->offered << (offer->newer ? "  (newer)" : "") << Qt::endl
                << "summary: " << offer->summary << Qt::endl
                << "package: " << offer->package.toString() << Qt::endl;
    // The heading and subheading are printed only when they are non-empty, whatever reached was.
    if (!offer->noteHeading.isEmpty())
        ctx.out << offer->noteHeading << Qt::endl;
    if (!offer->noteSubheading.isEmpty())
        ctx.out << offer->noteSubheading << Qt::endl;
    for (const QString &line : offer->notes)
        ctx.out << "  " << line << Qt::endl;
    return 0;
}

// price-download [--host H] [--http] [--replace] [FILE…]: without files it lists the offer.
int priceDownload(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const online::ServiceSettings settings = service(ctx, args);
    // --replace is taken after the service options, so only file names are left in args.
    const bool replace = takeFlag(args, u"--replace"_s);
    const QString priceFolder = ctx.folder().path(u"价格文件"_s);
    // mkpath creates the price folder, including its parents, before the listing is fetched, so
    // listing and downloads both have a folder to work against.
    QDir().mkpath(priceFolder);
    const Result<QByteArray> list = online::fetchText(settings, online::priceListUrl(settings));
    // An HTML body counts as a failure just like a failed fetch. The error detail in brackets is
    // added only when the fetch itself failed.
    if (!list || online::looksLikeHtml(*list)) {
        ctx.err << "下载价格文件失败!请检查网络是否正常!"
                << (list ? QString() : u" ("_s + list.error() + u")"_s) << Qt::endl;
        return 1;
    }
    const online::PriceListing listing = online::readPriceListing(*list, priceFolder);
    // With no file names, only the listing's description and offered files are printed, and the
    // command returns 0.
    if (args.isEmpty()) {
        ctx.out << listing.description << Qt::endl;
        for (const online::OfferedPriceFile &f : listing.files)
            ctx.out << "  " << f.file
                    << (f.description.isEmpty() ? QString() : u"  "_s + f.description) << Qt::endl;
        return 0;
    }
    int failed = 0;
    for (const QString &wanted : args) {
        const auto offered = std::find_if(listing.files.cbegin(), listing.files.cend(),
                                          [&](const online::OfferedPriceFile &f) {
                                              // A name given on the command line can match either
                                              // the file name or the entry; the first offered file
                                              // that matches is used.
                                              return f.file == wanted || f.entry == wanted;
                                          });
        // An unknown name counts as a failure, and the loop goes on to the remaining names.
        if (offered == listing.files.cend()) {
            ctx.err << wanted << ": 服务器没有提供这个文件" << Qt::endl;
            ++failed;
            continue;
        }
        const Result<QString> saved = online::downloadPriceFile(settings, *offered, priceFolder,
                                                                replace);
        if (!saved) {
            ctx.err << offered->file << ": " << saved.error()
                    << (saved.cancelled() ? u"（--replace 替换）"_s : QString()) << Qt::endl;
            ++failed;
        } else {
            ctx.out << "downloaded " << QDir::toNativeSeparators(*saved) << Qt::endl;
        }
    }
    // One failed name is enough to return 1, even when the other files were downloaded.
    return failed ? 1 : 0;
}

} // namespace

void addOnlineCommands(QList<Command> &commands)
{
    commands << Command{u"update-check"_s, u"[--host H] [--http]"_s,
                        u"the version the service offers and its release notes"_s, updateCheck}
             << Command{u"price-download"_s, u"[--host H] [--http] [--replace] [FILE...]"_s,
                        u"list the service's price files, or download them into 价格文件"_s,
                        priceDownload};
}

} // namespace telvanta::cli
