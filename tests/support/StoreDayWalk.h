#pragma once

#include "BackOfficeInvariant.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class TestDatabase;

// A store's day at random, seeded: two stations against one back office take turns at
// item entry and removal, conclusions of every kind with and without a client, rescues
// (a second one too), "Cancelar Resgate", "Finaliza Operação", redos and reprints, and at
// faults: the work file's disk full at the clean-up, the commit's answer lost on the way
// back (with the server reachable again at once, or not), a station killed and started
// again. After every step the back office is checked (backOfficeFaults) together with
// what the step itself must show (a rescue copies every line of its document; a list
// recorded and kept is said to be recorded; a reprint carries the sale's own document).
// The walk ends at the first step that breaks any of it.
class StoreDayWalk {
public:
    struct Options {
        quint32 seed = 1;
        int steps = 300;
        // Transitions not taken (names of transitions()).
        QStringList disabled;
        // Each step as it is taken, on standard output.
        bool verbose = false;
    };
    struct Outcome {
        int steps = 0; // steps run, the failing one included
        QString failedStep; // empty: every step kept the invariant
        QStringList faults;
        QStringList trail; // the last steps before the end
        QMap<QString, int> taken; // steps by transition
        QMap<QString, qint64> takenMs; // time spent by transition
        int recorded = 0; // pre-sales recorded
        qint64 checkMs = 0; // time spent reading the back office after the steps
    };

    StoreDayWalk(TestDatabase& backOffice, TestDatabase& pdv, const Options& options);
    ~StoreDayWalk();

    Outcome run();

    static const QStringList& transitions();
    // The seed of the environment's ORVALINTE_WALK_SEED, else a new one.
    static quint32 seedFromEnvironment();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
