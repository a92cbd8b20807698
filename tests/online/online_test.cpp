// The online services against a loopback server: version files and release notes, the package
// download and its checks, the price list and price file downloads, the inquiry addresses, and the
// two commands. No request leaves 127.0.0.1.

#include "library/price_file.h"
#include "online/download.h"
#include "online/inquiry.h"
#include "online/price_download.h"
#include "online/service.h"
#include "online/update.h"
#include "tests/support/loopback_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace telvanta;
using test::LoopbackServer;

namespace {

// Encodes text as GB18030, the encoding of the bytes these tests pass to readDelimitedItems and
// readPriceListing, so a decoding mistake shows up as mismatched Chinese text.
QByteArray gbk(const QString &text)
{
    auto encode = QStringEncoder("GB18030");
    return encode(text);
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file simply
// compares unequal to any expected non-empty bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own temporary folder and loopback server, with settings pointed at that
// server over plain http.
class Online : public ::testing::Test
{
protected:
    Online()
    {
        settings.host = server.host();
        settings.scheme = u"http"_s;
        // Two seconds stays below the 3000 ms gap of the stalled route, so that case fails by
        // timeout quickly; raising it past that gap would let the stalled body finish.
        settings.timeoutSeconds = 2;
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Lists only plain files in the temporary folder, sorted by name, so an empty list proves that
    // no download and no part file was left behind.
    QStringList files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    LoopbackServer server;
    online::ServiceSettings settings;
};

} // namespace

// Builds every expected value by hand, so a change in splitting, trimming or version parsing shows
// up here before the network tests run.
TEST(OnlineText, DelimitedItemsVersionsAndServiceNames)
{
    // Items split at commas and at both CRLF and LF, and surrounding spaces are trimmed; the
    // quoted item keeps its comma, and the blank line yields an empty string instead of being
    // dropped.
    EXPECT_EQ(online::readDelimitedItems(
                  gbk(u" 通信版本 V4.10 ,\"修正了表三, 表四\"\r\nhttp://h/p.exe\n\n末项"_s), 10),
              (QStringList{u"通信版本 V4.10"_s, u"修正了表三, 表四"_s, u"http://h/p.exe"_s,
                           QString(), u"末项"_s}));
    // The second argument caps the item count: with 2, "c" and "d" are never returned.
    EXPECT_EQ(online::readDelimitedItems("a,b,c,d", 2), (QStringList{u"a"_s, u"b"_s}));
    // The prefix text, the "V" and the spaces are all dropped, leaving only the number.
    EXPECT_EQ(online::versionNumber(u"通信版本 V 4.10 "_s), u"4.10"_s);

    // order is the expected sign of compareVersions(a, b).
    struct Versions
    {
        const char *a;
        const char *b;
        int order;
    };
    // Parts compare as numbers, so 4.10 is above 4.9; a missing trailing part equals zero (4.9
    // against 4.9.0); a single part can still win (5 above 4.99); and 4.9b orders above 4.9a.
    for (const Versions &c :
         {Versions{"4.10", "4.9", 1}, Versions{"4.9", "4.10", -1}, Versions{"4.9", "4.9.0", 0},
          Versions{"5", "4.99", 1}, Versions{"4.9b", "4.9a", 1}})
        EXPECT_EQ(online::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order)
            << c.a << " " << c.b;

    // Every one of these could leave the target folder: a parent reference, either separator, an
    // absolute or drive path, or a subfolder. An empty or blank name is refused as well.
    for (const QString &bad : {u"../x.qvjg"_s, u"..\\x.qvjg"_s, u"/etc/x.qvjg"_s, u"C:\\x.qvjg"_s,
                               u"a/b.qvjg"_s, u""_s, u" "_s, u".."_s})
        EXPECT_FALSE(online::serviceFileName(bad)) << bad.toStdString();
    // Spaces and non-Latin characters are allowed, and an accepted name comes back unchanged.
    EXPECT_EQ(*online::serviceFileName(u"北京 2026年1月.qvjg"_s), u"北京 2026年1月.qvjg"_s);
}

TEST_F(Online, VersionFilesByEditionNewerVersionsAndPagesInsteadOfFiles)
{
    // The first line gives the version and summary, the second the package address, and lines
    // three and four are skipped. From then on each line is a note, except a line holding "=", as
    // the expected notes below show.
    const QByteArray notes = gbk(
        u"V4.10,修正表三\r\nhttp://"_s + server.host()
        + u"/down/p.exe\r\n第三项\r\n第四项\r\n更新一\r\n键=值\r\n更新二\r\n"_s);
    // Each edition has its own file: the empty edition reads the 08 file, "1" reads the second
    // route and "2" reads the third, which answers with an HTML page.
    server.route(u"/08通信版本.txt"_s, notes);
    server.route(u"/通信版本.txt"_s, gbk(u"V4.9,同一版本\r\nhttp://x/p.exe\r\n"_s));
    server.route(u"/广电版本.txt"_s, "<html><body>error</body></html>");

    // The current version is passed with its "V" prefix and still compares as 4.9.
    Result<online::UpdateOffer> offer = online::checkForUpdate(settings, u""_s, dir.path(),
                                                               u"V4.9"_s);
    ASSERT_TRUE(offer) << offer.error().toStdString();
    EXPECT_TRUE(offer->reached);
    EXPECT_EQ(offer->offered, u"4.10"_s);
    EXPECT_TRUE(offer->newer); // 4.10 is newer than 4.9
    EXPECT_EQ(offer->notes, (QStringList{u"更新一"_s, u"更新二"_s}));
    // The question is built from the offered version and the summary on the first line.
    EXPECT_EQ(offer->question(),
              u"系统检测到新版本的软件,版本号是V4.10,更新修正表三是否进行升级？"_s);
    // The fetched version file is written unchanged as 版本信息.txt in the given folder.
    EXPECT_EQ(fileBytes(path(u"版本信息.txt"_s)), notes);

    // Edition "1" serves V4.9, equal to the current version, so the check reaches the server but
    // offers nothing newer.
    offer = online::checkForUpdate(settings, u"1"_s, dir.path(), u"4.9"_s);
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->reached);
    EXPECT_FALSE(offer->newer);

    // A page leaves the notes of the last file and offers nothing.
    const QByteArray before = fileBytes(path(u"版本信息.txt"_s));
    offer = online::checkForUpdate(settings, u"2"_s, dir.path(), u"4.9"_s);
    ASSERT_TRUE(offer);
    EXPECT_FALSE(offer->reached);
    EXPECT_FALSE(offer->newer);
    EXPECT_EQ(fileBytes(path(u"版本信息.txt"_s)), before);

    // The three checks made exactly one request each, in this order; the package addresses in the
    // notes were never fetched.
    QStringList asked;
    for (const LoopbackServer::Request &r : server.requests())
        asked << r.path;
    EXPECT_EQ(asked, (QStringList{u"/08通信版本.txt"_s, u"/通信版本.txt"_s, u"/广电版本.txt"_s}));

    // Nothing known at all (no notes, 404): an error the silent check keeps to itself.
    QTemporaryDir empty;
    // Replacing the route makes the same path answer 404.
    server.route(u"/08通信版本.txt"_s, "missing", 404);
    EXPECT_FALSE(online::checkForUpdate(settings, u""_s, empty.path(), u"4.9"_s));
}

TEST_F(Online, PackagesAreKeptOnlyWhenCompleteAndChecked)
{
    // 300 KiB with one byte changed every 97, so a truncated or reordered body yields different
    // content and a different digest.
    QByteArray package(300 * 1024, 'p');
    for (int i = 0; i < package.size(); i += 97)
        package[i] = char(i);
    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    LoopbackServer::Route whole;
    whole.body = package;
    server.route(u"/p.exe"_s, whole);
    // With no Content-Length, the body must still be kept once it ends and matches the digest.
    LoopbackServer::Route unsized = whole;
    unsized.sendLength = false;
    server.route(u"/unsized.exe"_s, unsized);
    // Claims 10 more bytes than are sent, so the body ends early and the download must be rejected
    // as incomplete.
    LoopbackServer::Route shortBody = whole;
    shortBody.claimedLength = package.size() + 10;
    shortBody.sendLength = true;
    server.route(u"/short.exe"_s, shortBody);
    // 4096-byte chunks 20 ms apart: 300 KiB takes 75 chunks, about 1.5 s, leaving room for several
    // progress reports before the cancel.
    LoopbackServer::Route slow = whole;
    slow.chunkBytes = 4096;
    slow.chunkDelayMs = 20;
    server.route(u"/slow.exe"_s, slow);
    LoopbackServer::Route stalled = whole;
    stalled.chunkBytes = 1024;
    stalled.chunkDelayMs = 3000; // longer than the timeout between two chunks
    server.route(u"/stalled.exe"_s, stalled);
    server.route(u"/page.exe"_s, "<!DOCTYPE html><html>not here</html>");
    server.route(u"/empty.exe"_s, QByteArray());

    // because is a fragment that must appear in the error text.
    struct Case
    {
        QString name;
        QByteArray sha;
        bool kept;
        QString because;
    };
    // The wrong-digest case reuses p.exe, so only the digest check can reject it.
    const QList<Case> cases{
        {u"p.exe"_s, digest, true, {}},
        {u"unsized.exe"_s, digest, true, {}},
        {u"p.exe"_s, QByteArray(64, 'a'), false, u"SHA-256"_s},
        {u"short.exe"_s, {}, false, u"不完整"_s},
        {u"page.exe"_s, {}, false, u"网页"_s},
        {u"empty.exe"_s, {}, false, u"没有给出内容"_s},
        {u"missing.exe"_s, {}, false, u"404"_s},
        {u"stalled.exe"_s, {}, false, u"超时"_s},
    };
    for (const Case &c : cases) {
        const QString target = path(u"升级包.exe"_s);
        // Removing the target first keeps a file kept by an earlier case from passing a later one.
        QFile::remove(target);
        online::Download download(settings);
        online::DownloadChecks checks;
        checks.sha256 = c.sha;
        download.start(settings.url(c.name), target, checks);
        const Result<qint64> &done = download.wait();
        EXPECT_EQ(bool(done), c.kept) << c.name.toStdString() << " " << done.error().toStdString();
        if (c.kept) {
            EXPECT_EQ(fileBytes(target), package);
        } else {
            EXPECT_TRUE(done.error().contains(c.because)) << done.error().toStdString();
            EXPECT_EQ(files(), QStringList()) << c.name.toStdString(); // nor a part file
        }
    }

    // A slow body reports its progress and can be stopped; nothing is left.
    online::Download download(settings);
    QList<qint64> seen;
    // Cancelling from inside the progress handler: 64 KiB is reached after 16 chunks, well before
    // the 75-chunk end.
    QObject::connect(&download, &online::Download::progress, [&](qint64 received, qint64 total) {
        seen << received;
        EXPECT_EQ(total, package.size());
        if (received >= 64 * 1024)
            download.cancel();
    });
    download.start(settings.url(u"slow.exe"_s), path(u"升级包.exe"_s));
    // A cancelled download reports a cancelled result, not a plain error.
    EXPECT_TRUE(download.wait().cancelled());
    // At least three reports arrive before the 64 KiB mark, so progress comes per chunk and not
    // only at the end.
    EXPECT_GE(seen.size(), 3);
    EXPECT_EQ(files(), QStringList());
}

TEST_F(Online, PriceListsAndPriceFilesDownloadIntoTheirFolderOnly)
{
    const QString folder = path(u"价格文件"_s);
    QDir().mkpath(folder);
    // A real price file to offer, and one already in the folder.
    const QString made = path(u"made.qvjg"_s);
    // A real price file, so that saved downloads can be checked with PriceFile::open.
    ASSERT_TRUE(library::PriceFile::createEmpty(made, u"2026年1月信息价"_s));
    server.route(u"/down/downjg/qv/北京 2026年1月.qvjg"_s, fileBytes(made));
    server.route(u"/down/downjg/qv/上海.qvjg"_s, "<html><body>not found</body></html>");
    // The explicit length keeps the embedded zero byte from ending the data.
    server.route(u"/down/downjg/qv/信息价.rar"_s, QByteArray("Rar!\x1a\x07\x00 rar body", 17));
    server.route(u"/down/downjg/qv/已有.qvjg"_s, fileBytes(made));
    // A file with other content, to show that a download never overwrites it unless replacing is
    // asked for.
    QFile existing(folder + u"/已有.qvjg"_s);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    // The first item is the description. The quoted item holds a label before "|", three traversal
    // names follow, and the "//" comment ends the list, so 不读.qvjg is never read.
    const QByteArray ini = gbk(u"本期信息价,北京 2026年1月.qvjg,上海.qvjg,已有.qvjg,"
                               u"\"说明|信息价.rar\",../x.qvjg,..\\y.qvjg,/etc/z.qvjg,"
                               u"其它|已有.qvjg // 以后的不再读取,不读.qvjg"_s);
    const online::PriceListing listing = online::readPriceListing(ini, folder);
    EXPECT_EQ(listing.description, u"本期信息价"_s);
    QStringList listed;
    for (const online::OfferedPriceFile &f : listing.files)
        listed << f.entry;
    // 已有.qvjg is in the folder already; "其它|已有.qvjg" names no file and is listed; the
    // comment ends the list.
    EXPECT_EQ(listed, (QStringList{u"北京 2026年1月.qvjg"_s, u"上海.qvjg"_s, u"说明|信息价.rar"_s,
                                   u"../x.qvjg"_s, u"..\\y.qvjg"_s, u"/etc/z.qvjg"_s,
                                   u"其它|已有.qvjg"_s}));
    // Only one entry results, so nothing after the markup item is offered.
    EXPECT_EQ(online::readPriceListing("desc,a.qvjg,<html>,b.qvjg", folder).files.size(), 1);

    // The index selects an entry of listing.files in the order checked above.
    auto fetch = [&](int index, bool replace) {
        return online::downloadPriceFile(settings, listing.files.at(index), folder, replace);
    };
    Result<QString> saved = fetch(0, false);
    ASSERT_TRUE(saved) << saved.error().toStdString();
    EXPECT_TRUE(library::PriceFile::open(*saved));
    EXPECT_FALSE(fetch(1, false)); // a page is no price file
    EXPECT_TRUE(fetch(2, false));  // an archive is kept as it came
    // Traversal entries are refused even when replacing is asked for; the final loop also shows
    // that none of them reached the server.
    for (int traversal : {3, 4, 5})
        EXPECT_FALSE(fetch(traversal, true));
    // Without replace, an existing file gives a cancelled result and its bytes stay "mine".
    Result<QString> taken = fetch(6, false);
    EXPECT_TRUE(taken.cancelled());
    EXPECT_EQ(fileBytes(folder + u"/已有.qvjg"_s), QByteArray("mine"));
    EXPECT_TRUE(fetch(6, true));
    EXPECT_TRUE(library::PriceFile::open(folder + u"/已有.qvjg"_s));

    // Entries with "|" are saved under the name after it: the archive as 信息价.rar and index 6 as
    // 已有.qvjg. The HTML answer for 上海.qvjg left no file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{u"信息价.rar"_s, u"北京 2026年1月.qvjg"_s, u"已有.qvjg"_s}));
    // Nothing was written beside the folder; the folder itself is not listed because only files
    // are asked for.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList{u"made.qvjg"_s});
    for (const LoopbackServer::Request &r : server.requests())
        EXPECT_FALSE(r.path.contains(u".."_s)) << r.path.toStdString();
}

TEST_F(Online, InquiryAddressesCarryTheirValuesIntact)
{
    // One page answers every inquiry; only the request target is inspected.
    server.route(u"/down/jglist.asp"_s, "<html>list</html>");
    struct Case
    {
        online::InquiryMode mode;
        QString value;
        QString query;
    };
    // A name goes through as typed. The class 设备 becomes the number 14, while an unknown class
    // passes through as given. Codes join with " or " and the empty one is skipped, and a single
    // code is sent bare.
    const QList<Case> cases{
        {online::InquiryMode::Name, u"钢管 φ50&#1+2%"_s, u"mc=钢管 φ50&#1+2%"_s},
        {online::InquiryMode::Class, u"设备"_s, u"lb=14"_s},
        {online::InquiryMode::Class, u"其它类"_s, u"lb=其它类"_s},
        {online::InquiryMode::Code,
         online::codeCondition({u"GL01"_s, QString(), u"GL02"_s, u"GL03"_s}),
         u"cjid=cjid='GL01' or cjid='GL02' or cjid='GL03'"_s},
        {online::InquiryMode::Code, online::codeCondition({u"GL01"_s}), u"cjid=GL01"_s},
    };
    for (const Case &c : cases) {
        const QString target = path(u"page.html"_s);
        online::Download page(settings);
        online::DownloadChecks checks;
        // The inquiry answer is an HTML page, so refusing HTML is turned off to keep it.
        checks.refuseHtml = false;
        page.start(online::inquiryUrl(settings, c.mode, c.value), target, checks);
        ASSERT_TRUE(page.wait());
        ASSERT_FALSE(server.requests().isEmpty());
        // The raw target, before any decoding by the server, is taken so that the escaping itself
        // can be checked.
        const QByteArray raw = server.requests().last().target;
        // Only the first "=" separates the name from the value, so the "=" signs inside the code
        // condition stay in the value.
        const QString query = QString::fromUtf8(raw.mid(raw.indexOf('?') + 1));
        const qsizetype eq = query.indexOf(u'=');
        EXPECT_EQ(query.left(eq) + u'=' + QUrl::fromPercentEncoding(query.mid(eq + 1).toUtf8()),
                  c.query);
        // An unescaped "&" would start a new parameter and split the typed name.
        EXPECT_FALSE(query.mid(eq + 1).contains(u'&')) << query.toStdString();
    }
    EXPECT_EQ(online::servicePageUrl(settings, u"but73"_s).path(), u"/down/qv/downfw.asp"_s);
}

TEST_F(Online, CommandsCheckTheVersionAndDownloadPriceFiles)
{
    // Lines three to five are skipped, so 新功能 is the only note the command should print.
    server.route(u"/08通信版本.txt"_s,
                 gbk(u"V99.1,大版本\r\nhttp://x/p.exe\r\n3\r\n4\r\n5\r\n新功能\r\n"_s));
    const QString made = path(u"made.qvjg"_s);
    ASSERT_TRUE(library::PriceFile::createEmpty(made));
    // b.qvjg has no route, so its download must fail while a.qvjg succeeds.
    server.route(u"/down/downjg/qvjg.ini"_s, gbk(u"价格文件,a.qvjg,b.qvjg"_s));
    server.route(u"/down/downjg/qv/a.qvjg"_s, fileBytes(made));
    const QString home = path(u"home"_s);
    QDir().mkpath(home);

    // The server answers in this thread: the command runs while the event loop turns.
    auto run = [&](const QStringList &args, QString *out) {
        QProcess p;
        // --home points the command at the temporary home, so its price folder lands under it.
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        // The 60-second timer bounds the wait if the command never finishes.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // If the process never started, finished is not emitted, so the loop is not entered.
        if (p.state() != QProcess::NotRunning)
            loop.exec();
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    EXPECT_EQ(run({u"update-check"_s, u"--http"_s, u"--host"_s, server.host()}, &out), 0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(u"offered: V99.1  (newer)"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"新功能"_s));
    // Without file names, the command only lists the offered files and succeeds.
    EXPECT_EQ(run({u"price-download"_s, u"--http"_s, u"--host"_s, server.host()}, &out), 0);
    EXPECT_TRUE(out.contains(u"a.qvjg"_s) && out.contains(u"b.qvjg"_s)) << out.toStdString();
    // Naming both downloads each in turn; b.qvjg fails, so the exit code is 1 even though a.qvjg
    // is saved.
    EXPECT_EQ(run({u"price-download"_s, u"--http"_s, u"--host"_s, server.host(), u"a.qvjg"_s,
                   u"b.qvjg"_s},
                  &out),
              1);
    EXPECT_TRUE(QFile::exists(home + u"/价格文件/a.qvjg"_s)) << out.toStdString();
    EXPECT_FALSE(QFile::exists(home + u"/价格文件/b.qvjg"_s));
    // An unreachable service: the message, a failure.
    EXPECT_EQ(run({u"update-check"_s, u"--http"_s, u"--host"_s, u"127.0.0.1:1"_s}, &out), 1);
    // Port 1 on loopback has no listener, so the connection fails at once.
    EXPECT_TRUE(out.contains(u"无法连接网络"_s)) << out.toStdString();
}
