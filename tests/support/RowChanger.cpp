/*
 * Holds a row change in an open transaction until another attachment waits for it, then commits,
 * so that the waiter meets a concurrent change. takeRow() makes the change on the caller's thread,
 * and a thread of the object's own watches through a second connection and commits. The state goes
 * from Free to Holding to Committing and back, which keeps the two threads from using m_holder at
 * once.
 */
#include "RowChanger.h"

#include "FbTestServer.h"

#include "data/FbConnection.h"

#include <chrono>

RowChanger::RowChanger(const TestDatabase& db, QString change)
    : m_holder(db.connect())
    , m_monitor(db.connect())
    , m_change(std::move(change))
    , m_thread([this] { commitEachWaitedFor(); })
{
}

RowChanger::~RowChanger()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
    // Undoes a change that the thread had not begun to watch when it was told to stop.
    if (m_holder->inTransaction())
        m_holder->rollback();
}

void RowChanger::takeRow()
{
    std::unique_lock lock(m_mutex);
    // Waits out a commit under way, since m_holder is in use then. When the row is already held,
    // the call changes nothing.
    m_cv.wait(lock, [this] { return m_state != State::Committing; });
    if (m_state == State::Holding)
        return;
    m_holder->startTransaction();
    m_holder->execute(m_change);
    m_state = State::Holding;
    m_cv.notify_all();
}

// Another attachment runs a statement: twice in a row, 20 ms apart, so it is not a quick one
// but one waiting for the row.
bool RowChanger::waitedFor()
{
    for (int look = 0; look < 2; ++look) {
        if (look > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Each look needs a new transaction: Firebird's monitoring tables keep one snapshot per
        // transaction, so a second look in the same one would repeat the first.
        m_monitor->startTransaction();
        const FbResult running
            = m_monitor->query(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                              "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        m_monitor->commit();
        if (running.rows.at(0).at(0).toInt() == 0)
            return false;
    }
    return true;
}

void RowChanger::commitEachWaitedFor()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_cv.wait(lock, [this] { return m_state == State::Holding || m_stop; });
        if (m_stop)
            return;
        // Watching goes on without the lock, so takeRow() can return and the destructor can set
        // m_stop meanwhile.
        lock.unlock();
        // If no one waits within 10 seconds, the change is committed all the same.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_stop && !waitedFor() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        lock.lock();
        // From here on the waiting statement meets the change: its next try waits for it.
        m_state = State::Committing;
        lock.unlock();
        m_holder->commit();
        lock.lock();
        m_state = State::Free;
        m_cv.notify_all();
    }
}
