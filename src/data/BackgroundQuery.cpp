#include "data/BackgroundQuery.h"

#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/Log.h"
#include "data/SqlText.h"

#include <QMetaObject>

namespace {

// A cancel of a superseded search; not a wait that ran out, which is this search's failure.
bool isCancellation(const DatabaseError& e)
{
    if (e.isWaitEnded())
        return false;
    return e.isCancelled()
        || e.message().contains(QLatin1String("operation was cancelled"), Qt::CaseInsensitive);
}

std::atomic<int> g_abandonedWorkers { 0 };

}

int BackgroundQuery::abandonedWorkers() { return g_abandonedWorkers.load(); }

BackgroundQuery::BackgroundQuery(std::shared_ptr<FbClient> client, FbConnectParams params,
    const QString& connectionName, QObject* parent, QString connectionFailureText)
    : QObject(parent)
    , m_client(std::move(client))
    , m_params(std::move(params))
    , m_connection(std::make_shared<FbConnection>(connectionName))
    , m_opening(std::make_shared<Opening>())
    , m_connectionFailureText(std::move(connectionFailureText))
{
    // The worker's first step works only on what it holds itself, so that it may outlive
    // this object while the server keeps it waiting. A failure is reported by the first
    // search, which tries again.
    m_thread = std::thread(
        [this, opening = m_opening, connection = m_connection, client = m_client, params = m_params] {
            QString error;
            const Opened opened = openOnWorker(*opening, *connection, client, params, error);
            if (opened == Opened::Abandoned || opened == Opened::Closing)
                return;
            run();
        });
}

BackgroundQuery::~BackgroundQuery()
{
    {
        std::lock_guard lock(m_opening->mutex);
        if (m_opening->opening) {
            m_opening->abandoned = true;
            ++g_abandonedWorkers;
            m_thread.detach();
            return;
        }
        m_opening->closing = true;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_running)
            m_connection->cancelOperation();
    }
    m_wake.notify_all();
    m_thread.join();
}

quint64 BackgroundQuery::start(Plan plan)
{
    const quint64 generation = ++m_latest;
    {
        std::lock_guard lock(m_mutex);
        m_request = { generation, std::move(plan) };
        m_hasRequest = true;
        // Under the lock the worker cannot start the new statement, so the cancel can only
        // reach the superseded one.
        if (m_running && m_running < generation) {
            m_connection->cancelOperation();
            ++m_cancels;
        }
    }
    m_wake.notify_all();
    return generation;
}

void BackgroundQuery::fetchMore(quint64 generation)
{
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_latest.load())
            return;
        m_moreFor = generation;
    }
    m_wake.notify_all();
}

BackgroundQuery::Opened BackgroundQuery::openOnWorker(Opening& opening, FbConnection& connection,
    const std::shared_ptr<FbClient>& client, const FbConnectParams& params, QString& error)
{
    {
        std::lock_guard lock(opening.mutex);
        if (opening.closing)
            return Opened::Closing;
        opening.opening = true;
    }
    error = openConnection(connection, client, params);
    if (!error.isEmpty())
        qCWarning(lcDb).noquote() << connection.name() << "could not be opened:" << error;
    std::lock_guard lock(opening.mutex);
    opening.opening = false;
    if (opening.abandoned) {
        connection.close();
        --g_abandonedWorkers;
        return Opened::Abandoned;
    }
    return error.isEmpty() ? Opened::Yes : Opened::Failed;
}

QString BackgroundQuery::openConnection(
    FbConnection& connection, const std::shared_ptr<FbClient>& client, const FbConnectParams& params)
{
    // The connection opens while the window comes up, not at the first keystroke.
    try {
        if (!client)
            throw DatabaseError(QStringLiteral("Biblioteca do Firebird não carregada."));
        connection.setClient(client);
        connection.open(params);
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

void BackgroundQuery::run()
{
    for (;;) {
        Pending request;
        quint64 more = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_hasRequest || m_moreFor; });
            if (m_stop)
                break;
            const quint64 cancelsBefore = m_cancelsAtPickup;
            m_cancelsAtPickup = m_cancels;
            if (m_hasRequest) {
                request = std::move(m_request);
                request.cancelsBefore = cancelsBefore;
                m_hasRequest = false;
                m_moreFor = 0;
                m_running = request.generation;
            } else {
                more = m_moreFor;
                m_moreFor = 0;
                m_running = more;
            }
        }
        if (request.generation) {
            if (!runSearch(request))
                return; // this object is gone
        } else {
            runFetch(more);
        }
        std::lock_guard lock(m_mutex);
        m_running = 0;
    }
    m_cursor.reset();
    m_statement.reset();
    m_connection->close();
}

QString BackgroundQuery::connectionFailure(const QString& why) const
{
    return m_connectionFailureText.isEmpty() ? why : m_connectionFailureText.arg(why);
}

void BackgroundQuery::reportFailure(quint64 generation, const QString& message)
{
    QMetaObject::invokeMethod(
        this, [this, generation, message] { Q_EMIT failed(generation, message); }, Qt::QueuedConnection);
}

void BackgroundQuery::onDatabaseError(quint64 generation, const DatabaseError& e)
{
    if (!e.isConnectionLost()) {
        reportFailure(generation, e.message());
        return;
    }
    qCWarning(lcDb).noquote() << m_connection->name() << "lost its link:" << e.message();
    reportFailure(generation, connectionFailure(e.message()));
}

bool BackgroundQuery::connected() const { return m_connection->isOpen() && !m_connection->linkLost(); }

bool BackgroundQuery::reconnect(quint64 generation)
{
    {
        // Nothing may cancel on the connection while it is replaced.
        std::lock_guard lock(m_mutex);
        m_running = 0;
    }
    m_statement.reset();
    // Held here: the object may be destroyed while the server keeps the worker waiting.
    const std::shared_ptr<Opening> opening = m_opening;
    const std::shared_ptr<FbConnection> connection = m_connection;
    const std::shared_ptr<FbClient> client = m_client;
    const FbConnectParams params = m_params;
    QString error;
    const Opened opened = openOnWorker(*opening, *connection, client, params, error);
    if (opened == Opened::Abandoned)
        return false;
    if (opened == Opened::Failed && generation == m_latest.load())
        reportFailure(generation, connectionFailure(error));
    std::lock_guard lock(m_mutex);
    m_running = generation;
    return true;
}

bool BackgroundQuery::cancelSentSince(quint64 cancelsBefore)
{
    std::lock_guard lock(m_mutex);
    return m_cancels != cancelsBefore;
}

bool BackgroundQuery::runSearch(const Pending& request)
{
    m_cursor.reset();
    m_cursorGeneration = 0;
    if (!connected()) {
        if (!reconnect(request.generation))
            return false;
        if (!connected() || request.generation != m_latest.load())
            return true;
    }
    for (int attempt = 0;; ++attempt) {
        try {
            const std::vector<Step> steps = request.plan ? request.plan() : std::vector<Step>();
            for (size_t i = 0; i < steps.size(); ++i) {
                m_statement = m_connection->prepare(SqlText::join(steps[i].lines));
                m_cursor = m_statement->openCursor(steps[i].params);
                std::vector<QVariantList> rows;
                const bool more = m_cursor->fetch(rows, kFirstPage);
                if (!more)
                    m_cursor.reset();
                if (request.generation != m_latest.load())
                    return true; // superseded: the newer search reports
                const bool last = i + 1 == steps.size();
                const bool firstPaint = steps[i].firstPaint && !last;
                if (firstPaint)
                    m_cursor.reset();
                else if (rows.empty() && !last)
                    continue;
                else
                    m_cursorGeneration = request.generation;
                QMetaObject::invokeMethod(
                    this,
                    [this, g = request.generation, columns = m_statement->columns(), rows = std::move(rows),
                        more = more && !firstPaint,
                        firstPaint] { Q_EMIT resultReady(g, columns, rows, more, firstPaint); },
                    Qt::QueuedConnection);
                if (!firstPaint)
                    return true;
            }
            return true;
        } catch (const DatabaseError& e) {
            m_cursor.reset();
            if (request.generation != m_latest.load())
                return true;
            // A cancel meant for the search before this one may still land on it, or on the
            // close of that search's cursor, which the client sends along with this search:
            // the statement has been freed then, and runs again prepared anew. A call it cut
            // short can also leave the statement in a state the server then refuses in words
            // of its own ("SQLDA error"): after a cancel any error but a lost link runs the
            // search again on a statement prepared anew; a fault of the search's own fails
            // every time and is reported.
            const bool retry = isCancellation(e) || e.isCursorLeftOpen()
                || (!e.isConnectionLost() && cancelSentSince(request.cancelsBefore));
            if (retry && attempt < 3) {
                if (m_statement)
                    m_statement->discard();
                continue;
            }
            onDatabaseError(request.generation, e);
            return true;
        }
    }
}

void BackgroundQuery::runFetch(quint64 generation)
{
    if (!m_cursor || generation != m_cursorGeneration || generation != m_latest.load())
        return;
    try {
        std::vector<QVariantList> rows;
        const bool more = m_cursor->fetch(rows, kPage);
        if (!more)
            m_cursor.reset();
        if (generation != m_latest.load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, rows = std::move(rows), more] { Q_EMIT rowsFetched(generation, rows, more); },
            Qt::QueuedConnection);
    } catch (const DatabaseError& e) {
        m_cursor.reset();
        if (generation != m_latest.load() || isCancellation(e))
            return;
        onDatabaseError(generation, e);
    }
}
