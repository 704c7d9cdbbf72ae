#pragma once

#include "data/DatabaseError.h"
#include "data/FbRef.h"
#include "data/FbResult.h"
#include "data/SqlParams.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class FbClient;
class FbStatement;
namespace Firebird {
class IAttachment;
class ITransaction;
}

struct FbConnectParams {
    QString host; // empty: the database file is opened by the embedded engine
    int port = 3050;
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("WIN1254");
    // Longest wait for the server to take the connection, in seconds; 0 leaves the
    // client library's own (two minutes and more against a host that is off).
    int connectTimeoutSeconds = 0;
    // Seconds a statement waits for a row another transaction holds before it fails with a
    // lock time-out (at least 2); 0 waits for as long as it takes.
    int lockTimeout = 0;
    // Longest wait for one call to the server (a statement, a fetch, a commit), in seconds:
    // then it is cancelled and the transaction ends; 0 waits for as long as it takes.
    int statementTimeout = 0;
};

// One attachment to a Firebird database. Text goes to and from the program as Unicode
// and travels as the connection's character set. Every statement commits by itself
// unless an explicit transaction is open; both kinds are read committed, record
// version, wait (up to the lock time-out of the connect parameters). Used by one thread
// at a time; cancelOperation() may come from any.
class FbConnection {
public:
    explicit FbConnection(QString name = {});
    ~FbConnection();
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    const QString& name() const { return m_name; }

    void setClient(std::shared_ptr<FbClient> client);
    const std::shared_ptr<FbClient>& client() const { return m_client; }

    // Throws DatabaseError with the database's message.
    void open(const FbConnectParams& params);
    // Opens again with the parameters of the last open(), after the link was lost.
    void reopen();
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    // Grows at every successful open: what was read once per attachment is read again
    // after a new one.
    quint64 attachmentSerial() const { return m_attachSerial; }
    // A statement that meets a lost link marks the connection; the next statement or
    // transaction started outside a transaction opens it again first (one attempt, within the
    // connect time-out), whichever user of the connection it comes from. A connection that
    // never opened stays closed (the station started without its server).
    bool linkLost() const { return m_linkLost; }
    // The database as the salesperson knows it ("do MIRO42", "do PDV"): with it, a lost link
    // is told in words that name the database and say that the next try connects again.
    void setDatabaseLabel(QString label) { m_databaseLabel = std::move(label); }
    // Every error of a statement of this connection passes here: a lost link is marked and,
    // with a database label, worded for the salesperson (codes and the database's text kept).
    DatabaseError failure(DatabaseError error);
    // Connections to servers that go away together (the station's back office and PDV): a
    // link lost on one makes the next use of each of the others open it again too, so an
    // action that uses both works again at its next try. Both must live equally long.
    void shareLinkLossWith(FbConnection& other);
    QString lostLinkText() const;
    QString reopenFailedText() const;
    const QString& databaseLabel() const { return m_databaseLabel; }
    // The error of a statement on a connection that is not open, naming the database by its
    // label when there is one: "A conexão com o banco de dados do PDV não está aberta."
    static QString notOpenText(const QString& databaseLabel = {});

    // Creates the database (the server's or the embedded engine's) and stays attached.
    void createDatabase(const FbConnectParams& params, int pageSize = 8192);
    // Drops the attached database.
    void dropDatabase();

    // How an explicit transaction reads a row whose newest version another transaction has
    // not yet ended: the last committed version, or (WaitForPending) it waits until that
    // transaction commits or rolls back, within the lock time-out, and reads the outcome.
    enum class Reads { LastCommitted, WaitForPending };
    void startTransaction(Reads reads = Reads::LastCommitted);
    void commit();
    // Never throws: a rollback that fails (the link is gone) still ends the transaction here.
    void rollback();
    bool inTransaction() const { return m_explicit != nullptr; }

    // A prepared statement, kept for the life of the connection; preparing the same
    // text again gives the same statement.
    std::shared_ptr<FbStatement> prepare(const QString& sql);

    FbResult query(const QString& sql, const SqlParams& params = {});
    int execute(const QString& sql, const SqlParams& params = {});
    // The same without asking the server how many rows it changed (a round trip less).
    void run(const QString& sql, const SqlParams& params = {});
    // INSERT ... RETURNING: the returned row.
    QVariantList executeReturning(const QString& sql, const SqlParams& params = {});
    // Prepares, runs and frees a statement that will not be run again (scripts, DDL).
    int executeOnce(const QString& sql, const SqlParams& params = {});

    // Ends the statement running on this connection (from another thread).
    void cancelOperation();

    // Runs one call to the server (`call` may throw FbException or DatabaseError) within the
    // statement time-out: once it has waited that long it is cancelled on the server, and
    // when the server does not end it within kCutAfterMs (it does not answer at all), the
    // link is cut (the server rolls the transaction back) and marked lost. The error then
    // names the wait. Through the waiter when one is set. Internal, for FbStatement.
    void serverCall(const std::function<void()>& call);
    static constexpr int kCutAfterMs = 500;
    // How the owner's thread waits for a call: given, the call runs where the waiter runs
    // it (a thread of its own, while the screens stay painted) and returns when it is done.
    using Waiter = std::function<void(const std::function<void()>& call)>;
    void setWaiter(Waiter waiter) { m_waiter = std::move(waiter); }
    // Ends the call that is waiting now (from any thread), as the time-out would; nothing
    // when none is.
    void cancelWait();
    QString waitEndedText(bool byUser) const;
    // From now on every call waits at most `ms` (the end of the run: a server that does not
    // answer must not hold the program's orderly end).
    void boundCallsTo(int ms) { m_closingBoundMs = ms; }

    // Counts statement executions and fetch calls, for the benchmarks.
    struct Counters {
        std::atomic<qint64> executions { 0 };
        std::atomic<qint64> fetches { 0 };
        std::atomic<qint64> prepares { 0 };
        // Statements that met a row another transaction had changed (update conflicts), and
        // those whose wait for a held row ran out.
        std::atomic<qint64> conflicts { 0 };
        std::atomic<qint64> lockTimeouts { 0 };
    };
    Counters& counters() { return m_counters; }

    // Internal, for FbStatement.
    Firebird::IAttachment* attachment() const { return m_attachment.get(); }
    Firebird::ITransaction* currentTransaction();
    unsigned charsetId() const { return m_charsetId; }
    // The error of a statement that started at `startedMs` (a steady clock in milliseconds):
    // the server words a wait that ran out like an update conflict with the transaction that
    // still holds the row, so a conflict that comes after the whole lock time-out is marked
    // as the time-out it is.
    DatabaseError statementError(DatabaseError error, qint64 startedMs) const;
    static qint64 steadyMs();

private:
    struct Watch;
    struct CallEnd {
        bool ended = false;
        bool byUser = false;
        bool cut = false;
    };
    // Cuts the link at once: the call waiting in the client library ends with a lost link.
    void abortOperation();
    void cancelWith(int kind);
    void attach(const FbConnectParams& params, bool create, int pageSize);
    // Opens the connection again when its link was lost and no transaction is open.
    void ensureLink();
    void endAutoTransaction();
    QString connectString(const FbConnectParams& params) const;

    QString m_name;
    std::shared_ptr<FbClient> m_client;
    FbRef<Firebird::IAttachment> m_attachment;
    FbRef<Firebird::ITransaction> m_auto;
    FbRef<Firebird::ITransaction> m_explicit;
    unsigned m_charsetId = 0;
    int m_lockTimeout = 0;
    std::optional<FbConnectParams> m_opened;
    bool m_linkLost = false;
    quint64 m_attachSerial = 0;
    QString m_databaseLabel;
    std::vector<FbConnection*> m_sharesLinkLoss;
    int m_statementTimeout = 0;
    int m_closingBoundMs = 0;
    Waiter m_waiter;
    int m_callDepth = 0;
    std::thread::id m_waitingThread; // the owner's, while its call runs through the waiter
    CallEnd m_lastCallEnd;
    std::unique_ptr<Watch> m_watch;
    QHash<QString, std::shared_ptr<FbStatement>> m_statements;
    mutable Counters m_counters;
};

// An explicit transaction that rolls back when it goes out of scope uncommitted.
class FbTransaction {
public:
    explicit FbTransaction(
        FbConnection& connection, FbConnection::Reads reads = FbConnection::Reads::LastCommitted)
        : m_connection(connection)
    {
        m_connection.startTransaction(reads);
    }
    ~FbTransaction()
    {
        if (!m_done)
            m_connection.rollback();
    }
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    void commit()
    {
        m_connection.commit();
        m_done = true;
    }
    void rollback()
    {
        m_connection.rollback();
        m_done = true;
    }

private:
    FbConnection& m_connection;
    bool m_done = false;
};
