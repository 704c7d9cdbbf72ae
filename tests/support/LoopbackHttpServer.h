#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <functional>

// One request as the loopback server received it. Header names are kept as sent;
// header() looks them up without regard to case.
struct LoopbackHttpRequest {
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

struct LoopbackHttpResponse {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    // Without it the end of the body is the end of the connection.
    bool sendContentLength = true;
    // The answer goes out once this returns true (checked every 10 ms); one that
    // never returns true makes a server that never answers.
    std::function<bool()> sendWhen {};
    // After the body more follows: each call gives the next piece, an empty one ends
    // the answer. A piece goes out every moreEveryMs, or with 0 whenever the socket has
    // room (as fast as the client takes it: an endless answer). Chunked frames each piece.
    std::function<QByteArray()> more {};
    int moreEveryMs = 0;
    bool chunked = false;
};

// A small HTTP/1.1 server on 127.0.0.1, on a port the system picks, that answers
// every request through the handler and remembers what it was sent. With
// useTls() it speaks HTTPS with the given certificate. It lives on the test's
// thread: it answers while the code under test waits in a local event loop.
class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT

public:
    using Handler = std::function<LoopbackHttpResponse(const LoopbackHttpRequest&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void useTls(const QSslCertificate& certificate, const QSslKey& key);
    // Listens on 127.0.0.1, port 0.
    bool start();
    // http(s)://127.0.0.1:<port><path>
    QUrl url(const QString& path = QStringLiteral("/")) const;
    const QList<LoopbackHttpRequest>& requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket);
    static void streamMore(QTcpSocket* socket, std::function<QByteArray()> more, int everyMs, bool chunked);

    Handler m_handler;
    QList<LoopbackHttpRequest> m_requests;
    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
