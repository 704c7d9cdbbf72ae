#pragma once

#include <QtGlobal>

// The process's resident memory as the system counts it (Linux /proc): the peak since
// the last reset, to see what one piece of work costs at its worst.
namespace PeakMemory {
// Under AddressSanitizer freed memory is held in quarantine (256 MiB by default) and every
// allocation carries shadow memory, so a peak says nothing about the program's own needs.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMeaningful = false;
#else
inline constexpr bool kMeaningful = true;
#endif
#else
inline constexpr bool kMeaningful = true;
#endif
// Starts a new peak from the present size; false where the system cannot.
bool reset();
qint64 peakBytes();
qint64 currentBytes();
}
