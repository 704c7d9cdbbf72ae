#pragma once

#include "data/DatabaseError.h"

// An update conflict: the row was changed by another transaction that ended while this
// statement waited for it. The server has undone the statement, and the same statement run
// again reads the row as that transaction left it, so a statement that stays right when run
// a moment later is simply tried again. A row still contended after the last try is in use
// by another station, as is one held past the lock time-out (RowInUse says so).
namespace ConflictRetry {

// Enough for any real contention: each new try runs after another station's transaction ended.
constexpr int kTries = 50;

// Runs `attempt` again after each update conflict, at most kTries times in all; the last
// conflict, a lock time-out and any other error go on to the caller.
template <typename F> decltype(auto) run(F&& attempt)
{
    for (int n = 1;; ++n) {
        try {
            return attempt();
        } catch (const DatabaseError& e) {
            if (!e.isUpdateConflict() || n >= kTries)
                throw;
        }
    }
}

}
