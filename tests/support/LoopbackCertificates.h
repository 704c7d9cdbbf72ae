#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A throw-away certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, made with the openssl command when a test asks for
// them. Nothing is installed: only code that is handed `authority` trusts it.
struct LoopbackCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QString error;

    bool isValid() const
    {
        return error.isEmpty() && !authority.isNull() && !server.isNull() && !serverKey.isNull();
    }

    static LoopbackCertificates generate();
};
