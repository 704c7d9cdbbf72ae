#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

// Ends the program in order when the desktop session asks it to (SIGTERM at logout or
// shutdown, SIGINT, SIGHUP), and when it leaves through exit() from inside the event loop
// (Qt's X11 plugin calls exit(1) when the display goes away).
//
// A signal only writes a byte into a pipe; the event loop reads it and calls onSignal,
// which stops the running flow and leaves the loop; the program then calls close(). The
// same close runs from an exit handler when the program leaves without it. A deadline,
// started by the signal or by that exit handler, ends the process outright if the orderly
// way has not finished in kDeadlineMs (a statement blocked on a dead link, say).
//
// Hazards:
// - The Firebird client installs handlers of its own for SIGINT and SIGTERM at its first
//   attachment; they shut its engine down under the program and let it run on. Call
//   install() again after that attachment (FbClient::afterFirstAttachment does).
// - Firebird's exit handler spins in fb_shutdown when attachments are still open. Each
//   install() registers the exit handler again; the last registered runs first, so the
//   connections are closed before Firebird's handler runs.
// One instance per process, made on the event loop's thread.
class OrderlyShutdown : public QObject {
public:
    static constexpr int kDeadlineMs = 2500;

    // `closeAll` closes the datasets and connections; it runs once.
    explicit OrderlyShutdown(std::function<void()> closeAll);
    ~OrderlyShutdown() override;

    // Called once, on the event loop's thread, with the first signal that came.
    std::function<void(int signal)> onSignal;

    // Installs (again) the handlers of SIGTERM, SIGINT and SIGHUP and the exit handler.
    // Safe from any thread.
    static void install();
    // For programs without an event loop (the admin tool): a signal ends the process at
    // once, as it would without the Firebird client's handlers.
    static void endAtOnceOnSignals();

    // Runs closeAll unless it has run.
    void close();
    // The signal that asked the program to end; 0 when none came.
    static int requestedBy();

private:
    static void closeFromExitHandler();
    void readSignal();

    std::function<void()> m_closeAll;
    bool m_closed = false;
    bool m_told = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
