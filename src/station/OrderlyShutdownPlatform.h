#pragma once

class OrderlyShutdown;

// What each platform's part of OrderlyShutdown (OrderlyShutdownPosix.cpp,
// OrderlyShutdownWindows.cpp) gives the part they share (OrderlyShutdown.cpp).
namespace OrderlyShutdownPlatform {

// The one instance while it lives; the constructor sets it, the destructor clears it.
extern OrderlyShutdown* instance;
// The first signal that came (a console event on Windows counts as SIGINT or SIGTERM);
// 0 while none has.
int firstSignal();
// Ends the process unless the orderly close has finished within OrderlyShutdown::kDeadlineMs.
// Async-signal-safe on POSIX.
void armDeadline();

}
