/*
 * Minimal in-window browser. It loads a URL with its own QNetworkAccessManager, decodes the body
 * as UTF-8 or GB18030, and renders it in a QTextBrowser, with a back/forward history and a status
 * line. Only one request is in flight, because fetch stops the previous one. Each finish or
 * timeout emits loaded, true only for a 2xx answer.
 */
#include "online/ui/page_view.h"

#include "online/download.h"

#include <QDesktopServices>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace telvanta::online {

using namespace Qt::StringLiterals;

PageView::PageView(const ServiceSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_browser(new QTextBrowser(this))
    , m_status(new QLabel(this))
    , m_timeout(new QTimer(this))
{
    setObjectName(u"pageView"_s);
    useProxy(*m_network, settings);
    // The browser follows no links itself; the anchorClicked handler below decides what happens.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_status->setObjectName(u"pageStatus"_s);
    m_timeout->setSingleShot(true);
    // Backs up the transfer timeout by firing after the same number of seconds even while data
    // keeps trickling in. Disconnecting before abort keeps finished from handling the aborted
    // reply.
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_status->setText(u"打开页面超时（%1 秒无响应）"_s.arg(m_settings.timeoutSeconds));
        Q_EMIT loaded(false);
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // Relative links resolve against the current page, and non-web schemes are ignored.
        // Same-host links load here and join the history; other links go to the desktop's browser.
        const QUrl target = url().resolved(link);
        if (target.scheme() != u"http"_s && target.scheme() != u"https"_s)
            return;
        if (target.host() == url().host())
            load(target);
        else
            QDesktopServices::openUrl(target);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_status);
}

PageView::~PageView()
{
    stop();
}

QString PageView::status() const
{
    return m_status->text();
}

void PageView::load(const QUrl &target)
{
    // A new page drops the pages after the current one, as a browser does.
    if (m_at + 1 < m_history.size())
        m_history.erase(m_history.begin() + m_at + 1, m_history.end());
    m_history << target;
    m_at = m_history.size() - 1;
    Q_EMIT historyChanged();
    fetch(target);
}

void PageView::back()
{
    if (!canGoBack())
        return;
    --m_at;
    Q_EMIT historyChanged();
    // Back and forward fetch the page again; nothing is cached.
    fetch(url());
}

void PageView::forward()
{
    if (!canGoForward())
        return;
    ++m_at;
    Q_EMIT historyChanged();
    fetch(url());
}

void PageView::stop()
{
    m_timeout->stop();
    if (m_reply) {
        // m_reply is cleared and the reply disconnected before abort, so the finished slot never
        // sees this reply.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PageView::fetch(const QUrl &target)
{
    stop();
    m_status->setText(u"正在打开 %1 …"_s.arg(target.toDisplayString()));
    QNetworkRequest request(target);
    // Redirects are followed except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_settings.timeoutSeconds * 1000);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &PageView::finished);
    m_timeout->start(m_settings.timeoutSeconds * 1000);
}

void PageView::finished()
{
    m_timeout->stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Null when the reply was already stopped or timed out.
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // At most 8 MiB (8 << 20 = 8,388,608 bytes) of the body is kept.
    const QByteArray body = reply->readAll().left(8 << 20);
    // An error answer that has a body, such as a 404 page, is still shown; only a failure with an
    // empty body clears the view.
    if (reply->error() != QNetworkReply::NoError && body.isEmpty()) {
        m_browser->clear();
        m_status->setText(
            u"无法打开 %1：%2"_s.arg(reply->url().toDisplayString(), reply->errorString()));
        Q_EMIT loaded(false);
        return;
    }
    // The page's text: UTF-8 unless it is not valid UTF-8 (GBK pages of the service).
    auto utf8 = QStringDecoder(QStringConverter::Utf8);
    QString text = utf8(body);
    if (utf8.hasError())
        text = QStringDecoder("GB18030")(body);
    m_browser->setHtml(text);
    // The status text stays empty for 2xx; otherwise it names the code.
    m_status->setText(status >= 200 && status < 300 ? QString() : u"服务器回答 %1"_s.arg(status));
    Q_EMIT loaded(status >= 200 && status < 300);
}

} // namespace telvanta::online
