/*
 * Hands one call at a time from the calling thread to a single long-lived worker thread. The call,
 * its exception and the done and stop flags are shared under m_mutex, and one condition variable
 * signals both ways: run posts a call and waits for m_done, while loop waits for a call or the
 * stop.
 */
#include "station/ServerCallWaiter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <chrono>

// m_thread is declared last in the class, so the thread starts only once the mutex and flags it
// reads exist.
ServerCallWaiter::ServerCallWaiter(std::function<void()> cancel, Offer offer, int offerAfterMs)
    : m_cancel(std::move(cancel))
    , m_offer(std::move(offer))
    , m_offerAfterMs(offerAfterMs)
    , m_thread([this] { loop(); })
{
}

ServerCallWaiter::~ServerCallWaiter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ServerCallWaiter::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_call; });
        // A call already posted when the stop arrives is still run; the next pass then ends the
        // thread.
        if (!m_call)
            return;
        const std::function<void()>* call = m_call;
        // The lock is released during the call so that run can keep polling m_done.
        lock.unlock();
        std::exception_ptr error;
        try {
            (*call)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_error = error;
        m_call = nullptr;
        m_done = true;
        m_wake.notify_all();
    }
}

void ServerCallWaiter::run(const std::function<void()>& call)
{
    std::unique_lock lock(m_mutex);
    m_done = false;
    m_error = nullptr;
    // Only the address is stored, so the callable must live until the worker has finished with it.
    m_call = &call;
    m_wake.notify_all();
    if (!m_wake.wait_for(lock, std::chrono::milliseconds(kPlainWaitMs), [this] { return m_done; })) {
        lock.unlock();
        // Longer: the screens repaint meanwhile; no input reaches them until the offer is up,
        // and then only the offer's window takes it (it is modal).
        const QDeadlineTimer offerAt(m_offerAfterMs);
        bool offered = false;
        for (;;) {
            {
                std::unique_lock wait(m_mutex);
                if (m_wake.wait_for(wait, std::chrono::milliseconds(10), [this] { return m_done; }))
                    break;
            }
            // The deadline starts after the plain wait, so with the defaults the offer comes about
            // 30 + 5000 = 5030 ms after posting.
            if (!offered && offerAt.hasExpired() && m_offer.show) {
                offered = true;
                m_offer.show(m_cancel);
            }
            QCoreApplication::processEvents(
                offered ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 10);
        }
        if (offered && m_offer.withdraw)
            m_offer.withdraw();
        lock.lock();
    }
    std::exception_ptr error = std::exchange(m_error, nullptr);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}
