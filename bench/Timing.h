#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Figures of a series of timings, and a wait that does not blur them.
struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median() const { return pct(0.5); }
    double p95() const { return pct(0.95); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double pct(double p) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[std::min(s.size() - 1, size_t(std::lround(p * double(s.size() - 1))))];
    }
};

inline double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Runs the event loop until the condition holds: unlike QTest::qWaitFor it does not sleep
// between looks, so the time measured is the screen's and not the wait's.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
