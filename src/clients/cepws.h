#pragma once

#include "station/cepwsSettings.h"

#include <QByteArray>
#include <QString>

class QNetworkAccessManager;

// Client of the postal-code web service's contract CEPServicePort: SOAP 1.1 over
// HTTP, RPC style with SOAP encoding, every operation sent with the SOAP action
// "urn:CEPServiceAction" and UTF-8 text. Only obterLogradouroAuth is called.
//
// A call is synchronous for its caller but waits in a local event loop, so windows
// keep painting (the wait window animates); the caller is expected to block user
// input meanwhile (the modal wait window does). Any failure is a CepServiceError.
class CEPServicePort {
public:
    static constexpr int DefaultTimeoutMs = 15000;
    // A street address fits in a few hundred bytes; anything this big is not an answer.
    static constexpr qint64 MaxAnswerBytes = qint64(64) * 1024;

    CEPServicePort(QNetworkAccessManager& network, CepServiceSettings settings);

    // The whole call, from sending to the last byte of the answer, must fit in it.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // The first child of the answer element: one text with the address pieces
    // separated by commas. cep is sent exactly as given.
    QString obterLogradouroAuth(const QString& cep, const QString& usuario, const QString& senha);
    // The same with the account of the settings (UserName, Password).
    QString obterLogradouroAuth(const QString& cep);

    // The SOAP envelope of a call of obterLogradouroAuth, as sent.
    static QByteArray requestEnvelope(
        const QString& ns, const QString& cep, const QString& usuario, const QString& senha);
    // The result text of an answer envelope; throws CepServiceError for a SOAP fault
    // or an envelope that cannot be read. httpCharset, the charset of the answer's
    // Content-Type, decodes an envelope whose XML declares no encoding.
    static QString resultFromEnvelope(const QByteArray& body, const QByteArray& httpCharset = {});

private:
    QNetworkAccessManager& m_network;
    CepServiceSettings m_settings;
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_busy = false;
};
