#include "data/ProductCodeIndex.h"

#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/FbStatement.h"

ProductCodeIndex::~ProductCodeIndex() { stop(); }

void ProductCodeIndex::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_loading && m_connection)
            m_connection->cancelOperation();
    }
    join();
}

std::vector<int> ProductCodeIndex::Snapshot::keys(const QString& code) const
{
    const auto it = single.constFind(normalized(code));
    if (it == single.constEnd())
        return {};
    if (*it >= 0)
        return { *it };
    return several[size_t(-*it - 1)];
}

QString ProductCodeIndex::normalized(const QString& code)
{
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == QLatin1Char(' '))
        --n;
    return code.left(n);
}

std::shared_ptr<ProductCodeIndex::Snapshot> ProductCodeIndex::read(FbConnection& connection)
{
    QElapsedTimer timer;
    timer.start();
    auto snapshot = std::make_shared<Snapshot>();
    auto cursor
        = connection.prepare(QStringLiteral("SELECT IDPK, CodProduto FROM CadProdutos"))->openCursor({});
    std::vector<QVariantList> rows;
    bool more = true;
    while (more) {
        rows.clear();
        more = cursor->fetch(rows, 4096);
        for (const QVariantList& row : rows) {
            if (row.size() < 2 || row[0].isNull() || row[1].isNull())
                continue;
            const int key = row[0].toInt();
            snapshot->highestKey = std::max(snapshot->highestKey, key);
            ++snapshot->rows;
            const QString code = normalized(row[1].toString());
            auto it = snapshot->single.find(code);
            if (it == snapshot->single.end()) {
                snapshot->single.insert(code, key);
            } else if (*it >= 0) {
                snapshot->several.push_back({ *it, key });
                *it = -int(snapshot->several.size());
            } else {
                snapshot->several[size_t(-*it - 1)].push_back(key);
            }
        }
    }
    snapshot->single.squeeze();
    snapshot->loadMs = double(timer.nsecsElapsed()) / 1e6;
    snapshot->age.start();
    return snapshot;
}

void ProductCodeIndex::refreshIfStale(std::shared_ptr<FbClient> client, const FbConnectParams& params)
{
    std::lock_guard lock(m_mutex);
    if (m_loading || m_stop || !client)
        return;
    if (m_snapshot && !m_snapshot->age.hasExpired(std::chrono::milliseconds(kMaxAge).count()))
        return;
    if (m_thread.joinable())
        m_thread.join(); // the last reading has ended (m_loading is false)
    m_loading = true;
    m_connection = std::make_unique<FbConnection>(QStringLiteral("ZConnection1_Codigos"));
    m_connection->setClient(std::move(client));
    m_thread = std::thread([this, params] {
        std::shared_ptr<const Snapshot> snapshot;
        QString error;
        try {
            m_connection->open(params);
            snapshot = read(*m_connection);
        } catch (const DatabaseError& e) {
            error = e.message();
        }
        m_connection->close();
        std::lock_guard done(m_mutex);
        if (snapshot)
            m_snapshot = std::move(snapshot);
        m_error = error;
        m_loading = false;
    });
}

std::shared_ptr<const ProductCodeIndex::Snapshot> ProductCodeIndex::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_snapshot;
}

void ProductCodeIndex::wait()
{
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable())
        return;
    lock.unlock();
    join();
}

QString ProductCodeIndex::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void ProductCodeIndex::join()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}
