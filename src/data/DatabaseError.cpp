/*
 * Sorts a database error into kinds by looking for known status codes anywhere in its list. The
 * lock time-out is decided before the update conflict, so one error never counts as both. The mark
 * functions append a code, after which the same error answers these questions differently.
 */
#include "data/DatabaseError.h"

#include <algorithm>

namespace {
constexpr long kDeadlock = 335544336;
constexpr long kUpdateConflict = 335544451;
constexpr long kConcurrentTransaction = 335544878;
constexpr long kNetworkError = 335544721;
constexpr long kConnectionShutdown = 335544856;
constexpr long kNetReadError = 335544726;
constexpr long kNetWriteError = 335544727;
constexpr long kConnectionLost = 335545098;
constexpr long kShutdown = 335544528;
constexpr long kCancelled = 335544794;
constexpr long kCursorOpen = 335544576;
constexpr long kLockTimeout = 335544510;
}

bool DatabaseError::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool DatabaseError::isUpdateConflict() const
{
    // A wait that ran out is not a conflict to try again at once: the other transaction
    // still holds the row.
    if (isLockTimeout())
        return false;
    // The deadlock code counts only when it stands alone: {kDeadlock} is a conflict, while
    // {kDeadlock, another code} is one only if the other is itself a conflict code.
    return hasCode(kUpdateConflict) || hasCode(kConcurrentTransaction)
        || (hasCode(kDeadlock) && m_codes.size() == 1);
}

bool DatabaseError::isConnectionLost() const
{
    for (long c :
        { kNetworkError, kConnectionShutdown, kNetReadError, kNetWriteError, kConnectionLost, kShutdown })
        if (hasCode(c))
            return true;
    return false;
}

bool DatabaseError::isCancelled() const { return hasCode(kCancelled); }

bool DatabaseError::isCursorLeftOpen() const { return hasCode(kCursorOpen); }
bool DatabaseError::isLockTimeout() const { return hasCode(kLockTimeout); }

void DatabaseError::markLockTimeout()
{
    // The conflict codes stay in the list; adding this one is enough to make isUpdateConflict()
    // false.
    if (!isLockTimeout())
        m_codes.push_back(kLockTimeout);
}

void DatabaseError::markConnectionLost()
{
    if (!isConnectionLost())
        m_codes.push_back(kConnectionLostCode);
}
