#include "station/OrderlyShutdown.h"
#include "station/OrderlyShutdownPlatform.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <cstdlib>

// clang-format off
#include <windows.h>
// clang-format on

// Windows has no SIGTERM from the session: a logoff or shutdown reaches a window program as
// WM_ENDSESSION, which Qt answers by leaving its event loop, and a console program as a
// control event. Both end in the same orderly close; the deadline is a timer thread here.
namespace {

std::atomic<int> s_signal { 0 };
std::atomic<bool> s_atOnce { false };

DWORD WINAPI deadline(LPVOID)
{
    Sleep(OrderlyShutdown::kDeadlineMs);
    ExitProcess(s_signal ? 128 + s_signal : 1);
}

BOOL WINAPI onControl(DWORD event)
{
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    if (s_atOnce)
        ExitProcess(128 + signal);
    int none = 0;
    if (!s_signal.compare_exchange_strong(none, signal))
        return TRUE;
    OrderlyShutdownPlatform::armDeadline();
    if (OrderlyShutdown* instance = OrderlyShutdownPlatform::instance)
        QMetaObject::invokeMethod(
            instance,
            [instance, signal] {
                if (instance->onSignal)
                    instance->onSignal(signal);
            },
            Qt::QueuedConnection);
    return TRUE;
}

}

OrderlyShutdown* OrderlyShutdownPlatform::instance = nullptr;

int OrderlyShutdownPlatform::firstSignal() { return s_signal; }

void OrderlyShutdownPlatform::armDeadline()
{
    if (HANDLE thread = CreateThread(nullptr, 0, deadline, nullptr, 0, nullptr))
        CloseHandle(thread);
}

OrderlyShutdown::OrderlyShutdown(std::function<void()> closeAll)
    : m_closeAll(std::move(closeAll))
{
    OrderlyShutdownPlatform::instance = this;
    install();
}

void OrderlyShutdown::install()
{
    SetConsoleCtrlHandler(onControl, TRUE);
    std::atexit(closeFromExitHandler);
}

void OrderlyShutdown::endAtOnceOnSignals()
{
    s_atOnce = true;
    SetConsoleCtrlHandler(onControl, TRUE);
}

void OrderlyShutdown::readSignal() { }
