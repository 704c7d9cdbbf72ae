#include "StoreDayWalk.h"
#include "StationFixture.h"

#include <cstdio>

namespace {

// Transitions left out of every walk because they still break the back office, each with
// the fault it meets. Remove an entry once its fault is mended.
const QStringList kDisabledTransitions = {
    // The list stays after the commit without a word that it was recorded; "Concluir"
    // records it a second time.
    QStringLiteral("disk full at the clean-up"),
    // A redo leaves the pre-sale's order, invoice pre-sale or voucher lines beside what
    // concludes its items again.
    QStringLiteral("redo"),
    QStringLiteral("redo's commit answer lost"),
    // An order or invoice pre-sale is found by client, date and total: two of the same
    // client and total on one day and the slip cannot be printed.
    QStringLiteral("reprint"),
};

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

// Days that once broke it (seed, and steps past the one that failed), walked with the
// same transitions left out as when they failed.
TEST_F(StoreDayWalkTest, DaysThatOnceBrokeIt)
{
    struct Day {
        quint32 seed;
        int steps;
    };
    const Day days[] = {
        { 1, 40 }, // the list kept after a full disk at the clean-up
        { 2, 60 }, // a rescued invoice pre-sale's item removed, concluded as "CF"
        { 3, 40 }, // redo of an order
        { 4, 40 }, // redo of an invoice pre-sale
    };
    for (const Day& day : days) {
        makeBackOffice();
        expectDayHolds(day.seed, day.steps);
    }
}
