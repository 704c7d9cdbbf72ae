#pragma once

#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

// A loopback port that never answers. Accepting: connections are taken (the system
// completes them) and nothing is ever said on them, like a server that hangs.
// DroppingConnects: its queue is kept full, so new connection attempts go unanswered,
// like a switched-off host.
class SilentServer {
public:
    enum Kind { Accepting, DroppingConnects };

    explicit SilentServer(Kind kind);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1/<port>", as a HostName setting names a server on another port.
    QString hostName() const;

private:
    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};
