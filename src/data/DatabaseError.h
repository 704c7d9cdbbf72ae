#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <vector>

// The one error type of the data layer: the database's own formatted message text,
// with the error codes of the status vector when there are any.
class DatabaseError : public std::exception {
public:
    explicit DatabaseError(QString message, std::vector<long> codes = {})
        : m_message(std::move(message))
        , m_codes(std::move(codes))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const { return m_message; }
    const std::vector<long>& codes() const { return m_codes; }
    bool hasCode(long code) const;
    // An update conflict with a concurrent transaction (the other station got there first).
    bool isUpdateConflict() const;
    // A wait for a row another transaction holds ran out (the transaction's lock time-out).
    bool isLockTimeout() const;
    // The link to the server is gone (network error, server shut down).
    bool isConnectionLost() const;
    // The statement was cancelled from another thread.
    bool isCancelled() const;
    // The server still held the statement's previous cursor open (a cancel landed on its
    // close): "Attempt to reopen an open cursor". The statement has been freed; it runs
    // again once prepared anew.
    bool isCursorLeftOpen() const;
    // The code of a lock wait that ran out, which the server reports like an update conflict.
    void markLockTimeout();
    // The call waited for the server longer than the station allows, or the salesperson
    // cancelled the wait; the call was cancelled.
    bool isWaitEnded() const { return m_waitEnded; }
    void markWaitEnded() { m_waitEnded = true; }
    // Counted as a lost link from now on (a commit whose outcome is not known).
    void markConnectionLost();
    // The code of a link to the server that is gone.
    static constexpr long kConnectionLostCode = 335545098;
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    std::vector<long> m_codes;
    QByteArray m_utf8;
    bool m_waitEnded = false;
};
