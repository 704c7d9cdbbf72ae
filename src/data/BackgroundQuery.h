#pragma once

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlParams.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DatabaseError;
class FbClient;

// Searches run off the user-interface thread on a connection of their own, so that a
// keystroke never waits for the search of the previous one. A new search supersedes the
// running one, which is cancelled on the server; only the latest search reports. Rows
// come in pages: the first page as the result, later ones when asked for.
//
// A search is a plan of one or more statements, built on the worker just before it runs
// (so it may look at data that is refreshed meanwhile; it must not reach into an object
// that can be gone by then). The statements run in order until one gives a row; the last
// one's result is reported when none does (a search by name falls back to trade names).
// A step marked as a first paint is reported at once, whatever it gives, and the plan goes
// on: the steps after it give the search's own answer, which confirms or replaces it.
//
// The connection opens on the worker thread as the window comes up. When it could not be
// opened, or a search finds its link to the server gone, that search fails and the next
// one opens the connection again before it runs (once; a failure then is that search's).
// Destroying the query never waits for an opening: a worker still attaching (a server that
// does not answer) is left to finish on its own and then closes its connection, touching
// nothing of the destroyed object.
//
// Signals are emitted on the thread that owns this object.
class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    struct Step {
        QStringList lines;
        SqlParams params;
        // Its first page is shown before the search's own answer (only its first page:
        // no further rows are fetched from it).
        bool firstPaint = false;
    };
    using Plan = std::function<std::vector<Step>()>;

    // `connectionFailureText`, when given, is what a search reports when the connection
    // could not be opened or its link was lost, with "%1" standing for the database's own
    // text (logged as it came). Without it the database's text is reported as it is.
    BackgroundQuery(std::shared_ptr<FbClient> client, FbConnectParams params, const QString& connectionName,
        QObject* parent = nullptr, QString connectionFailureText = {});
    ~BackgroundQuery() override;

    // Starts a search; gives its number.
    quint64 start(Plan plan);
    // Asks for the next page of search `generation` (ignored unless it is the latest).
    void fetchMore(quint64 generation);
    quint64 latest() const { return m_latest.load(); }

    static constexpr int kFirstPage = 64;
    static constexpr int kPage = 256;

    // Workers left attaching by destroyed queries that have not yet given up.
    static int abandonedWorkers();

    const std::shared_ptr<FbClient>& client() const { return m_client; }
    const FbConnectParams& connectParams() const { return m_params; }
    // The search connection's statement counters (for the benchmarks).
    FbConnection::Counters& counters() { return m_connection->counters(); }

Q_SIGNALS:
    // `firstPaint`: rows of a first-paint step; the search's own answer follows.
    void resultReady(quint64 generation, const QStringList& columns, const std::vector<QVariantList>& rows,
        bool more, bool firstPaint);
    void rowsFetched(quint64 generation, const std::vector<QVariantList>& rows, bool more);
    void failed(quint64 generation, const QString& message);

private:
    struct Pending {
        quint64 generation = 0;
        Plan plan;
        // Cancels sent up to the pickup of the request before this one: any sent later may
        // still reach this search's calls.
        quint64 cancelsBefore = 0;
    };
    // What the worker and a destroyed owner share while the connection opens.
    struct Opening {
        std::mutex mutex;
        bool opening = true;
        bool abandoned = false; // the owner was destroyed during an opening
        bool closing = false; // the owner is being destroyed: no opening is started
    };
    enum class Opened { Yes, Failed, Closing, Abandoned };
    // Worker side: opens the connection (again). Abandoned: the owner was destroyed
    // meanwhile and nothing of it may be touched; the connection is closed again.
    static Opened openOnWorker(Opening& opening, FbConnection& connection,
        const std::shared_ptr<FbClient>& client, const FbConnectParams& params, QString& error);
    static QString openConnection(
        FbConnection& connection, const std::shared_ptr<FbClient>& client, const FbConnectParams& params);
    void run();
    // False when the owner was destroyed while the connection opened again.
    bool runSearch(const Pending& request);
    // A cancel sent after `cancelsBefore` may have landed on the worker's current search.
    bool cancelSentSince(quint64 cancelsBefore);
    // Opens the connection again for search `generation`; a failure is reported unless the
    // search was superseded. False as for runSearch.
    bool reconnect(quint64 generation);
    // False: the connection never opened or its link was lost; the next search opens it
    // first (here, where a destroyed owner is never waited for).
    bool connected() const;
    void runFetch(quint64 generation);
    void reportFailure(quint64 generation, const QString& message);
    // Reports a search's error: a lost link in the connection-failure text, anything else in
    // the database's text.
    void onDatabaseError(quint64 generation, const DatabaseError& e);
    QString connectionFailure(const QString& why) const;

    std::shared_ptr<FbClient> m_client;
    FbConnectParams m_params;
    std::shared_ptr<FbConnection> m_connection;
    std::shared_ptr<Opening> m_opening;
    QString m_connectionFailureText;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_hasRequest = false;
    Pending m_request;
    quint64 m_moreFor = 0;
    quint64 m_running = 0; // the search whose statement is on the server, 0 for none
    quint64 m_cancels = 0; // cancels sent on the connection
    quint64 m_cancelsAtPickup = 0; // m_cancels when the worker took its last request
    bool m_stop = false;
    std::atomic<quint64> m_latest { 0 };
    std::thread m_thread;

    // Worker side only.
    std::shared_ptr<FbStatement> m_statement;
    std::unique_ptr<FbCursor> m_cursor;
    quint64 m_cursorGeneration = 0;
};
