#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Figures of a series of timings, a wait that does not blur them, and typing as a person does.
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

// Types a word into the field at 25 ms a key, as the keyboard would post it, and adds to
// `echo` how long each key waited to be echoed in the field; then lets the last search end.
inline void typeMeasuringEcho(QLineEdit* edit, const QString& word, Stats& echo, int settleMs)
{
    edit->setFocus();
    edit->clear();
    QElapsedTimer clock;
    clock.start();
    std::vector<double> posted;
    int echoed = 0;
    auto c = QObject::connect(edit, &QLineEdit::textChanged, [&] {
        if (echoed < int(posted.size()))
            echo.add(elapsedMs(clock) - posted[size_t(echoed++)]);
    });
    for (const QChar ch : word) {
        const QString t(ch);
        const int key = ch == QLatin1Char(' ') ? int(Qt::Key_Space) : ch.toUpper().unicode();
        posted.push_back(elapsedMs(clock));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, t));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, t));
        QTest::qWait(25);
    }
    (void)QTest::qWaitFor([&] { return echoed == int(posted.size()); }, 5000);
    QObject::disconnect(c);
    QTest::qWait(settleMs);
}
