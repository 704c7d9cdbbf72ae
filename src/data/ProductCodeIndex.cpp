/*
 * Reads the product table into a read-only map on a background thread, then answers code and
 * description lookups from memory. refreshIfStale starts the thread, which runs read and puts the
 * finished Snapshot in m_snapshot; callers hold it through a shared pointer, so a later reading
 * can replace it while they search. m_mutex guards the snapshot, the error text and the two flags.
 * It is not held while the table is read, nor while stop or wait join the thread, because the
 * thread's last step takes it.
 */
#include "data/ProductCodeIndex.h"

#include "data/Codepage.h"
#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/FbStatement.h"

#include <QSet>
#include <algorithm>
#include <cstring>

ProductCodeIndex::~ProductCodeIndex() { stop(); }

void ProductCodeIndex::stop()
{
    {
        // m_stop stays set, so refreshIfStale starts nothing afterwards. The lock ends before the
        // join: the thread needs m_mutex to finish, and joining under it would hang.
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
    // A negative entry -(n+1) leads into `several`: -1 is list 0, -3 is list 2. The shift by one
    // leaves 0 free to be a plain key.
    return several[size_t(-*it - 1)];
}

QString ProductCodeIndex::normalized(const QString& code)
{
    // Leading blanks and tabs stay: " AB1  " becomes " AB1". Codes pass through here both when
    // stored and when looked up, or they would not meet in the hash.
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == QLatin1Char(' '))
        --n;
    return code.left(n);
}

namespace {

// Firebird compares texts as if the shorter were padded with blanks.
bool sortsBefore(const QByteArray& all, const ProductCodeIndex::Snapshot::Listed& a,
    const ProductCodeIndex::Snapshot::Listed& b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(all.constData() + a.at);
    const auto* y = reinterpret_cast<const unsigned char*>(all.constData() + b.at);
    const quint32 common = std::min(a.size, b.size);
    if (const int c = std::memcmp(x, y, common); c != 0)
        return c < 0;
    // The longer text's tail is weighed against blanks: "AB" and "AB  " tie, while "AB" plus a tab
    // sorts before "AB", as 0x09 is below 0x20.
    for (quint32 i = common; i < std::max(a.size, b.size); ++i) {
        const unsigned char u = a.size > b.size ? x[i] : ' ';
        const unsigned char v = b.size > a.size ? y[i] : ' ';
        if (u != v)
            return u < v;
    }
    // Equal descriptions go by key, which keeps their order the same from one reading to the next.
    return a.key < b.key;
}

// LIKE without an escape character: % any text, _ any one character.
bool matches(const char* text, qsizetype size, const QByteArray& pattern)
{
    const char* p = pattern.constData();
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    qsizetype j = 0;
    // `star` is the last % seen and `mark` the text position it has swallowed up to. On a mismatch
    // the % takes one character more and the pattern resumes after it. "ABAC" against "%AC": A
    // fits, B is not C, so mark moves to 1, then 2, where "AC" fits.
    qsizetype star = -1;
    qsizetype mark = 0;
    while (i < size) {
        if (j < n && p[j] == '%') {
            star = j++;
            mark = i;
        } else if (j < n && (p[j] == '_' || p[j] == text[i])) {
            ++i;
            ++j;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < n && p[j] == '%')
        ++j;
    return j == n;
}

}

std::vector<int> ProductCodeIndex::Snapshot::firstByDescription(const QString& pattern, int limit) const
{
    const QByteArray like = Codepage::toWin1254(pattern);
    std::vector<int> keys;
    // `listed` is already in display order, so the first `limit` matches are the first page and
    // the scan can end there.
    for (const Listed& row : listed) {
        if (int(keys.size()) >= limit)
            break;
        if (matches(descriptions.constData() + row.at, qsizetype(row.size), like))
            keys.push_back(row.key);
    }
    return keys;
}

std::shared_ptr<ProductCodeIndex::Snapshot> ProductCodeIndex::read(FbConnection& connection)
{
    QElapsedTimer timer;
    timer.start();
    auto snapshot = std::make_shared<Snapshot>();
    QSet<QString> groups;
    for (const QVariantList& row : connection.query(QStringLiteral("SELECT CodGrupo FROM CadGrupos")).rows)
        if (!row.value(0).isNull())
            groups.insert(normalized(row[0].toString()));
    auto cursor
        = connection.prepare(QStringLiteral("SELECT IDPK, CodProduto, CodGrupo, Descricao FROM CadProdutos"))
              ->openCursor({});
    std::vector<QVariantList> rows;
    bool more = true;
    while (more) {
        rows.clear();
        more = cursor->fetch(rows, 4096);
        for (const QVariantList& row : rows) {
            if (row.size() < 4 || row[0].isNull())
                continue;
            const int key = row[0].toInt();
            // Taken before the checks on code and description, so a row without either still
            // raises the highest key.
            snapshot->highestKey = std::max(snapshot->highestKey, key);
            const QString group = normalized(row[2].toString());
            const QString description = row[3].toString();
            if (!row[2].isNull() && !row[3].isNull() && groups.contains(group)
                && !group.startsWith(QLatin1String("FORA-"))
                && std::any_of(description.begin(), description.end(), [](QChar c) { return c != u' '; })) {
                // The entry keeps an offset, not a pointer, because appending may move the buffer.
                const QByteArray bytes = Codepage::toWin1254(description);
                snapshot->listed.push_back(
                    { key, quint32(snapshot->descriptions.size()), quint32(bytes.size()) });
                snapshot->descriptions += bytes;
            }
            if (row[1].isNull())
                continue;
            ++snapshot->rows;
            const QString code = normalized(row[1].toString());
            auto it = snapshot->single.find(code);
            if (it == snapshot->single.end()) {
                snapshot->single.insert(code, key);
            } else if (*it >= 0) {
                // Keys 7, 9 and 12 under one code: first single holds 7, then several[0] is {7, 9}
                // and single holds -1, then 12 joins several[0]. The old key must be copied into
                // the list before the entry is overwritten.
                snapshot->several.push_back({ *it, key });
                *it = -int(snapshot->several.size());
            } else {
                snapshot->several[size_t(-*it - 1)].push_back(key);
            }
        }
    }
    snapshot->single.squeeze();
    snapshot->descriptions.squeeze();
    const QByteArray& all = snapshot->descriptions;
    std::sort(snapshot->listed.begin(), snapshot->listed.end(),
        [&all](const Snapshot::Listed& a, const Snapshot::Listed& b) { return sortsBefore(all, a, b); });
    snapshot->listed.shrink_to_fit();
    snapshot->loadMs = double(timer.nsecsElapsed()) / 1e6;
    snapshot->age.start();
    return snapshot;
}

void ProductCodeIndex::refreshIfStale(std::shared_ptr<FbClient> client, const FbConnectParams& params)
{
    std::lock_guard lock(m_mutex);
    if (m_loading || m_stop || !client)
        return;
    // The age belongs to the last good reading. After a failure it stays expired, so the next call
    // tries again.
    if (m_snapshot && !m_snapshot->age.hasExpired(std::chrono::milliseconds(kMaxAge).count()))
        return;
    if (m_thread.joinable())
        m_thread.join(); // the last reading has ended (m_loading is false)
    m_loading = true;
    m_connection = std::make_unique<FbConnection>(QStringLiteral("ZConnection1_Codigos"));
    m_connection->setClient(std::move(client));
    // `params` is captured by value, since the caller's object may be gone while the thread runs.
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
        // A failed reading leaves the older map in use and only sets the error; a good one clears
        // the error.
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
        // The thread is moved out under the lock so that just one caller joins it, and joined
        // after the lock is released.
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}
