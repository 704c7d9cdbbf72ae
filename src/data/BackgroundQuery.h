#pragma once

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlParams.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
//
// The connection opens on the worker thread as the window comes up. Destroying the
// query never waits for that: a worker still attaching (a server that does not answer)
// is left to finish on its own and then closes its connection, touching nothing of the
// destroyed object.
//
// Signals are emitted on the thread that owns this object.
class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    struct Step {
        QStringList lines;
        SqlParams params;
    };
    using Plan = std::function<std::vector<Step>()>;

    // `openFailureText`, when given, is what the searches report when the connection could
    // not be opened, with "%1" standing for the database's own text (logged as it came).
    BackgroundQuery(std::shared_ptr<FbClient> client, FbConnectParams params, const QString& connectionName,
        QObject* parent = nullptr, const QString& openFailureText = {});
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
    void resultReady(
        quint64 generation, const QStringList& columns, const std::vector<QVariantList>& rows, bool more);
    void rowsFetched(quint64 generation, const std::vector<QVariantList>& rows, bool more);
    void failed(quint64 generation, const QString& message);

private:
    struct Pending {
        quint64 generation = 0;
        Plan plan;
    };
    // What the worker and a destroyed owner share while the connection opens.
    struct Opening {
        std::mutex mutex;
        bool opening = true;
        bool abandoned = false;
    };
    static QString openConnection(
        FbConnection& connection, const std::shared_ptr<FbClient>& client, const FbConnectParams& params);
    void run();
    void runSearch(const Pending& request);
    void runFetch(quint64 generation);
    void reportFailure(quint64 generation, const QString& message);

    std::shared_ptr<FbClient> m_client;
    FbConnectParams m_params;
    std::shared_ptr<FbConnection> m_connection;
    std::shared_ptr<Opening> m_opening;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_hasRequest = false;
    Pending m_request;
    quint64 m_moreFor = 0;
    quint64 m_running = 0; // the search whose statement is on the server, 0 for none
    bool m_stop = false;
    std::atomic<quint64> m_latest { 0 };
    std::thread m_thread;

    // Worker side only.
    std::shared_ptr<FbStatement> m_statement;
    std::unique_ptr<FbCursor> m_cursor;
    quint64 m_cursorGeneration = 0;
    QString m_openError;
};
