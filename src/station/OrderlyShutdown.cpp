#include "station/OrderlyShutdown.h"

#include "station/OrderlyShutdownPlatform.h"

#include <QSocketNotifier> // the destructor deletes the POSIX part's notifier

// What every platform shares; how a signal (or console event) comes in and how the deadline
// is kept is in OrderlyShutdownPosix.cpp and OrderlyShutdownWindows.cpp.

OrderlyShutdown::~OrderlyShutdown()
{
    close();
    OrderlyShutdownPlatform::instance = nullptr;
}

int OrderlyShutdown::requestedBy() { return OrderlyShutdownPlatform::firstSignal(); }

void OrderlyShutdown::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_closeAll)
        m_closeAll();
}

void OrderlyShutdown::closeFromExitHandler()
{
    OrderlyShutdown* instance = OrderlyShutdownPlatform::instance;
    if (!instance || instance->m_closed)
        return;
    // Leaving without a signal (exit() from inside the loop) starts the deadline here.
    if (OrderlyShutdownPlatform::firstSignal() == 0)
        OrderlyShutdownPlatform::armDeadline();
    instance->close();
}
