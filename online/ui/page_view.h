#pragma once

#include "online/service.h"

#include <QList>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;
class QNetworkAccessManager;

class QTextBrowser;
class QTimer;

namespace telvanta::online {

// The page view of the online windows: a page of the service fetched off the interface thread
// (Qt's network thread) and shown as rich text; no script runs, pictures and style sheets of the
// page are not fetched. Links open in the same view (those of other hosts in the system's
// browser); every request times out and a new one stops the last; back and forward go through
// the pages shown.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(const ServiceSettings &settings, QWidget *parent = nullptr);
    ~PageView() override;

    void load(const QUrl &url);
    void stop();
    void back();
    void forward();
    bool canGoBack() const { return m_at > 0; }
    bool canGoForward() const { return m_at + 1 < m_history.size(); }
    QUrl url() const { return m_history.value(m_at); }
    QTextBrowser *browser() const { return m_browser; }
    // The text of the status line: "正在打开…", the error, or "".
    QString status() const;
    bool isLoading() const { return m_reply != nullptr; }

Q_SIGNALS:
    void loaded(bool ok);
    void historyChanged();

private:
    void fetch(const QUrl &url);
    void finished();

    ServiceSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    QTextBrowser *m_browser;
    QLabel *m_status;
    QTimer *m_timeout;
    QList<QUrl> m_history;
    qsizetype m_at = -1;
};

} // namespace telvanta::online
