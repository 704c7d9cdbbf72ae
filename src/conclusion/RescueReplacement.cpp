#include "conclusion/RescueReplacement.h"

#include "conclusion/ConclusionStatements.h"
#include "conclusion/SaleDocumentRecorder.h"
#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/SqlText.h"
#include "options/DocumentRescue.h"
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

// A voucher replaced into itself also loses the marks of the lines it drops: left, they
// would name line numbers that the new lines now carry.
QStringList droppedLineTables()
{
    return rescuedDocumentItemTables() << QStringLiteral("vendasitensprevendasvale");
}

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
        c.run(deletesBlock(rescuedDocumentTables(), false, false), { number });
        return;
    }
    for (const QString& table : rescuedDocumentTables())
        c.run(SqlText::join(deleteLines(table, false)), { number });
}

// The conclusion has just added the new items to the rescued document itself. A row's
// record version is the transaction that last wrote it, so the rows of this transaction
// are the new items (and the voucher marks it updated); every other item row is one of
// the old items the rescue took into the list.
void replaceItemsOnly(FbConnection& c, int number, bool batched)
{
    double total = 0;
    if (batched) {
        const FbResult sum = c.query(deletesBlock(droppedLineTables(), true, true), { number });
        total = sum.isEmpty() ? 0.0 : sum.rows.front().front().toDouble();
    } else {
        for (const QString& table : droppedLineTables())
            c.run(SqlText::join(deleteLines(table, true)), { number });
        // The header's total still counts the old items as well as the new ones.
        const FbResult sum = c.query(SqlText::join(kItemsTotal), { number });
        total = sum.isEmpty() ? 0.0 : sum.rows.front().front().toDouble();
    }
    // A kept complement row was updated where it stood, with the line number of an old
    // item: it takes the first line of its product among the items kept.
    c.run(SqlText::join({ QStringLiteral("UPDATE VendasItensComp c"),
              QStringLiteral("SET NumeroLanc = COALESCE((SELECT min(i.NumeroLanc) FROM VendasItens i"),
              QStringLiteral("WHERE i.NumeroVenda = c.NumeroVenda and i.CodGrupo = c.CodGrupo and"),
              QStringLiteral("i.CodProduto = c.CodProduto), NumeroLanc)"), QStringLiteral("WHERE"),
              QStringLiteral("c.NumeroVenda = :Par0") }),
        { number });
    c.run(SqlText::join({ QStringLiteral("UPDATE Vendas"), QStringLiteral("SET TotalGeral = :Par0"),
              QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par1") }),
        { Numbers::round(total, 2), number });
    // The voucher's earlier pre-sales no longer have lines of their own in it: the lines
    // they wrote went with the rescue, and those of this conclusion may look just like
    // them. Untied, a redo of one of them cannot take this conclusion's lines for its own.
    c.execute(
        SqlText::join({ QStringLiteral("UPDATE PreVendas"), QStringLiteral("SET NumeroVendaMIRO = NULL"),
            QStringLiteral("WHERE"), QStringLiteral("NumeroVendaMIRO = :Par0 and"),
            QStringLiteral("RDB$RECORD_VERSION <> CURRENT_TRANSACTION") }),
        { number });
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

void checkRescuedDocument(ConclusionStatements& statements, int rescuedNumber, const QString& rescuedState)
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
    if (!rescuedState.isEmpty()
        && DocumentRescue::stateOf(statements.query(DocumentRescue::stateLines(), { rescuedNumber }))
            != rescuedState)
        throw DatabaseError(documentGoneText(rescuedNumber));
}

std::vector<HeldStock> rescuedDocumentStock(ConclusionStatements& statements, int rescuedNumber)
{
    // A voucher keeps one complement row per product, whatever the line it was written
    // with: the product tells, not the line number.
    const QStringList held = { QStringLiteral("SELECT i.CodGrupo, i.CodProduto, sum(i.Quantidade) as Qtde,"),
        QStringLiteral("(SELECT FIRST 1 p.Baixar FROM CadProdutosComp p"),
        QStringLiteral("WHERE p.CodGrupo = i.CodGrupo and p.CodProduto = i.CodProduto) as Baixar"),
        QStringLiteral("FROM VendasItens i"), QStringLiteral("WHERE"),
        QStringLiteral("i.NumeroVenda = :Par0 and"),
        QStringLiteral("EXISTS (SELECT 1 FROM VendasItensComp c"),
        QStringLiteral("WHERE c.NumeroVenda = i.NumeroVenda and c.CodGrupo = i.CodGrupo and"),
        QStringLiteral("c.CodProduto = i.CodProduto and c.BaixarEstoque = :Par1)"),
        QStringLiteral("GROUP BY i.CodGrupo, i.CodProduto") };
    const FbResult rows = statements.query(held, { rescuedNumber, QStringLiteral("B") });
    std::vector<HeldStock> out;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        HeldStock h;
        h.CodGrupo = rows.value(r, QStringLiteral("CodGrupo")).toString();
        h.CodProduto = rows.value(r, QStringLiteral("CodProduto")).toString();
        h.quantity = rows.value(r, QStringLiteral("Qtde")).toDouble();
        h.deductedOnSale = rows.value(r, QStringLiteral("Baixar")).toString() == QLatin1String("S");
        out.push_back(h);
    }
    return out;
}
