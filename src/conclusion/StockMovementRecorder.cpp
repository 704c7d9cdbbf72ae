/*
 * Writes the linked pair of rows that records goods leaving stock for one item of a document. The
 * header row goes in first because the database hands its number back through RETURNING, and that
 * number keys both the lookup for an item row and the insert that may follow. The product's stock
 * is not changed here: the figure on hand comes from the caller and is only copied into the item
 * row.
 */
#include "conclusion/StockMovementRecorder.h"

#include "conclusion/ConclusionStatements.h"
#include "data/DatabaseError.h"

StockMovementRecorder::StockMovementRecorder(ConclusionStatements& statements)
    : m_statements(statements)
{
}

const QString& StockMovementRecorder::observacao()
{
    static const QString text = QStringLiteral("SAÍDA PRÉ-VENDAS");
    return text;
}

QString StockMovementRecorder::descricao(const LocalItem& item)
{
    return item.Descricao.isNull() ? QString() : item.Descricao.left(54);
}

QString StockMovementRecorder::unnumberedText()
{
    return QStringLiteral("MovEstoque: o banco de dados não numerou o movimento.");
}

QStringList StockMovementRecorder::headerLines()
{
    return { QStringLiteral("INSERT INTO MovEstoque"),
        QStringLiteral("(CodGrupo, CodProduto, Descricao, Tipo, Observacao)"), QStringLiteral("VALUES"),
        QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4)"), QStringLiteral("RETURNING CodMovimento") };
}

QStringList StockMovementRecorder::existingLines()
{
    return { QStringLiteral("SELECT *"), QStringLiteral("FROM MovEstoqueItens"), QStringLiteral("WHERE"),
        QStringLiteral("CodMovimento = :Par0 and"), QStringLiteral("NumeroVenda  = :Par1") };
}

QStringList StockMovementRecorder::itemLines()
{
    return { QStringLiteral("INSERT INTO MovEstoqueItens"),
        QStringLiteral(
            "(CodMovimento, NumeroVenda, DataMov, QtdeMov, QtdeAtual, ValorUnitItem, ValorTotalItem)"),
        QStringLiteral("VALUES"), QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6)") };
}

int StockMovementRecorder::record(
    const LocalItem& item, int numeroVenda, const QVariant& qtdeAtual, const QDate& today)
{
    const QVariantList header = m_statements.executeReturning(headerLines(),
        { ConclusionStatements::text(item.CodGrupo), ConclusionStatements::text(item.CodProduto),
            ConclusionStatements::text(descricao(item)), QStringLiteral("S"), observacao() });
    // The throw comes before the item row is written, since toInt on a null number would give 0
    // and tie the row to movement 0.
    if (header.isEmpty() || header[0].isNull())
        throw DatabaseError(unnumberedText());
    const int codMovimento = header[0].toInt();

    const FbResult existing = m_statements.query(existingLines(), { codMovimento, numeroVenda });
    if (existing.isEmpty())
        m_statements.execute(itemLines(),
            { codMovimento, numeroVenda, today, item.Quantidade,
                qtdeAtual.isNull() ? QVariant() : QVariant(qtdeAtual.toDouble()), item.ValorUnitItem,
                item.ValorTotalItem });
    return codMovimento;
}
