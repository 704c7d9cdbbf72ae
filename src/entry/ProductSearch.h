#pragma once

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlParams.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FbClient;
class ProductCodeIndex;

// The price table's product searches, run off the user-interface thread on a connection
// of their own (the back office's parameters), so that a keystroke never waits for the
// search of the previous one. A new search supersedes the running one, which is cancelled
// on the server; only the latest search reports. Rows come in pages: the first page as
// the result, later ones when asked for.
//
// The connection opens on the worker thread as the window comes up. Destroying the
// search never waits for that: a worker still attaching (a server that does not answer)
// is left to finish on its own and then closes its connection, touching nothing of the
// destroyed object.
//
// A search by code goes through the station's product code index when it knows the code:
// the same statement with the rows' keys added to its condition, so the back office reads
// those rows by their primary key instead of the whole table (see ProductCodeIndex).
//
// Signals are emitted on the thread that owns this object.
class ProductSearch : public QObject {
    Q_OBJECT
public:
    enum Field { ByGroup, ByCode, ByDescription };

    ProductSearch(std::shared_ptr<FbClient> client, FbConnectParams params, QObject* parent = nullptr,
        std::shared_ptr<ProductCodeIndex> codes = {});
    ~ProductSearch() override;

    // The statement of a field and its Par0 for a typed text.
    static QStringList statement(Field field);
    static SqlParams parameters(Field field, const QString& text);

    // What is sent for a typed text: the field's statement, or for a code the index knows,
    // that statement with the keys of the code's rows, and any row added after the index
    // was read, added to its condition.
    struct Request {
        QStringList lines;
        SqlParams params;
        bool keyed = false;
    };
    static Request request(Field field, const QString& text, const ProductCodeIndex* codes);
    // A code with more rows than this runs the plain statement.
    static constexpr int kMaxKeys = 64;

    // Starts a search; gives its number.
    quint64 search(Field field, const QString& text);
    // Asks for the next page of search `generation` (ignored unless it is the latest).
    void fetchMore(quint64 generation);
    quint64 latest() const { return m_latest.load(); }

    static constexpr int kFirstPage = 64;
    static constexpr int kPage = 256;

    // Workers left attaching by destroyed searches that have not yet given up.
    static int abandonedWorkers();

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
        Field field = ByGroup;
        QString text;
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

    std::shared_ptr<FbClient> m_client;
    FbConnectParams m_params;
    std::shared_ptr<ProductCodeIndex> m_codes;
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
