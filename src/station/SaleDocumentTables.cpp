/*
 * Clears one sale document out of the back office by running the same parameterised DELETE once
 * per table, walking the fixed list in its order with the document number bound each time.
 */
#include "station/SaleDocumentTables.h"

#include "data/FbConnection.h"
#include "data/SqlText.h"

QStringList saleDocumentTables()
{
    return { QStringLiteral("vendas"), QStringLiteral("vendascodfiscalop"), QStringLiteral("vendascomp"),
        QStringLiteral("vendasdadosadicionais"), QStringLiteral("vendasfaturaformapagto"),
        QStringLiteral("vendashistorico"), QStringLiteral("vendasitens"), QStringLiteral("vendasitenscomp"),
        QStringLiteral("vendasitensinfadprod"), QStringLiteral("vendasitensstretantcompra"),
        QStringLiteral("vendasobs"), QStringLiteral("vendastransp") };
}

void deleteSaleDocument(FbConnection& connection, int number)
{
    // An exception leaves the loop at once, so the later tables keep their rows.
    for (const QString& table : saleDocumentTables())
        connection.execute(SqlText::join({ QStringLiteral("DELETE"), QStringLiteral("FROM ") + table,
                               QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") }),
            { number });
}
