#include "conclusion/RescueReplacement.h"

#include "conclusion/ConclusionStatements.h"
#include "conclusion/SaleDocumentRecorder.h"
#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/SqlText.h"
#include "station/Numbers.h"
#include "station/RowInUse.h"
#include "station/SaleDocumentTables.h"

QStringList rescuedDocumentTables() { return saleDocumentTables(); }

QStringList rescuedDocumentItemTables()
{
    return { QStringLiteral("vendasitens"), QStringLiteral("vendasitenscomp"),
        QStringLiteral("vendasitensinfadprod"), QStringLiteral("vendasitensstretantcompra") };
}

namespace {

QStringList deleteLines(const QString& table, bool onlyOthers)
{
    QStringList lines = { QStringLiteral("DELETE"), QStringLiteral("FROM ") + table, QStringLiteral("WHERE"),
        onlyOthers ? QStringLiteral("NumeroVenda = :Par0 and") : QStringLiteral("NumeroVenda = :Par0") };
    if (onlyOthers)
        lines << QStringLiteral("RDB$RECORD_VERSION <> CURRENT_TRANSACTION");
    return lines;
}

const QStringList kItemsTotal = { QStringLiteral("SELECT sum(ValorTotalItem) as total"),
    QStringLiteral("FROM VendasItens"), QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") };

// The deletes in one block, the same statements one after the other on the server; with
// `total`, the block then gives the sum of the document's items left.
QString deletesBlock(const QStringList& tables, bool onlyOthers, bool total)
{
    QStringList lines = { QStringLiteral("EXECUTE BLOCK (N INTEGER = :Par0)") };
    if (total)
        lines << QStringLiteral("RETURNS (TOTAL DOUBLE PRECISION)");
    lines << QStringLiteral("AS") << QStringLiteral("BEGIN");
    for (const QString& table : tables)
        lines << RowBlock::inPsql(deleteLines(table, onlyOthers), { QStringLiteral("N") })
              << QStringLiteral(";");
    if (total)
        lines << RowBlock::inPsql(kItemsTotal, { QStringLiteral("N") }) << QStringLiteral("INTO : TOTAL;")
              << QStringLiteral("SUSPEND;");
    lines << QStringLiteral("END");
    return SqlText::join(lines);
}

void replaceWholeDocument(FbConnection& c, int number, bool batched)
{
    if (batched) {
        c.execute(deletesBlock(rescuedDocumentTables(), false, false), { number });
        return;
    }
    for (const QString& table : rescuedDocumentTables())
        c.execute(SqlText::join(deleteLines(table, false)), { number });
}

// The conclusion has just added the new items to the rescued document itself. A row's
// record version is the transaction that last wrote it, so the rows of this transaction
// are the new items (and the voucher marks it updated); every other item row is one of
// the old items the rescue took into the list.
void replaceItemsOnly(FbConnection& c, int number, bool batched)
{
    double total = 0;
    if (batched) {
        const FbResult sum = c.query(deletesBlock(rescuedDocumentItemTables(), true, true), { number });
        total = sum.isEmpty() ? 0.0 : sum.rows.front().front().toDouble();
    } else {
        for (const QString& table : rescuedDocumentItemTables())
            c.execute(SqlText::join(deleteLines(table, true)), { number });
        // The header's total still counts the old items as well as the new ones.
        const FbResult sum = c.query(SqlText::join(kItemsTotal), { number });
        total = sum.isEmpty() ? 0.0 : sum.rows.front().front().toDouble();
    }
    c.execute(SqlText::join({ QStringLiteral("UPDATE Vendas"), QStringLiteral("SET TotalGeral = :Par0"),
                  QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par1") }),
        { Numbers::round(total, 2), number });
}

}

void replaceRescuedDocument(
    FbConnection& connection, int rescuedNumber, int saleNumberJustWritten, bool batched)
{
    if (!connection.inTransaction())
        throw DatabaseError(QStringLiteral(
            "A substituição do documento resgatado só pode ser feita na transação da conclusão."));
    try {
        if (saleNumberJustWritten != 0 && saleNumberJustWritten == rescuedNumber)
            replaceItemsOnly(connection, rescuedNumber, batched);
        else
            replaceWholeDocument(connection, rescuedNumber, batched);
    } catch (const DatabaseError& e) {
        if (!RowInUse::is(e))
            throw;
        throw ConclusionStatements::inUse(e, SaleDocumentRecorder::documentInUse(rescuedNumber));
    }
}

QString documentGoneText(int rescuedNumber)
{
    return QStringLiteral("O documento nº %1 resgatado foi alterado, faturado ou substituído na retaguarda "
                          "depois do resgate. Nada foi gravado; cancele o resgate e resgate o documento "
                          "novamente.")
        .arg(rescuedNumber);
}

void checkRescuedDocument(ConclusionStatements& statements, int rescuedNumber)
{
    const QStringList check
        = { QStringLiteral("SELECT NumeroVenda"), QStringLiteral("FROM Vendas"), QStringLiteral("WHERE"),
              QStringLiteral("NumeroVenda = :Par0 and"), QStringLiteral("(Situacao   = :Par1 or"),
              QStringLiteral("Situacao    = :Par2 or"), QStringLiteral("Situacao    = :Par3 or"),
              QStringLiteral("Situacao    = :Par4)"), QStringLiteral("WITH LOCK") };
    const SqlParams params = { rescuedNumber, QStringLiteral("PD"), QStringLiteral("OS"),
        QStringLiteral("VL"), QStringLiteral("PNF") };
    // Changed by a transaction that has just ended: the next try reads what it left.
    if (statements.query(check, params, { SaleDocumentRecorder::documentInUse(rescuedNumber), true })
            .isEmpty())
        throw DatabaseError(documentGoneText(rescuedNumber));
}
