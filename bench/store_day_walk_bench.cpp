// A long store day at random (StoreDayWalk) on two stations against the local server: how
// long its steps take, by transition, and whether the back office stayed true throughout.
// ORVALINTE_WALK_STEPS (default 3000) and ORVALINTE_WALK_SEED (default: a new one) set the
// walk; ORVALINTE_WALK_DISABLE="a;b" leaves transitions out.
#include "Figures.h"

#include "FbTestServer.h"
#include "StationFixture.h"
#include "StoreDayWalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

// The exit code carries the verdict: 0 when the walk ends with no failed step, 1 otherwise, so a
// script need not read the printed figures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    useStoreLocale();
    bool ok = false;
    // toInt clears ok for unset or non-numeric text, so "", "abc" and "-5" all fall back to 3000.
    int steps = qEnvironmentVariable("ORVALINTE_WALK_STEPS").toInt(&ok);
    if (!ok || steps <= 0)
        steps = 3000;
    const quint32 seed = StoreDayWalk::seedFromEnvironment();
    // Skipping empty parts turns an unset variable into an empty list instead of one empty name;
    // "a;;b" gives two names.
    const QStringList disabled
        = qEnvironmentVariable("ORVALINTE_WALK_DISABLE").split(QLatin1Char(';'), Qt::SkipEmptyParts);

    auto pdv = std::make_unique<TestDatabase>(QStringLiteral("bench-walk-pdv"), pdvDemo());
    auto db = std::make_unique<TestDatabase>(QStringLiteral("bench-walk-bo"), backOfficeDemo());
    BackOfficeRows(*db).commit();

    // The clock starts after both databases are made and filled but before the walk is
    // constructed, so the walk's own set-up counts in the steps per second.
    QElapsedTimer took;
    took.start();
    StoreDayWalk walk(*db, *pdv, { .seed = seed, .steps = steps, .disabled = disabled });
    const StoreDayWalk::Outcome out = walk.run();
    const double seconds = double(took.elapsed()) / 1000.0;

    // A run too short for the millisecond clock gives 0 seconds; dividing by 1 instead keeps the
    // rate finite.
    Figures::print("seed %u, %d of %d steps in %.1f s (%.1f steps/s), %d pre-sales recorded\n", seed,
        out.steps, steps, seconds, out.steps / (seconds > 0 ? seconds : 1), out.recorded);
    Figures::print("checking the back office after each step: %lld ms in all, %.1f ms a step\n",
        static_cast<long long>(out.checkMs), double(out.checkMs) / (out.steps > 0 ? out.steps : 1));
    Figures::print("%-45s %7s %10s %9s\n", "transition", "steps", "total ms", "ms/step");
    // The count and the time of a transition sit in two maps under the same key; value() gives 0
    // where no time was recorded.
    for (auto it = out.taken.begin(); it != out.taken.end(); ++it) {
        const qint64 ms = out.takenMs.value(it.key());
        Figures::print("%-45s %7d %10lld %9.1f\n", qPrintable(it.key()), it.value(),
            static_cast<long long>(ms), double(ms) / it.value());
    }
    if (out.failedStep.isEmpty()) {
        Figures::print("the back office stayed true at every step\n");
        return 0;
    }
    Figures::print("broken at %s:\n  %s\nthe steps before it:\n  %s\n", qPrintable(out.failedStep),
        qPrintable(out.faults.join(QStringLiteral("\n  "))),
        qPrintable(out.trail.join(QStringLiteral("\n  "))));
    return 1;
}
