#pragma once

#include "data/FbConnection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FbClient;

// The station's map from a product code to the keys (IDPK) of the CadProdutos rows that
// carry it, so that a search by code can reach its rows through the table's primary key
// instead of reading the whole table: the back office indexes products by (group, code),
// never by code alone. It also holds the listed products' descriptions in the order the
// description search shows them, so that such a search can name the keys of its first
// page (the back office has no index on descriptions either, and sorts every matching
// row before it sends the first).
//
// The map only gives the grid its first paint; the statement it guides still runs on the
// server with the code in its condition, so a row the map names wrongly (removed, or its
// code changed) is simply not selected. Rows added since carry keys above the highest key
// the map has seen (the back office numbers them from a generator), so that statement asks
// for those too. What the map cannot point to is a product whose code was changed to this
// one since it was read: the search's own statement, run right after, brings it. The map
// goes stale after kMaxAge, and the next use starts a new reading in the background while
// the old map keeps serving.
//
// Thread-safe: the reading runs on a thread and a connection of its own.
class ProductCodeIndex {
public:
    static constexpr std::chrono::seconds kMaxAge { 300 };

    ProductCodeIndex() = default;
    ~ProductCodeIndex();
    ProductCodeIndex(const ProductCodeIndex&) = delete;
    ProductCodeIndex& operator=(const ProductCodeIndex&) = delete;

    // One reading of the table.
    struct Snapshot {
        QHash<QString, int> single; // code -> its one key, or -(n+1): the n-th list of `several`
        std::vector<std::vector<int>> several;
        int highestKey = 0;
        int rows = 0;
        double loadMs = 0;
        QElapsedTimer age;

        // The rows the price table lists (a description not blank, a group that exists and
        // does not begin with "FORA-"), in the order of their descriptions as the back office
        // sorts them (the bytes of code page 1254, a shorter text as if padded with blanks);
        // the descriptions' bytes one after the other in `descriptions`.
        struct Listed {
            int key;
            quint32 at;
            quint32 size;
        };
        std::vector<Listed> listed;
        QByteArray descriptions;

        // The keys of a code; empty when the map does not know it.
        std::vector<int> keys(const QString& code) const;
        // The keys of the first `limit` listed rows whose description matches the LIKE
        // pattern (% any text, _ any one character, compared as code page 1254 bytes).
        std::vector<int> firstByDescription(const QString& pattern, int limit) const;
    };

    // Starts a reading in the background unless a fresh map is there or one is being read.
    void refreshIfStale(std::shared_ptr<FbClient> client, const FbConnectParams& params);
    // The map in use (null before the first reading ends, or when it failed).
    std::shared_ptr<const Snapshot> snapshot() const;
    // Ends a reading in progress (its statement is cancelled) and starts no other.
    void stop();
    // Waits for a reading in progress to end (tests and benchmarks).
    void wait();
    // The message of the last reading that failed (empty when it worked).
    QString lastError() const;

    // Reads the map through a connection (on the caller's thread).
    static std::shared_ptr<Snapshot> read(FbConnection& connection);
    // How codes are compared: Firebird ignores trailing blanks when it compares texts.
    static QString normalized(const QString& code);

private:
    void join();

    mutable std::mutex m_mutex;
    std::shared_ptr<const Snapshot> m_snapshot;
    std::unique_ptr<FbConnection> m_connection;
    std::thread m_thread;
    bool m_loading = false;
    bool m_stop = false;
    QString m_error;
};
