#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace telvanta::test {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the tests of the online services: a
// route table from a decoded path to a canned answer, and a log of every request. Each answer
// closes its connection.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        bool sendLength = true;    // Content-Length sent (else the close ends the body)
        qint64 claimedLength = -1; // a Content-Length other than the body's (a short body)
        int chunkBytes = 0;        // > 0: the body sent in chunks of this size …
        int chunkDelayMs = 0;      // … this far apart
        QByteArray contentType = "application/octet-stream";
    };
    struct Request
    {
        QString path;      // decoded
        QString query;     // decoded (a value's "&", "+", "#" as sent inside it)
        QByteArray target; // as it came on the request line
    };

    LoopbackServer();
    // host:port to give as the service host.
    QString host() const;
    void route(const QString &path, const Route &answer) { m_routes.insert(path, answer); }
    void route(const QString &path, const QByteArray &body, int status = 200)
    {
        Route r;
        r.status = status;
        r.body = body;
        m_routes.insert(path, r);
    }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers; // what each connection sent so far
};

} // namespace telvanta::test
