/*
 * Answers HTTP requests on a local port from a table of canned routes. Each accepted connection's
 * bytes are buffered until the blank line that ends the request head. The request is then logged
 * and answered from the route table, or with a 404, and the connection is closed. serve reads only
 * the target on the request line, so headers and any body are ignored. Routes with a chunk size
 * send their body bit by bit through a timer owned by the socket.
 */
#include "tests/support/loopback_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace telvanta::test {

LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system pick a free port, which host() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The socket belongs to the server; when the peer disconnects, the socket is deleted
            // later, and its destruction drops its buffer entry so no stale bytes stay keyed by
            // that pointer.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    // Once the head is complete, later bytes on this socket are ignored, so one connection gives
    // exactly one logged request and one answer.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
    m_buffers.remove(socket);
    const QList<QByteArray> parts = line.split(' ');
    const QByteArray target = parts.value(1);
    // A dummy scheme and host make the target parse as an absolute URL: for "/a%20b?x=1%26y" the
    // path is "/a b" and the query "x=1&y".
    const QUrl url = QUrl::fromEncoded("http://loopback" + target);
    Request request;
    request.target = target;
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toLatin1());
    m_requests << request;

    Route answer;
    if (const auto it = m_routes.constFind(request.path); it != m_routes.constEnd()) {
        answer = *it;
    } else {
        answer.status = 404;
        answer.body = "<html><body>404 Not Found</body></html>";
        answer.contentType = "text/html";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status)
                      + (answer.status < 300 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.sendLength)
        head += "Content-Length: "
                + QByteArray::number(answer.claimedLength >= 0 ? answer.claimedLength
                                                               : answer.body.size())
                + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Without a chunk size, the whole body is written at once and the close follows the queued
    // data.
    if (answer.chunkBytes <= 0) {
        socket->write(answer.body);
        socket->disconnectFromHost();
        return;
    }
    // A slow body: one chunk per tick.
    auto *timer = new QTimer(socket);
    QPointer<QTcpSocket> guarded(socket);
    // The offset is shared between timer ticks, and the QPointer makes a tick after the socket's
    // deletion do nothing.
    auto offset = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [guarded, timer, answer, offset] {
        if (!guarded)
            return;
        // Stops once the whole body has gone out or the peer has left; the timer is the socket's
        // child, so it is destroyed with it.
        if (*offset >= answer.body.size() || guarded->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            guarded->disconnectFromHost();
            return;
        }
        guarded->write(answer.body.mid(*offset, answer.chunkBytes));
        *offset += answer.chunkBytes;
    });
    timer->start(answer.chunkDelayMs);
}

} // namespace telvanta::test
