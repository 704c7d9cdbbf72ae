#pragma once

#include <QString>
#include <exception>
#include <QByteArray>

// The one error type of the data layer: the database's own formatted message text,
// with the first error code of the status vector when there is one.
class DatabaseError : public std::exception
{
public:
    explicit DatabaseError(QString message, long code = 0)
        : m_message(std::move(message))
        , m_code(code)
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const { return m_message; }
    long code() const { return m_code; }
    // True for an update conflict with a concurrent transaction.
    bool isUpdateConflict() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    long m_code;
    QByteArray m_utf8;
};
