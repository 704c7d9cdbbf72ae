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

    Handler m_handler;
    QList<LoopbackHttpRequest> m_requests;
    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
