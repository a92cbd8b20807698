#pragma once

#include "base/result.h"
#include "online/service.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QFile;
class QNetworkAccessManager;

class QTimer;

namespace telvanta::online {

// What a download must satisfy before its file is kept.
struct DownloadChecks
{
    bool refuseHtml = true;  // a page (HTML) instead of the file is refused
    bool refuseEmpty = true; // an empty body is refused
    QByteArray sha256;       // hex; when set the body must have this digest
    qint64 maxBytes = qint64(512) << 20;
};

// One HTTP GET of the service written to a file. The body goes to `target` + ".part" beside the
// target and is renamed over the target only when the server answered 2xx, the length matches a
// sent Content-Length, and the checks hold; a cancel, a timeout (no data for the settings'
// timeout) or a failed check deletes the part file and leaves an existing target as it was.
// Network I/O runs in Qt's network thread; the signals come on the thread that started it.
class Download : public QObject
{
    Q_OBJECT
public:
    Download(const ServiceSettings &settings, QObject *parent = nullptr);
    ~Download() override;

    void start(const QUrl &url, const QString &target, const DownloadChecks &checks = {});
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

    // The outcome after finished(): the bytes written, or why nothing was kept.
    const Result<qint64> &result() const { return m_result; }
    // Waits in a local event loop until the download ends (the command line and the checks
    // that must answer before going on).
    const Result<qint64> &wait();

    qint64 received() const { return m_received; }
    qint64 total() const { return m_total; } // -1 when the server sent no length
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void readBody();
    void done();
    void fail(const QString &message, ErrorKind kind = ErrorKind::Input);

    ServiceSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_part;
    QTimer *m_idle;
    QString m_target;
    QUrl m_url;
    DownloadChecks m_checks;
    QByteArray m_head; // the first bytes, to tell a page from a file
    qint64 m_received = 0;
    qint64 m_total = -1;
    bool m_cancelled = false;
    bool m_ended = true;
    QElapsedTimer m_clock;
    Result<qint64> m_result{Error{QStringLiteral("尚未下载"), ErrorKind::Input}};
};

// The proxy of the preferences (none when no proxy host is set) for a network access manager.
void useProxy(QNetworkAccessManager &network, const ServiceSettings &settings);

// A short text of the service fetched into memory (version files, price lists): the same checks
// as a Download without a target file.
Result<QByteArray> fetchText(const ServiceSettings &settings, const QUrl &url);

} // namespace telvanta::online
