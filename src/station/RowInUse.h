#pragma once

#include "data/DatabaseError.h"

#include <QString>

// Another station holds a row past the lock time-out, or kept changing it through every try
// after an update conflict (ConflictRetry): the operation cannot go on now. The salesperson
// is told which record it is and that nothing was written; the database's own text goes to
// the log (orvalinte.db) for store IT.
namespace RowInUse {

// A lock time-out or an update conflict: the error a row held by another station gives.
bool is(const DatabaseError& error);

// "<what> está em uso por outra estação. <outcome>"; an empty `what` is "Um registro da
// retaguarda".
QString text(const QString& what, const QString& outcome);

// The error with text(what, outcome) and the database's codes; logs `original`'s own text.
DatabaseError error(const DatabaseError& original, const QString& what, const QString& outcome);

}
