#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A printing step that could not be done: the queue refused the job, the picture could
// not be read, the printer object could not start a document.
class PrintFailure : public std::exception {
public:
    explicit PrintFailure(QString message)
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
