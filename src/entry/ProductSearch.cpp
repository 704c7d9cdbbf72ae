#include "entry/ProductSearch.h"

#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/FbStatement.h"
#include "data/ProductCodeIndex.h"
#include "data/SqlText.h"

#include <QMetaObject>

namespace {

QStringList searchLines(const QString& condition, const QString& order)
{
    return { QStringLiteral("SELECT P.*"), QStringLiteral("FROM CadProdutos P"),
        QStringLiteral("LEFT JOIN CadGrupos G ON (G.CodGrupo = P.CodGrupo)"), QStringLiteral("WHERE"),
        condition, QStringLiteral("COALESCE(NULLIF(TRIM(P.Descricao), ''), '') <> ''"),
        QStringLiteral("AND (G.CodGrupo NOT STARTING WITH 'FORA-')"), order };
}

bool isCancellation(const DatabaseError& e)
{
    return e.isCancelled()
        || e.message().contains(QLatin1String("operation was cancelled"), Qt::CaseInsensitive);
}

std::atomic<int> g_abandonedWorkers { 0 };

}

int ProductSearch::abandonedWorkers() { return g_abandonedWorkers.load(); }

ProductSearch::ProductSearch(std::shared_ptr<FbClient> client, FbConnectParams params, QObject* parent,
    std::shared_ptr<ProductCodeIndex> codes)
    : QObject(parent)
    , m_client(std::move(client))
    , m_params(std::move(params))
    , m_codes(std::move(codes))
    , m_connection(std::make_shared<FbConnection>(QStringLiteral("ZConnection1_Pesquisa")))
    , m_opening(std::make_shared<Opening>())
{
    // The worker's first step works only on what it holds itself, so that it may outlive
    // this object while the server keeps it waiting.
    m_thread = std::thread(
        [this, opening = m_opening, connection = m_connection, client = m_client, params = m_params] {
            const QString error = openConnection(*connection, client, params);
            {
                std::lock_guard lock(opening->mutex);
                opening->opening = false;
                if (opening->abandoned) {
                    connection->close();
                    --g_abandonedWorkers;
                    return;
                }
            }
            m_openError = error;
            run();
        });
}

ProductSearch::~ProductSearch()
{
    {
        std::lock_guard lock(m_opening->mutex);
        if (m_opening->opening) {
            m_opening->abandoned = true;
            ++g_abandonedWorkers;
            m_thread.detach();
            return;
        }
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

QStringList ProductSearch::statement(Field field)
{
    switch (field) {
    case ByGroup:
        return searchLines(QStringLiteral("P.CodGrupo = :Par0 AND"), QStringLiteral("ORDER BY P.CodProduto"));
    case ByCode:
        return searchLines(
            QStringLiteral("P.CodProduto = :Par0 AND"), QStringLiteral("ORDER BY P.CodProduto"));
    case ByDescription:
        return searchLines(
            QStringLiteral("P.Descricao Like :Par0 AND"), QStringLiteral("ORDER BY P.Descricao"));
    }
    return {};
}

SqlParams ProductSearch::parameters(Field field, const QString& text)
{
    if (field == ByDescription)
        return { QVariant(QStringLiteral("%%") + text + QStringLiteral("%%")) };
    return { text };
}

ProductSearch::Request ProductSearch::request(Field field, const QString& text, const ProductCodeIndex* codes)
{
    Request plain { statement(field), parameters(field, text), false };
    if (field != ByCode || !codes)
        return plain;
    const std::shared_ptr<const ProductCodeIndex::Snapshot> map = codes->snapshot();
    if (!map)
        return plain;
    std::vector<int> keys = map->keys(text);
    if (keys.empty() || int(keys.size()) > kMaxKeys)
        return plain;
    // Padded to a power of two with the last key, so that few statement texts are prepared.
    size_t slots = 1;
    while (slots < keys.size())
        slots *= 2;
    keys.resize(slots, keys.back());
    SqlParams params { text };
    QStringList markers;
    for (const int key : keys) {
        markers << QStringLiteral(":Par") + QString::number(params.size());
        params << key;
    }
    const QString newer = QStringLiteral(":Par") + QString::number(params.size());
    params << map->highestKey;
    QStringList lines = statement(field);
    lines.insert(5,
        QStringLiteral("(P.IDPK IN (") + markers.join(QStringLiteral(", ")) + QStringLiteral(") OR P.IDPK > ")
            + newer + QStringLiteral(") AND"));
    return { lines, params, true };
}

quint64 ProductSearch::search(Field field, const QString& text)
{
    if (field == ByCode && m_codes)
        m_codes->refreshIfStale(m_client, m_params);
    const quint64 generation = ++m_latest;
    {
        std::lock_guard lock(m_mutex);
        m_request = { generation, field, text };
        m_hasRequest = true;
        // Under the lock the worker cannot start the new statement, so the cancel can only
        // reach the superseded one.
        if (m_running && m_running < generation)
            m_connection->cancelOperation();
    }
    m_wake.notify_all();
    return generation;
}

void ProductSearch::fetchMore(quint64 generation)
{
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_latest.load())
            return;
        m_moreFor = generation;
    }
    m_wake.notify_all();
}

QString ProductSearch::openConnection(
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

void ProductSearch::run()
{
    for (;;) {
        Pending request;
        quint64 more = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_hasRequest || m_moreFor; });
            if (m_stop)
                break;
            if (m_hasRequest) {
                request = m_request;
                m_hasRequest = false;
                m_moreFor = 0;
                m_running = request.generation;
            } else {
                more = m_moreFor;
                m_moreFor = 0;
                m_running = more;
            }
        }
        if (request.generation)
            runSearch(request);
        else
            runFetch(more);
        std::lock_guard lock(m_mutex);
        m_running = 0;
    }
    m_cursor.reset();
    m_statement.reset();
    m_connection->close();
}

void ProductSearch::runSearch(const Pending& request)
{
    m_cursor.reset();
    m_cursorGeneration = 0;
    if (!m_openError.isEmpty()) {
        const QString message = m_openError;
        QMetaObject::invokeMethod(
            this, [this, g = request.generation, message] { Q_EMIT failed(g, message); },
            Qt::QueuedConnection);
        return;
    }
    for (int attempt = 0;; ++attempt) {
        try {
            const Request sent = ProductSearch::request(request.field, request.text, m_codes.get());
            m_statement = m_connection->prepare(SqlText::join(sent.lines));
            m_cursor = m_statement->openCursor(sent.params);
            std::vector<QVariantList> rows;
            const bool more = m_cursor->fetch(rows, kFirstPage);
            if (!more)
                m_cursor.reset();
            if (request.generation != m_latest.load())
                return; // superseded: the newer search reports
            m_cursorGeneration = request.generation;
            QMetaObject::invokeMethod(
                this,
                [this, g = request.generation, columns = m_statement->columns(), rows = std::move(rows),
                    more] { Q_EMIT resultReady(g, columns, rows, more); },
                Qt::QueuedConnection);
            return;
        } catch (const DatabaseError& e) {
            m_cursor.reset();
            if (request.generation != m_latest.load())
                return;
            // A cancel meant for the search before this one may still land on it, or on the
            // close of that search's cursor, which the client sends along with this search:
            // the statement has been freed then, and runs again prepared anew.
            if ((isCancellation(e) || e.isCursorLeftOpen()) && attempt < 3)
                continue;
            const QString& message = e.message();
            QMetaObject::invokeMethod(
                this, [this, g = request.generation, message] { Q_EMIT failed(g, message); },
                Qt::QueuedConnection);
            return;
        }
    }
}

void ProductSearch::runFetch(quint64 generation)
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
        const QString& message = e.message();
        QMetaObject::invokeMethod(
            this, [this, generation, message] { Q_EMIT failed(generation, message); }, Qt::QueuedConnection);
    }
}
