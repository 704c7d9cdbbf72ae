#include "data/FbConnection.h"

#include "data/Codepage.h"
#include "data/FbApi.h"
#include "data/FbStatement.h"
#include "data/Log.h"
#include "data/SecondsText.h"

#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace Firebird;

namespace FbApi {

DatabaseError toError(const FbClient& client, const FbException& e)
{
    std::vector<long> codes;
    const intptr_t* v = e.getStatus()->getErrors();
    for (int i = 0; v && v[i] != isc_arg_end && i < 64;) {
        const intptr_t type = v[i];
        if (type == isc_arg_cstring) {
            i += 3;
            continue;
        }
        if (type == isc_arg_gds)
            codes.push_back(long(v[i + 1]));
        i += 2;
    }
    QString full;
    QString shown = client.formatStatus(e.getStatus(), &full);
    // The message shown leaves out where the error stood in our own blocks; the log keeps it.
    if (full != shown)
        qCInfo(lcDb).noquote() << "database error:" << full;
    return DatabaseError(std::move(shown), std::move(codes));
}

}

// Watches the call to the server that is running: at its deadline (or when the salesperson
// cancels) the call is cancelled on the server; a server that does not even answer the cancel
// gets its link cut a moment later, which ends the call in the client library at once.
struct FbConnection::Watch {
    explicit Watch(FbConnection& c)
        : connection(c)
    {
        thread = std::thread([this] { loop(); });
    }
    ~Watch()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void begin(int boundMs)
    {
        std::lock_guard lock(mutex);
        running = true;
        ended = {};
        deadline = boundMs > 0 ? steadyMs() + boundMs : 0;
        cutAt = 0;
        wake.notify_all();
    }
    CallEnd end()
    {
        std::lock_guard lock(mutex);
        running = false;
        deadline = 0;
        cutAt = 0;
        return std::exchange(ended, {});
    }
    // Under the lock: the owner cannot leave the call (and replace the attachment) meanwhile.
    void cancelLocked(bool byUser)
    {
        if (!running || ended.ended)
            return;
        ended.ended = true;
        ended.byUser = byUser;
        connection.cancelOperation();
        cutAt = steadyMs() + kCutAfterMs;
        wake.notify_all();
    }
    void loop()
    {
        std::unique_lock lock(mutex);
        while (!stop) {
            const qint64 next = !running ? 0 : cutAt ? cutAt : deadline;
            if (next == 0) {
                wake.wait(lock);
                continue;
            }
            const qint64 now = steadyMs();
            if (now < next) {
                wake.wait_for(lock, std::chrono::milliseconds(next - now));
                continue;
            }
            if (cutAt) {
                ended.cut = true;
                cutAt = 0;
                deadline = 0;
                connection.abortOperation();
            } else {
                cancelLocked(false);
            }
        }
    }

    FbConnection& connection;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool running = false;
    qint64 deadline = 0;
    qint64 cutAt = 0;
    CallEnd ended;
    std::thread thread;
};

FbConnection::FbConnection(QString name)
    : m_name(std::move(name))
    , m_watch(std::make_unique<Watch>(*this))
{
}

FbConnection::~FbConnection()
{
    close();
    m_watch.reset();
}

QString FbConnection::waitEndedText(bool byUser) const
{
    const QString database = m_databaseLabel.isEmpty() ? QString() : QLatin1Char(' ') + m_databaseLabel;
    if (byUser)
        return QStringLiteral("A espera pelo banco de dados%1 foi cancelada: a operação não foi concluída.")
            .arg(database);
    return QStringLiteral("O banco de dados%1 não respondeu em %2 segundos: a operação foi cancelada.")
        .arg(database)
        .arg(m_statementTimeout);
}

void FbConnection::serverCall(const std::function<void()>& call)
{
    if (m_callDepth > 0) {
        // A call made from inside the running one (on the thread that runs it) goes along; one
        // made by the owner's thread while it waits (a window event) must not share the link.
        if (m_waiter && std::this_thread::get_id() == m_waitingThread)
            throw DatabaseError(QStringLiteral("O banco de dados ainda está atendendo outra operação."));
        call();
        return;
    }
    ++m_callDepth;
    struct Leave {
        FbConnection& c;
        ~Leave()
        {
            --c.m_callDepth;
            c.m_waitingThread = {};
        }
    } leave { *this };
    m_lastCallEnd = {};
    m_watch->begin(m_closingBoundMs > 0 ? m_closingBoundMs : m_statementTimeout * 1000);
    try {
        if (m_waiter) {
            m_waitingThread = std::this_thread::get_id();
            m_waiter(call);
        } else {
            call();
        }
    } catch (const DatabaseError& e) {
        m_lastCallEnd = m_watch->end();
        throw failure(e);
    } catch (...) {
        m_lastCallEnd = m_watch->end();
        throw;
    }
    m_watch->end();
}

void FbConnection::cancelWait()
{
    std::lock_guard lock(m_watch->mutex);
    m_watch->cancelLocked(true);
}

void FbConnection::abortOperation() { cancelWith(fb_cancel_abort); }

QString FbConnection::notOpenText(const QString& databaseLabel)
{
    if (databaseLabel.isEmpty())
        return QStringLiteral("A conexão com o banco de dados não está aberta.");
    return QStringLiteral("A conexão com o banco de dados %1 não está aberta.").arg(databaseLabel);
}

void FbConnection::setClient(std::shared_ptr<FbClient> client)
{
    if (m_client != client)
        close();
    m_client = std::move(client);
}

QString FbConnection::connectString(const FbConnectParams& params) const
{
    if (params.host.trimmed().isEmpty())
        return params.database;
    return QStringLiteral("%1/%2:%3").arg(params.host.trimmed()).arg(params.port).arg(params.database);
}

namespace {

// The client library's timer may fire a little before the whole time-out has passed.
constexpr qint64 kTimerSlackMs = 250;

QString silentServerText(const FbConnectParams& params)
{
    return QStringLiteral("O servidor %1 (porta %2) não respondeu em %3.")
        .arg(params.host.trimmed())
        .arg(params.port)
        .arg(secondsText(params.connectTimeoutSeconds));
}

// The client library bounds its wait for the server's first answer by the connect
// time-out, but not the TCP connect itself: against a switched-off host it waits for
// the system's SYN retries (over two minutes). Reaching the port first, within the
// same time-out, bounds that step too.
void reachServer(const FbConnectParams& params)
{
    if (params.host.trimmed().isEmpty() || params.connectTimeoutSeconds <= 0)
        return;
    QTcpSocket socket;
    socket.connectToHost(params.host.trimmed(), quint16(params.port));
    const bool reached = socket.waitForConnected(params.connectTimeoutSeconds * 1000);
    // A refusal or an unknown name is left to the client library, whose message says it.
    const bool timedOut = !reached
        && (socket.error() == QAbstractSocket::SocketTimeoutError
            || socket.state() != QAbstractSocket::UnconnectedState);
    socket.abort();
    if (timedOut)
        throw DatabaseError(silentServerText(params));
}

}

void FbConnection::open(const FbConnectParams& params)
{
    m_opened = params;
    attach(params, false, 0);
}

QString FbConnection::lostLinkText() const
{
    return QStringLiteral("A conexão com o banco de dados %1 caiu. A próxima tentativa conecta de novo.")
        .arg(m_databaseLabel);
}

QString FbConnection::reopenFailedText() const
{
    return QStringLiteral("Não foi possível conectar de novo ao banco de dados %1. A próxima tentativa "
                          "conecta de novo.")
        .arg(m_databaseLabel);
}

DatabaseError FbConnection::failure(DatabaseError error)
{
    if (const CallEnd ended = std::exchange(m_lastCallEnd, {}); ended.ended && !error.isWaitEnded()) {
        DatabaseError waited(
            waitEndedText(ended.byUser) + QStringLiteral("\r\r") + error.message(), error.codes());
        waited.markWaitEnded();
        if (ended.cut)
            waited.markConnectionLost();
        error = waited;
    }
    if (!error.isConnectionLost())
        return error;
    if (!m_linkLost)
        qCWarning(lcDb).noquote() << m_name << "lost its link:" << error.message();
    m_linkLost = true;
    for (FbConnection* other : m_sharesLinkLoss)
        other->m_linkLost = true;
    if (m_databaseLabel.isEmpty() || error.isWaitEnded() || error.message().startsWith(lostLinkText()))
        return error;
    return DatabaseError(lostLinkText() + QStringLiteral("\r\r") + error.message(), error.codes());
}

void FbConnection::shareLinkLossWith(FbConnection& other)
{
    m_sharesLinkLoss.push_back(&other);
    other.m_sharesLinkLoss.push_back(this);
}

void FbConnection::reopen()
{
    if (!m_opened)
        throw DatabaseError(notOpenText(m_databaseLabel));
    attach(*m_opened, false, 0);
}

void FbConnection::ensureLink()
{
    if (!m_linkLost || m_explicit || !m_opened)
        return;
    try {
        reopen();
        qCInfo(lcDb).noquote() << m_name << "opened again";
    } catch (const DatabaseError& e) {
        qCWarning(lcDb).noquote() << m_name << "could not be opened again:" << e.message();
        std::vector<long> codes = e.codes();
        // Still a lost link for every caller that settles one (the link has not come back).
        if (!e.isConnectionLost())
            codes.push_back(DatabaseError::kConnectionLostCode);
        throw DatabaseError(m_databaseLabel.isEmpty()
                ? e.message()
                : reopenFailedText() + QStringLiteral("\r\r") + e.message(),
            std::move(codes));
    }
}

void FbConnection::createDatabase(const FbConnectParams& params, int pageSize)
{
    attach(params, true, pageSize);
}

void FbConnection::attach(const FbConnectParams& params, bool create, int pageSize)
{
    close();
    // A wait of one second can run out at once (0.1-0.97 s seen), indistinguishable from a
    // conflict with a transaction that has just committed: two seconds at the least.
    m_lockTimeout = params.lockTimeout > 0 ? std::max(params.lockTimeout, 2) : 0;
    m_statementTimeout = std::max(params.statementTimeout, 0);
    if (!m_client)
        throw DatabaseError(QStringLiteral("Nenhuma biblioteca cliente do Firebird foi carregada."));
    reachServer(params);
    const qint64 startedMs = steadyMs();
    bool attached = false;
    FbApi::Status st(*m_client);
    try {
        FbDisposable<IXpbBuilder> dpb(m_client->util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        if (params.connectTimeoutSeconds > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, params.connectTimeoutSeconds);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        if (!params.charset.isEmpty())
            dpb->insertString(&st, isc_dpb_lc_ctype, params.charset.toLatin1().constData());
        if (create) {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            if (!params.charset.isEmpty())
                dpb->insertString(&st, isc_dpb_set_db_charset, params.charset.toLatin1().constData());
        }
        const QByteArray target = connectString(params).toLocal8Bit();
        IProvider* provider = m_client->provider();
        struct AttachmentTried {
            FbClient& client;
            ~AttachmentTried() { client.attachmentTried(); }
        } tried { *m_client };
        m_attachment.reset(create ? provider->createDatabase(
                               &st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
                                  : provider->attachDatabase(&st, target.constData(),
                                      dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        attached = true;
        dpb.reset();

        // The character set the attachment really speaks, for binding text parameters.
        ITransaction* tra = currentTransaction();
        FbRef<IStatement> probe(m_attachment->prepare(&st, tra, 0,
            "SELECT CAST('' AS VARCHAR(1)) FROM RDB$DATABASE", 3, IStatement::PREPARE_PREFETCH_METADATA));
        FbRef<IMessageMetadata> meta(probe->getOutputMetadata(&st));
        m_charsetId = meta->getCharSet(&st, 0);
        probe->free(&st);
        ended(probe);
        m_linkLost = false;
        ++m_attachSerial;
    } catch (const FbException& e) {
        DatabaseError err = FbApi::toError(*m_client, e);
        close();
        // A server that takes the connection and then says nothing makes the client give up
        // when the connect time-out runs out, in words that blame the server for refusing
        // ("connection rejected by remote interface"): it did not answer.
        const bool waitedItOut = !params.host.trimmed().isEmpty() && params.connectTimeoutSeconds > 0
            && steadyMs() - startedMs >= params.connectTimeoutSeconds * 1000LL - kTimerSlackMs;
        if (waitedItOut && !attached) {
            qCWarning(lcDb) << m_name << ": no answer from" << params.host << "in"
                            << params.connectTimeoutSeconds << "s:" << err.message();
            throw DatabaseError(silentServerText(params), err.codes());
        }
        throw err;
    }
}

void FbConnection::close()
{
    m_statements.clear();
    if (!m_client)
        return;
    FbApi::Status st(*m_client);
    auto end = [&](FbRef<ITransaction>& t, bool commit) {
        if (!t)
            return;
        try {
            serverCall([&] {
                if (commit)
                    t->commit(&st);
                else
                    t->rollback(&st);
            });
            ended(t);
        } catch (const FbException& e) {
            qCWarning(lcDb) << "closing" << m_name
                            << ": transaction end failed:" << FbApi::toError(*m_client, e).message();
            t.reset();
        } catch (const DatabaseError& e) {
            qCWarning(lcDb) << "closing" << m_name << ": transaction end failed:" << e.message();
            t.reset();
        }
    };
    end(m_explicit, false);
    end(m_auto, true);
    if (m_attachment) {
        try {
            serverCall([&] { m_attachment->detach(&st); });
            ended(m_attachment);
        } catch (const FbException& e) {
            qCWarning(lcDb) << "closing" << m_name
                            << ": detach failed:" << FbApi::toError(*m_client, e).message();
            m_attachment.reset();
        } catch (const DatabaseError& e) {
            qCWarning(lcDb) << "closing" << m_name << ": detach failed:" << e.message();
            m_attachment.reset();
        }
    }
}

void FbConnection::dropDatabase()
{
    if (!m_attachment)
        return;
    m_statements.clear();
    FbApi::Status st(*m_client);
    try {
        endAutoTransaction();
        m_attachment->dropDatabase(&st);
        ended(m_attachment);
    } catch (const FbException& e) {
        throw FbApi::toError(*m_client, e);
    }
}

void FbConnection::endAutoTransaction()
{
    if (!m_auto)
        return;
    FbApi::Status st(*m_client);
    try {
        serverCall([&] { m_auto->commit(&st); });
        ended(m_auto);
    } catch (const FbException& e) {
        qCWarning(lcDb) << m_name << ": commit of the automatic transaction failed:"
                        << FbApi::toError(*m_client, e).message();
        m_auto.reset();
    } catch (const DatabaseError& e) {
        qCWarning(lcDb) << m_name << ": commit of the automatic transaction failed:" << e.message();
        m_auto.reset();
    }
}

namespace {

FbRef<ITransaction> startReadCommitted(
    FbClient& client, IAttachment* att, bool autocommit, int lockTimeout, bool waitForPending = false)
{
    FbApi::Status st(client);
    // The TPB builder writes the version byte itself: adding isc_tpb_version3 here
    // would turn into isc_tpb_shared.
    try {
        FbDisposable<IXpbBuilder> tpb(client.util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, waitForPending ? isc_tpb_no_rec_version : isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_wait);
        // A row held by the back office or another station must not freeze the station.
        if (lockTimeout > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
        if (autocommit)
            tpb->insertTag(&st, isc_tpb_autocommit);
        return FbRef<ITransaction>(
            att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    } catch (const FbException& e) {
        throw FbApi::toError(client, e);
    }
}

}

ITransaction* FbConnection::currentTransaction()
{
    if (!m_attachment)
        throw DatabaseError(notOpenText(m_databaseLabel));
    if (m_explicit)
        return m_explicit.get();
    if (!m_auto) {
        try {
            serverCall(
                [&] { m_auto = startReadCommitted(*m_client, m_attachment.get(), true, m_lockTimeout); });
        } catch (const DatabaseError& e) {
            throw failure(e);
        }
    }
    return m_auto.get();
}

void FbConnection::startTransaction(Reads reads)
{
    if (m_explicit)
        throw DatabaseError(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    ensureLink();
    if (!m_attachment)
        throw DatabaseError(notOpenText(m_databaseLabel));
    try {
        serverCall([&] {
            m_explicit = startReadCommitted(
                *m_client, m_attachment.get(), false, m_lockTimeout, reads == Reads::WaitForPending);
        });
    } catch (const DatabaseError& e) {
        throw failure(e);
    }
}

void FbConnection::commit()
{
    if (!m_explicit)
        return;
    FbApi::Status st(*m_client);
    try {
        serverCall([&] { m_explicit->commit(&st); });
        ended(m_explicit);
    } catch (const FbException& e) {
        // A failed commit leaves the transaction open on the server; undo it so that
        // nothing of it stays half done.
        DatabaseError err = failure(FbApi::toError(*m_client, e));
        // A commit whose wait was ended may have been carried out all the same: it counts as
        // a commit whose answer was lost, which its caller settles by looking.
        if (err.isWaitEnded() && !err.isConnectionLost()) {
            err.markConnectionLost();
            m_linkLost = true;
        }
        rollback();
        throw err;
    }
}

void FbConnection::rollback()
{
    if (!m_explicit)
        return;
    FbApi::Status st(*m_client);
    try {
        serverCall([&] { m_explicit->rollback(&st); });
        ended(m_explicit);
    } catch (const FbException& e) {
        qCWarning(lcDb) << m_name << ": rollback failed:" << FbApi::toError(*m_client, e).message();
        m_explicit.reset();
    } catch (const DatabaseError& e) {
        qCWarning(lcDb) << m_name << ": rollback failed:" << e.message();
        m_explicit.reset();
    }
}

std::shared_ptr<FbStatement> FbConnection::prepare(const QString& sql)
{
    ensureLink();
    if (auto it = m_statements.find(sql); it != m_statements.end())
        return *it;
    auto statement = std::make_shared<FbStatement>(*this, sql);
    ++m_counters.prepares;
    m_statements.insert(sql, statement);
    return statement;
}

FbResult FbConnection::query(const QString& sql, const SqlParams& params)
{
    return prepare(sql)->query(params);
}

int FbConnection::execute(const QString& sql, const SqlParams& params)
{
    return prepare(sql)->execute(params);
}

void FbConnection::run(const QString& sql, const SqlParams& params) { prepare(sql)->run(params); }

QVariantList FbConnection::executeReturning(const QString& sql, const SqlParams& params)
{
    return prepare(sql)->executeReturning(params);
}

int FbConnection::executeOnce(const QString& sql, const SqlParams& params)
{
    ensureLink();
    if (auto it = m_statements.find(sql); it != m_statements.end())
        return (*it)->execute(params);
    FbStatement statement(*this, sql);
    ++m_counters.prepares;
    return statement.execute(params);
}

void FbConnection::cancelOperation() { cancelWith(fb_cancel_raise); }

void FbConnection::cancelWith(int kind)
{
    IAttachment* att = m_attachment.get();
    if (!att || !m_client)
        return;
    FbApi::Status st(*m_client);
    try {
        att->cancelOperation(&st, kind);
    } catch (const FbException&) {
        // "nothing to cancel"
    }
}

qint64 FbConnection::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

DatabaseError FbConnection::statementError(DatabaseError error, qint64 startedMs) const
{
    // The server counts the wait in whole-second ticks from its next tick on: a wait of N
    // seconds runs out after more than N - 1 of them (measured: 1.95-1.98 s for 2, 2.90-2.97 s
    // for 3), so a conflict that took longer than that was the time-out.
    if (m_lockTimeout > 0 && error.isUpdateConflict()
        && steadyMs() - startedMs >= qint64(m_lockTimeout - 1) * 1000)
        error.markLockTimeout();
    if (error.isLockTimeout())
        ++m_counters.lockTimeouts;
    else if (error.isUpdateConflict())
        ++m_counters.conflicts;
    return error;
}
