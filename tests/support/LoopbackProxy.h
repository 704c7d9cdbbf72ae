#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of a local server port (the Firebird server by default),
// reached at the first address of "localhost" that answers (127.0.0.1, or only [::1] on a
// stock Debian 12, where the server binds to localhost's first address), on threads of its own so that a
// blocking client in the test's thread can talk through it. It can delay every chunk each way, cut every link
// once the client has sent a given number of bytes, throw away the server's answer to a request, and counts
// bytes and request/answer turns.
class LoopbackProxy {
public:
    explicit LoopbackProxy(uint16_t targetPort = 3050, int delayMsEachWay = 0);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    uint16_t port() const { return m_port; }

    // Bytes the clients have sent through (all links, since the start or the last reset).
    int64_t clientBytes() const { return m_clientBytes; }
    // Times a client spoke after the server had answered (request/answer round trips).
    int64_t turns() const { return m_turns; }
    // The running byte count after each chunk a client sent, in order.
    std::vector<int64_t> clientChunkEnds() const;
    void resetCounts();

    // Once the clients have sent `bytes` in all, the rest of that chunk is not forwarded and
    // every link is closed; new links are refused until allowLinks(). -1 switches it off.
    void cutAfterClientBytes(int64_t bytes);
    bool cut() const { return m_cut; }
    // Closes every link now and refuses new ones until allowLinks(): the server went away.
    void cutNow();
    // Every link stops passing bytes either way, and new links are held unanswered, until
    // allowLinks(): a server that is frozen (SIGSTOP), its sockets open.
    void freeze();
    bool frozen() const { return m_frozen; }
    // Lets new links through again (after a cut, a hold or a freeze) and stops cutting.
    void allowLinks();
    // New links are accepted and never answered (a server that does not answer) until
    // allowLinks(); they stay open until the proxy ends.
    void holdNewLinks();

    // The next request a client sends is forwarded, the server's answer to it is thrown away
    // and every link is closed: the request reached the server, its reply never reached the
    // client. New links are let through (the link comes back).
    void dropNextReply();
    // The reply was thrown away (since the last dropNextReply()).
    bool replyDropped() const { return m_replyDropped; }

private:
    struct Link;
    void acceptLoop();
    void relay(const std::shared_ptr<Link>& link);
    void closeAll();
    int connectToTarget() const;

    uint16_t m_targetPort;
    int m_delayMs;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_cut { false };
    std::atomic<bool> m_hold { false };
    std::atomic<bool> m_frozen { false };
    std::atomic<int64_t> m_cutAt { -1 };
    std::atomic<bool> m_dropArmed { false };
    std::atomic<bool> m_dropNextReply { false };
    std::atomic<bool> m_replyDropped { false };
    std::atomic<int64_t> m_clientBytes { 0 };
    std::atomic<int64_t> m_turns { 0 };
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_chunkEnds;
    std::vector<std::shared_ptr<Link>> m_links;
    std::vector<int> m_held;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};
