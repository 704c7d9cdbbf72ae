#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// How the user-interface thread waits for one call to the server: the call runs on a thread
// of this waiter while the caller's thread waits. A call that answers within a few
// milliseconds is waited for plainly (no window event is handled meanwhile); a longer one
// keeps the screens painted, without letting any input through, and once it has waited
// `offerAfterMs` the offer is shown (the progress window's "Cancelar"), which the caller's
// thread then serves until the call ends. The call's exception reaches the caller.
class ServerCallWaiter {
public:
    struct Offer {
        // Shows the way out; `cancel` ends the waiting call (the connection's cancelWait).
        std::function<void(const std::function<void()>& cancel)> show;
        std::function<void()> withdraw;
    };
    ServerCallWaiter(std::function<void()> cancel, Offer offer, int offerAfterMs = kOfferAfterMs);
    ~ServerCallWaiter();
    ServerCallWaiter(const ServerCallWaiter&) = delete;
    ServerCallWaiter& operator=(const ServerCallWaiter&) = delete;

    void run(const std::function<void()>& call);

    static constexpr int kOfferAfterMs = 5000;
    // Waited for without handling events.
    static constexpr int kPlainWaitMs = 30;

private:
    void loop();

    std::function<void()> m_cancel;
    Offer m_offer;
    int m_offerAfterMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()>* m_call = nullptr;
    std::exception_ptr m_error;
    bool m_done = false;
    bool m_stop = false;
    std::thread m_thread;
};
