/*
 * Settles a doubtful commit by looking for the row itself; a database error at any step, even the
 * closing commit, gives no answer instead of false.
 */
#include "station/LostReply.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/SqlText.h"

std::optional<bool> preSaleStoredAfterLostReply(
    FbConnection& connection, const std::function<void()>& reconnect, int preSaleNumber)
{
    try {
        // An empty callback is allowed: the connection is then used as it stands.
        if (reconnect)
            reconnect();
        FbTransaction look(connection, FbConnection::Reads::WaitForPending);
        const bool stored = !connection
                                 .query(SqlText::join({ QStringLiteral("SELECT NumeroVenda"),
                                            QStringLiteral("FROM PreVendas"), QStringLiteral("WHERE"),
                                            QStringLiteral("NumeroVenda = :Par0") }),
                                     { preSaleNumber })
                                 .isEmpty();
        look.commit();
        return stored;
    } catch (const DatabaseError&) {
        // Other exception types, such as one thrown by the callback, pass through.
        return std::nullopt;
    }
}
