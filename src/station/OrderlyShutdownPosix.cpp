/*
 * Carries a signal from its handler to the event loop through a pipe, with an alarm timer as the
 * deadline. The handler records the first signal, arms the timer and writes a byte; the notifier
 * then wakes readSignal, which calls onSignal once. The pipe and the signal flags are static
 * because a handler can reach no object safely.
 */
#include "station/OrderlyShutdown.h"
#include "station/OrderlyShutdownPlatform.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

int s_pipe[2] = { -1, -1 };
volatile sig_atomic_t s_signal = 0;
volatile sig_atomic_t s_atOnce = 0;

const int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

// Everything here is async-signal-safe.
void onDeadline(int) { _exit(s_signal ? 128 + s_signal : 1); }

void handleSignal(int signal)
{
    if (s_atOnce)
        _exit(128 + signal);
    // Later signals leave the recorded one and the running deadline alone, so repeating a signal
    // cannot postpone the end.
    if (s_signal == 0) {
        s_signal = signal;
        OrderlyShutdownPlatform::armDeadline();
    }
    // write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const char byte = char(signal);
    if (s_pipe[1] >= 0)
        (void)!write(s_pipe[1], &byte, 1);
    errno = saved;
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction a { };
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    sigaction(signal, &a, nullptr);
}

}

OrderlyShutdown* OrderlyShutdownPlatform::instance = nullptr;

int OrderlyShutdownPlatform::firstSignal() { return s_signal; }

// Async-signal-safe: the signal handler arms it.
void OrderlyShutdownPlatform::armDeadline()
{
    // The interval stays zero, so the timer fires once; 2500 ms splits into 2 s and 500000 µs.
    itimerval t {};
    t.it_value.tv_sec = OrderlyShutdown::kDeadlineMs / 1000;
    t.it_value.tv_usec = suseconds_t(OrderlyShutdown::kDeadlineMs % 1000) * 1000;
    setitimer(ITIMER_REAL, &t, nullptr);
}

OrderlyShutdown::OrderlyShutdown(std::function<void()> closeAll)
    : m_closeAll(std::move(closeAll))
{
    // Non-blocking at both ends: a full pipe cannot hang the handler, and an empty one ends the
    // read loop in readSignal. Without a pipe, a signal still starts the deadline.
    if (s_pipe[0] < 0 && pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        s_pipe[0] = s_pipe[1] = -1;
    if (s_pipe[0] >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readSignal(); });
    }
    OrderlyShutdownPlatform::instance = this;
    install();
}

void OrderlyShutdown::install()
{
    setHandler(SIGALRM, onDeadline);
    for (int signal : kSignals)
        setHandler(signal, handleSignal);
    std::atexit(closeFromExitHandler);
}

void OrderlyShutdown::endAtOnceOnSignals()
{
    s_atOnce = 1;
    for (int signal : kSignals)
        setHandler(signal, handleSignal);
}

void OrderlyShutdown::readSignal()
{
    unsigned char bytes[16];
    int signal = 0;
    for (ssize_t n; (n = read(s_pipe[0], bytes, sizeof bytes)) > 0;)
        signal = bytes[0];
    if (signal == 0 || m_told)
        return;
    m_told = true;
    if (onSignal)
        onSignal(signal);
}
