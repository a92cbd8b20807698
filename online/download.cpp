/*
 * Downloads one HTTP GET into a ".part" file beside the target, checks it, and only then renames
 * it over the target. start() opens the part file, sends the request and connects the reply;
 * readBody() appends each chunk, keeps the first bytes and enforces the size limit; done() runs
 * the final checks and renames. fail() is the one error exit: it aborts the reply and deletes the
 * part file. The m_ended guard means each start ends in exactly one finished(), and wait() runs a
 * local event loop until then. fetchText() uses the same path with a temporary folder.
 */
#include "online/download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

namespace telvanta::online {

using namespace Qt::StringLiterals;

void useProxy(QNetworkAccessManager &network, const ServiceSettings &settings)
{
    // A proxy is set only when both a host and a positive port are given; otherwise NoProxy is set
    // explicitly, so the manager never falls back to an application-wide proxy.
    if (!settings.proxyHost.isEmpty() && settings.proxyPort > 0)
        network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, settings.proxyHost,
                                       quint16(settings.proxyPort)));
    else
        network.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

Download::Download(const ServiceSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_idle(new QTimer(this))
{
    useProxy(*m_network, settings);
    m_idle->setSingleShot(true);
    // The interval is in milliseconds, so a 30 second setting gives 30000. The timer is
    // single-shot and is restarted after every written chunk, so it measures silence, not total
    // time.
    m_idle->setInterval(settings.timeoutSeconds * 1000);
    connect(m_idle, &QTimer::timeout, this, [this] {
        fail(u"连接 %1 超时（%2 秒无响应）"_s.arg(m_url.host()).arg(m_settings.timeoutSeconds),
             ErrorKind::Storage);
    });
}

Download::~Download()
{
    if (m_reply) {
        // Disconnecting first stops the finished() that abort() emits from reaching done() while
        // this object is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_part) {
        m_part->close();
        m_part->remove();
    }
}

void Download::start(const QUrl &url, const QString &target, const DownloadChecks &checks)
{
    // A start while a reply is running is ignored, and no error is reported.
    if (m_reply)
        return;
    m_url = url;
    m_target = target;
    m_checks = checks;
    m_head.clear();
    m_received = 0;
    m_total = -1;
    m_cancelled = false;
    m_ended = false;
    m_clock.start();
    // The result stays "not yet downloaded" until done() or fail() replaces it.
    m_result = Error{u"尚未下载"_s, ErrorKind::Input};

    // Truncate stops a part file left by an earlier attempt from mixing with the new body.
    m_part = std::make_unique<QFile>(target + u".part"_s);
    if (!m_part->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString message = u"无法写入 %1"_s.arg(QDir::toNativeSeparators(m_part->fileName()));
        m_part.reset();
        // The failure is deferred to the event loop so that finished() arrives after start()
        // returns. m_ended is false at this point, so a following wait() still runs its loop and
        // catches it.
        QTimer::singleShot(0, this, [this, message] { fail(message, ErrorKind::Storage); });
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_settings.timeoutSeconds * 1000);
    m_reply = m_network->get(request);
    // total becomes -1 when the server sends no Content-Length.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_total = length.isValid() ? length.toLongLong() : -1;
        Q_EMIT progress(m_received, m_total);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &Download::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &Download::done);
    // Starting the timer here covers the wait for the first bytes.
    m_idle->start();
}

void Download::cancel()
{
    if (!m_reply || m_ended)
        return;
    m_cancelled = true;
    fail(u"已停止下载"_s, ErrorKind::Cancelled);
}

// Before any start, m_ended is true, so wait() returns the "not yet downloaded" error at once.
const Result<qint64> &Download::wait()
{
    if (!m_ended) {
        QEventLoop loop;
        connect(this, &Download::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_result;
}

void Download::readBody()
{
    if (!m_reply || m_ended)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body is read even for an error status so the data is drained; such a body is never
    // written. The status is 0 until headers arrive.
    const QByteArray chunk = m_reply->readAll();
    if (status != 0 && (status < 200 || status > 299))
        return; // an error page: done() says what the server answered
    if (chunk.isEmpty())
        return;
    // Only the first 512 bytes are kept. Example: chunks of 300 and 400 bytes add 300 and then
    // 212.
    if (m_head.size() < 512)
        m_head += chunk.left(512 - m_head.size());
    m_received += chunk.size();
    // The limit is checked on the running total before the chunk is written, so an oversized body
    // never reaches the disk past the limit.
    if (m_received > m_checks.maxBytes) {
        fail(u"下载的文件超过 %1 字节：%2"_s.arg(m_checks.maxBytes).arg(m_url.toDisplayString()));
        return;
    }
    if (m_part->write(chunk) != chunk.size()) {
        fail(u"无法写入 %1"_s.arg(QDir::toNativeSeparators(m_part->fileName())), ErrorKind::Storage);
        return;
    }
    m_idle->start();
    Q_EMIT progress(m_received, m_total);
}

void Download::done()
{
    if (m_ended || !m_reply)
        return;
    // Data can still be unread when finished() comes, so it is drained here. That read can itself
    // fail, hence the m_ended check.
    readBody();
    if (m_ended)
        return;
    const QUrl url = m_url;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299)) {
        fail(u"服务器回答 %1：%2"_s.arg(status).arg(url.toDisplayString()));
        return;
    }
    // Example: a Content-Length of 1000 with 800 bytes received fails here, before the reply's own
    // error, so the message gives both counts.
    if (m_total >= 0 && m_received != m_total) {
        fail(u"下载不完整：收到 %1 字节，应为 %2 字节（%3）"_s.arg(m_received)
                 .arg(m_total)
                 .arg(url.toDisplayString()));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(u"无法下载 %1：%2"_s.arg(url.toDisplayString(), m_reply->errorString()),
             ErrorKind::Storage);
        return;
    }
    // A status of 0 gets past the first check but is refused here, because only 2xx is kept.
    if (status < 200 || status > 299) {
        fail(u"服务器回答 %1：%2"_s.arg(status).arg(url.toDisplayString()));
        return;
    }
    if (m_checks.refuseEmpty && m_received == 0) {
        fail(u"服务器没有给出内容：%1"_s.arg(url.toDisplayString()));
        return;
    }
    if (m_checks.refuseHtml && looksLikeHtml(m_head)) {
        fail(u"服务器给出的是网页而不是文件：%1"_s.arg(url.toDisplayString()));
        return;
    }
    // The part file is closed before it is read back for the hash and before it is renamed.
    m_part->close();
    if (!m_checks.sha256.isEmpty()) {
        QFile body(m_part->fileName());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!body.open(QIODevice::ReadOnly) || !hash.addData(&body)) {
            fail(u"无法读取下载的文件"_s, ErrorKind::Storage);
            return;
        }
        // The expected digest is trimmed and lower-cased, so an upper-case hex value with spaces
        // around it still matches.
        if (hash.result().toHex() != m_checks.sha256.trimmed().toLower()) {
            fail(u"下载的文件校验值（SHA-256）不符，已删除：%1"_s.arg(url.toDisplayString()));
            return;
        }
    }
    // Renamed over the target: an existing file is replaced only by a complete, checked one.
    QFile::remove(m_target);
    if (!m_part->rename(m_target)) {
        fail(u"无法保存 %1"_s.arg(QDir::toNativeSeparators(m_target)), ErrorKind::Storage);
        return;
    }
    // QFile::rename changes the object's file name to the target, so the object is dropped here;
    // otherwise the destructor's remove() would delete the kept file.
    m_part.reset();
    m_result = m_received;
    m_ended = true;
    m_idle->stop();
    // deleteLater is used because this runs inside a slot of the reply.
    m_reply->deleteLater();
    m_reply = nullptr;
    Q_EMIT finished();
}

void Download::fail(const QString &message, ErrorKind kind)
{
    // Only the first reason is kept. A timeout after a cancel changes nothing.
    if (m_ended)
        return;
    m_ended = true;
    m_idle->stop();
    m_result = Error{message, kind};
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // m_reply is cleared and disconnected before abort(), so the finished() that abort() may
        // emit finds the guards in readBody() and done() closed.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_part) {
        m_part->close();
        m_part->remove();
        m_part.reset();
    }
    Q_EMIT finished();
}

Result<QByteArray> fetchText(const ServiceSettings &settings, const QUrl &url)
{
    // The temporary folder and the file in it are deleted when dir leaves scope; the bytes are
    // read out before that.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Error{u"无法建立临时文件夹"_s, ErrorKind::Storage};
    const QString target = dir.filePath(u"text"_s);
    Download download(settings);
    DownloadChecks checks;
    checks.refuseHtml = false; // the callers look for pages themselves
    // 4 << 20 is 4194304 bytes (4 MiB).
    checks.maxBytes = qint64(4) << 20;
    download.start(url, target, checks);
    // done refers into download, which lives until the return, so the failure is copied out while
    // it is still valid.
    if (const Result<qint64> &done = download.wait(); !done)
        return done.failure();
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"无法读取下载的文件"_s, ErrorKind::Storage};
    return file.readAll();
}

} // namespace telvanta::online
