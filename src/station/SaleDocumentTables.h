#pragma once

#include <QStringList>

class FbConnection;

// The back-office tables that hold a sale document's rows, all by their NumeroVenda, in the
// order they are deleted: the header first, then what hangs on it.
QStringList saleDocumentTables();

// Deletes every row of document `number` from those tables, on the connection's current
// transaction (each delete is its own statement otherwise).
void deleteSaleDocument(FbConnection& connection, int number);
