#pragma once

#include <QtGlobal>

// The process's resident memory as the system counts it (Linux /proc): the peak since
// the last reset, to see what one piece of work costs at its worst.
namespace PeakMemory {
// Starts a new peak from the present size; false where the system cannot.
bool reset();
qint64 peakBytes();
qint64 currentBytes();
}
