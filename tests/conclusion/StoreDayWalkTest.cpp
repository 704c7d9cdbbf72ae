#include "StoreDayWalk.h"
#include "StationFixture.h"

#include <cstdio>

namespace {

// Transitions left out of every walk because they still break the back office, each with
// the fault it meets; an entry goes once its fault is mended.
const QStringList kDisabledTransitions = {};

// More to leave out while looking for other faults: ORVALINTE_WALK_DISABLE="redo;rescue".
QStringList disabledFromEnvironment()
{
    return qEnvironmentVariable("ORVALINTE_WALK_DISABLE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

class StoreDayWalkTest : public StationTest {
protected:
    void SetUp() override { makeBackOffice(); }

    void expectDayHolds(quint32 seed, int steps)
    {
        StoreDayWalk walk(*db, *pdv,
            { .seed = seed,
                .steps = steps,
                .disabled = kDisabledTransitions + disabledFromEnvironment(),
                .verbose = qEnvironmentVariableIsSet("ORVALINTE_WALK_VERBOSE") });
        const StoreDayWalk::Outcome out = walk.run();
        EXPECT_TRUE(out.failedStep.isEmpty())
            << "seed " << seed << " (ORVALINTE_WALK_SEED=" << seed << " to walk it again), "
            << qPrintable(out.failedStep) << ":\n  " << qPrintable(out.faults.join(QStringLiteral("\n  ")))
            << "\nthe steps before it:\n  " << qPrintable(out.trail.join(QStringLiteral("\n  ")));
        EXPECT_EQ(out.steps, steps) << "seed " << seed;
        EXPECT_GE(out.recorded, steps / 25) << "seed " << seed << ": the walk recorded too little to tell";
    }
};

}

TEST_F(StoreDayWalkTest, ADayAtRandomOnTwoStationsKeepsTheBackOfficeTrue)
{
    const quint32 seed = StoreDayWalk::seedFromEnvironment();
    std::printf("store day walk: seed %u (ORVALINTE_WALK_SEED=%u walks it again)\n", seed, seed);
    std::fflush(stdout);
    expectDayHolds(seed, 300);
}

// Days that once broke it: the seed, and the step that failed.
TEST_F(StoreDayWalkTest, DaysThatOnceBrokeIt)
{
    struct Day {
        quint32 seed;
        int steps;
    };
    const Day days[] = {
        { 1, 10 }, // the list kept after a full disk at the clean-up
        { 2, 28 }, // a rescued invoice pre-sale's item removed, concluded as "CF"
        { 3, 18 }, // redo of an order
        { 4, 14 }, // redo of an invoice pre-sale
        { 81, 57 }, // redo of a voucher's pre-sale after the voucher was replaced into itself
    };
    for (const Day& day : days) {
        if (&day != &days[0]) // SetUp made the first one's
            makeBackOffice();
        expectDayHolds(day.seed, day.steps);
    }
}
