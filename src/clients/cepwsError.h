#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Why a call of the postal-code service gave no result: no connection, no answer in
// time, an HTTP error, a SOAP fault or an answer that cannot be read. The text never
// carries the account password (CEPServicePort scrubs it before throwing).
class CepServiceError : public std::exception {
public:
    explicit CepServiceError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
