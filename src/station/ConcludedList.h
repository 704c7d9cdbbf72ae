#pragma once

#include <QString>
#include <functional>

class FbConnection;
class LocalItemStore;

// A list the work file keeps noted as concluding (LocalItemStore::noteConcluding) is settled
// against the back office before anything is concluded again, at the next "Concluir" and at
// the next start: the pre-sale's row tells whether the back office holds it.
namespace ConcludedList {

enum class Outcome {
    None, // nothing noted
    Recorded, // the back office holds it: the list and the note were emptied, unless `emptyingError`
    NotRecorded, // it does not: the note went, the list stays to be concluded
    Unknown, // the server could not be asked: everything stays
};

struct Settled {
    Outcome outcome = Outcome::None;
    int preSaleNumber = 0;
    QString emptyingError; // Recorded, but the work file could not be written
};

// `knownRecorded`: a pre-sale this run saw committed, which needs no asking. Otherwise
// runs `reconnect` (when given) and reads the pre-sale, waiting for a transaction the
// server still holds open for a lost link. Throws DatabaseError only when forgetting a note
// of a pre-sale that was not recorded fails.
Settled settle(LocalItemStore& list, FbConnection& backOffice, const std::function<void()>& reconnect,
    int knownRecorded = 0);

// The conclusion committed but the list could not be emptied.
QString recordedButKeptText(int preSaleNumber, const QString& error);
// "Concluir" on a list already recorded that still cannot be emptied.
QString notAgainText(int preSaleNumber, const QString& error);
// A recorded list emptied late (at the next "Concluir" or start).
QString emptiedText(int preSaleNumber);
// At the start: the list of a conclusion whose outcome was not known was not recorded.
QString notRecordedText(int preSaleNumber);

}
