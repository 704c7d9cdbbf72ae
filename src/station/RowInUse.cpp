/*
 * Recognises database errors that mean a row is held elsewhere and rewords them for the
 * salesperson. error logs the original wording, which the new error no longer carries.
 */
#include "station/RowInUse.h"

#include "data/Log.h"

namespace RowInUse {

bool is(const DatabaseError& error) { return error.isLockTimeout() || error.isUpdateConflict(); }

QString text(const QString& what, const QString& outcome)
{
    const QString named = what.isEmpty() ? QStringLiteral("Um registro da retaguarda") : what;
    return named + QStringLiteral(" está em uso por outra estação. ") + outcome;
}

DatabaseError error(const DatabaseError& original, const QString& what, const QString& outcome)
{
    // Whatever is not a lock time-out is logged as an update conflict, so the error should have
    // passed is first.
    qCWarning(lcDb).noquote() << (original.isLockTimeout() ? QStringLiteral("lock time-out")
                                                           : QStringLiteral("update conflict"))
                              << QStringLiteral("on") << (what.isEmpty() ? QStringLiteral("a row") : what)
                              << QStringLiteral("(told the user it is in use):") << original.message();
    return DatabaseError(text(what, outcome), original.codes());
}

}
