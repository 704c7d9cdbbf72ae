#include "SilentServer.h"

#include <QHostAddress>

SilentServer::SilentServer(Kind kind)
{
    // Nothing is accepted by the program: the system's queue does all there is.
    m_server.setListenBacklogSize(kind == DroppingConnects ? 0 : 64);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return;
    m_server.pauseAccepting();
    if (kind != DroppingConnects)
        return;
    // A full queue drops every further SYN; the first one or two connections fill it.
    for (int i = 0; i < 3; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port());
        socket->waitForConnected(200);
        m_fillers.push_back(std::move(socket));
    }
}

QString SilentServer::hostName() const { return QStringLiteral("127.0.0.1/%1").arg(port()); }
