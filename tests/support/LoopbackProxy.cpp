/*
 * Copies bytes between clients and a local server: one thread accepts, opens the matching
 * connection to the target and starts a relay thread for each link. The public methods steer these
 * threads through atomic flags, which the loops read as they go round, while m_mutex guards the
 * lists of links, held sockets, threads and chunk ends. Closing a link only shuts its sockets
 * down. The descriptors are closed in the destructor after the threads are joined, so that no
 * thread works on a number the system has given out again.
 */
#include "LoopbackProxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

struct LoopbackProxy::Link {
    int client = -1;
    int server = -1;
    std::atomic<bool> closed { false };
    void close()
    {
        // The link's own thread and closeAll() can both get here; the exchange lets one of them
        // through. The shutdown wakes a relay that waits in poll().
        if (closed.exchange(true))
            return;
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
};

namespace {

// Small chunks go out at once instead of being gathered, so the delay a test sees is the one it
// asked for.
void noDelay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// send() may take only part of the data, so it is called until all is gone. MSG_NOSIGNAL makes a
// closed peer an error return instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

}

LoopbackProxy::LoopbackProxy(uint16_t targetPort, int delayMsEachWay)
    : m_targetPort(targetPort)
    , m_delayMs(delayMsEachWay)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("loopback proxy: cannot listen");
    // Port 0 in bind() lets the system choose; the chosen port is read back here.
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackProxy::~LoopbackProxy()
{
    // Set before the shutdown wakes accept(): the loop ends on a failed accept only if it sees
    // m_stop.
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // The accept thread has ended, so no link can be added after this and every one is reached.
    closeAll();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The relay threads take m_mutex themselves, so joining them while holding it could
        // deadlock. The list is moved out and joined without the lock.
        threads.swap(m_threads);
    }
    for (std::thread& t : threads)
        t.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& link : m_links) {
        ::close(link->client);
        ::close(link->server);
    }
    for (const int held : m_held)
        ::close(held);
}

std::vector<int64_t> LoopbackProxy::clientChunkEnds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunkEnds;
}

void LoopbackProxy::resetCounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chunkEnds.clear();
    m_clientBytes = 0;
    m_turns = 0;
}

void LoopbackProxy::cutAfterClientBytes(int64_t bytes) { m_cutAt = bytes; }

void LoopbackProxy::dropNextReply()
{
    m_replyDropped = false;
    m_dropNextReply = false;
    // Armed last, so that a relay which sees it cannot have its m_dropNextReply cleared by the
    // lines above.
    m_dropArmed = true;
}

void LoopbackProxy::allowLinks()
{
    // The limit goes first. The byte count is kept, so with the limit still on, a new link's first
    // chunk would cut again.
    m_cutAt = -1;
    m_cut = false;
    m_hold = false;
    m_frozen = false;
}

void LoopbackProxy::cutNow()
{
    // Set before the links close, so that a client that reconnects at once is already refused.
    m_cut = true;
    closeAll();
}

void LoopbackProxy::freeze()
{
    m_frozen = true;
    m_hold = true;
}

void LoopbackProxy::holdNewLinks() { m_hold = true; }

void LoopbackProxy::closeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& link : m_links)
        link->close();
}

void LoopbackProxy::acceptLoop()
{
    for (;;) {
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0) {
            if (m_stop)
                return;
            continue;
        }
        if (m_stop) {
            ::close(client);
            return;
        }
        // Looked at before m_cut: with both set, a new client is left waiting rather than refused.
        if (m_hold) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held.push_back(client);
            continue;
        }
        // Refusing means accepting and closing: the client's connect succeeds, and it then meets
        // the end of the connection.
        if (m_cut) {
            ::close(client);
            continue;
        }
        const int server = connectToTarget();
        if (server < 0) {
            ::close(client);
            continue;
        }
        noDelay(client);
        noDelay(server);
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = server;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links.push_back(link);
        m_threads.emplace_back([this, link] { relay(link); });
    }
}

// Gives -1 when the name cannot be resolved or no address accepts; the accept loop then closes the
// client.
int LoopbackProxy::connectToTarget() const
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", std::to_string(m_targetPort).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

void LoopbackProxy::relay(const std::shared_ptr<Link>& link)
{
    char buffer[65536];
    // Starts as true so that the first request counts as a turn. Client chunks in a row count
    // once: two chunks, a reply and another chunk make 2 turns.
    bool serverSpokeLast = true;
    pollfd fds[2] = { { link->client, POLLIN, 0 }, { link->server, POLLIN, 0 } };
    while (!link->closed && !m_stop) {
        if (m_frozen) {
            // Nothing is read, so what either side sends waits in the socket buffers.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        fds[0].revents = fds[1].revents = 0;
        // The 200 ms limit lets a silent link notice a freeze or the stop flag.
        if (::poll(fds, 2, 200) < 0)
            break;
        for (int side = 0; side < 2; ++side) {
            // A hang-up or an error also goes to recv(), which hands over data still waiting
            // before it reports the end.
            if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(fds[side].fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                link->close();
                break;
            }
            ssize_t forward = n;
            bool cutNow = false;
            if (side == 0) {
                if (serverSpokeLast)
                    ++m_turns;
                serverSpokeLast = false;
                const int64_t before = m_clientBytes.fetch_add(n);
                const int64_t cutAt = m_cutAt;
                // With 900 bytes before, a chunk of 200 and a limit of 1000, 100 bytes are
                // forwarded and the links are cut, though clientBytes() says 1100. Reaching the
                // limit exactly does not cut; the next chunk does, with nothing of it forwarded.
                if (cutAt >= 0 && before + n > cutAt) {
                    forward = std::max<int64_t>(0, cutAt - before);
                    cutNow = true;
                }
                // The drop starts with the client's next chunk, so a reply that arrives before
                // that request still passes.
                if (m_dropArmed.exchange(false))
                    m_dropNextReply = true;
                // The lock ends with this branch. Held further, it would block other links during
                // the delay, and closeAll() below would deadlock on it.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_chunkEnds.push_back(before + n);
            } else {
                serverSpokeLast = true;
                // The flag is shared by all links: the first chunk from the server on any of them
                // is the one thrown away.
                if (m_dropNextReply.exchange(false)) {
                    m_replyDropped = true;
                    closeAll();
                    break;
                }
            }
            if (m_delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
            if (forward > 0 && !sendAll(side == 0 ? link->server : link->client, buffer, forward)) {
                link->close();
                break;
            }
            if (cutNow) {
                m_cut = true;
                closeAll();
                break;
            }
        }
    }
    // Leaving through m_stop or a failed poll() has not closed the link yet; after the other exits
    // this does nothing.
    link->close();
}
