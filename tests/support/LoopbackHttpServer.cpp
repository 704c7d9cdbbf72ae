/*
 * Gathers the bytes of a connection until one whole request is there, records it, writes the
 * handler's answer and closes the connection. incomingConnection() makes a plain or a TLS socket
 * and passes it to serve(), which answers at once or polls until the answer's condition holds, and
 * leaves open-ended bodies to streamMore(). The lambdas share the state of a connection, and they
 * and the timers are tied to its socket, so all of it goes when the socket is deleted. A
 * connection takes the TLS setting in force when it arrives, so useTls() belongs before the first
 * client.
 */
#include "LoopbackHttpServer.h"

#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

// A chunk is its size in hex, a line break, the data and a line break: 26 bytes go out after "1a".
// An empty piece stays empty, because a chunk of size 0 would end the body early.
QByteArray Frame(bool chunked, const QByteArray& piece)
{
    if (!chunked || piece.isEmpty())
        return piece;
    return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
}

}

// The first match wins when a name was sent twice. A missing header and one with an empty value
// both give an empty array.
QByteArray LoopbackHttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QTcpServer(parent)
{
}

void LoopbackHttpServer::useTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_tls = true;
    m_certificate = certificate;
    m_key = key;
}

bool LoopbackHttpServer::start() { return listen(QHostAddress::LocalHost, 0); }

// The port is 0 until start() has succeeded, so ask for the URL after that.
QUrl LoopbackHttpServer::url(const QString& path) const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(path);
    return url;
}

// The socket is not added to the pending connections of QTcpServer, so nextPendingConnection()
// does not hand it out; it is served right here.
void LoopbackHttpServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* tls = new QSslSocket(this);
        if (!tls->setSocketDescriptor(descriptor)) {
            delete tls;
            return;
        }
        tls->setLocalCertificate(m_certificate);
        tls->setPrivateKey(m_key);
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        // A client that refuses the certificate just hangs up; nothing to report here.
        connect(tls, &QSslSocket::sslErrors, tls, [] {});
        // The certificate and key must be set before this call. The handshake then runs in the
        // event loop, and readyRead comes with decrypted data.
        tls->startServerEncryption();
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    serve(socket);
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // One request can arrive over several readyRead signals, so the bytes read so far and the
    // answered flag outlive each call.
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, done] {
        *buffer += socket->readAll();
        // A connection serves one request; bytes that come after it are read and ignored.
        if (*done)
            return;
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        LoopbackHttpRequest request;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off.
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
            if (request.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = request.headers.last().second.toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a Content-Length of 20,
        // nothing happens until 124 bytes are there; the next readyRead parses from the start
        // again.
        if (buffer->size() < headerEnd + 4 + length)
            return;
        request.body = buffer->mid(headerEnd + 4, length);
        *done = true;
        // Recorded before the handler runs, so a handler that looks at requests() finds this one
        // as the last.
        m_requests.append(request);

        const LoopbackHttpResponse response = m_handler ? m_handler(request) : LoopbackHttpResponse {};
        const auto send = [socket, response] {
            QByteArray head
                = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
            if (!response.contentType.isEmpty())
                head += "Content-Type: " + response.contentType + "\r\n";
            // A body that streams unchunked gets no length, since its size is not known yet; the
            // client sees its end when the connection closes.
            if (response.chunked)
                head += "Transfer-Encoding: chunked\r\n";
            else if (response.sendContentLength && !response.more)
                head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            socket->write(head + Frame(response.chunked, response.body));
            if (!response.more) {
                if (response.chunked)
                    socket->write("0\r\n\r\n");
                // The socket first sends what is still queued and closes after that, so the answer
                // is not cut short.
                socket->disconnectFromHost();
                return;
            }
            streamMore(socket, response.more, response.moreEveryMs, response.chunked);
        };
        if (!response.sendWhen) {
            send();
            return;
        }
        // As a child of the socket the timer goes with it: once the client has hung up, the
        // condition is no longer asked.
        auto* poll = new QTimer(socket);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, socket, [poll, send, condition = response.sendWhen] {
            if (!condition())
                return;
            // Stopped before sending, so that a later tick cannot send the answer twice.
            poll->stop();
            send();
        });
        poll->start();
    });
}

void LoopbackHttpServer::streamMore(
    QTcpSocket* socket, std::function<QByteArray()> more, int everyMs, bool chunked)
{
    // Writes only while little is queued, so the server's own memory stays small
    // however long the answer goes on.
    constexpr qint64 Queued = 256 * 1024;
    auto pump = [socket, more, everyMs, chunked] {
        auto* tls = qobject_cast<QSslSocket*>(socket);
        // On a TLS socket, data leaves the plain queue once encrypted and waits in a second one;
        // counting the plain queue alone would let memory grow. After disconnectFromHost() the
        // state is no longer connected, so a later tick or signal does not call more() again.
        while (socket->state() == QAbstractSocket::ConnectedState
            && socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0) < Queued) {
            const QByteArray piece = more();
            if (piece.isEmpty()) {
                if (chunked)
                    socket->write("0\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            socket->write(Frame(chunked, piece));
            // A paced answer sends one piece per tick. A tick that finds the queue full takes no
            // piece from more(), so none is lost.
            if (everyMs > 0)
                return;
        }
    };
    if (everyMs > 0) {
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, pump);
        timer->start(everyMs);
        return;
    }
    // Without a pace, each write that drains the queue calls pump again to refill it; the direct
    // call below fills it the first time.
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    if (auto* tls = qobject_cast<QSslSocket*>(socket))
        connect(tls, &QSslSocket::encryptedBytesWritten, socket, pump);
    pump();
}
