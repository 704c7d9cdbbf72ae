/*
 * Writes the pre-sale through ConclusionStatements. The header goes in first, because the items
 * need the number it returns; the items then follow one statement at a time or, when the
 * statements are batched, as the rows of one block. Both ways share the insert text of itemLines,
 * so its column order, the values built in record and the column list in itemBlock have to change
 * together. The client link is a separate call that takes the number record returned.
 */
#include "conclusion/PreSaleRecorder.h"

#include "conclusion/ConclusionStatements.h"
#include "data/DatabaseError.h"
#include "station/Interaction.h"

namespace {
QVariant T(const QString& s) { return ConclusionStatements::text(s); }
}

PreSaleRecorder::PreSaleRecorder(ConclusionStatements& statements, Interaction& ui)
    : m_statements(statements)
    , m_ui(ui)
{
}

PreSaleRecorder::Header PreSaleRecorder::record(const QString& tipoOp, const QString& vendedor,
    double totalGeral, const QDateTime& now, const std::vector<LocalItem>& items)
{
    // RETURNING hands back the number and date of the very row inserted, so no later read could
    // pick up another station's row. The three zeros are TotalICMS, TotalDesc and TotalProd.
    const QVariantList row = m_statements.executeReturning(
        { QStringLiteral("INSERT INTO PreVendas"),
            QStringLiteral(
                "(DataEmissao, HoraEmissao, TotalICMS, TotalDesc, TotalProd, TotalGeral, Vendedor, TipoOP)"),
            QStringLiteral("VALUES"),
            QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7)"),
            QStringLiteral("RETURNING NumeroVenda, DataEmissao") },
        { now.date(), now.time(), 0.0, 0.0, 0.0, totalGeral, vendedor, tipoOp });
    // Items written without a header number would belong to no pre-sale, so this stops before the
    // first of them.
    if (row.size() < 2 || row[0].isNull())
        throw DatabaseError(QStringLiteral("PreVendas: o banco de dados não numerou a pré-venda."));
    Header header { row[0].toInt(), row[1] };

    const QStringList insertItem = itemLines();
    std::vector<SqlParams> rows;
    // lanc counts the rows written and k the list positions. With items A, one with a blank group,
    // and B, the blank one is skipped and B gets lanc 2, so the numbers have no gaps.
    int lanc = 1;
    const int n = int(items.size());
    for (int k = 0; k < n; ++k) {
        const LocalItem& i = items[size_t(k)];
        // When batched, this loop just gathers values, so events and progress wait until the block
        // is about to run.
        if (!m_statements.batched) {
            m_ui.processEvents();
            m_ui.progress(k + 1, n);
        }
        if (i.CodGrupo.trimmed().isEmpty())
            continue;
        // Fifteen values in the order of the columns in itemLines, from :Par0 to :Par14.
        SqlParams row { header.NumeroVenda, lanc, T(i.CodGrupo), T(i.CodProduto), T(i.CodBarras),
            T(i.Descricao), T(i.Unidade), T(i.SitTrib), T(i.CFOP), T(i.NCM), T(i.CEST), i.Quantidade,
            i.ValorUnitItem, i.ValorTotalItem, i.ValorICMS };
        // Drops NumeroVenda, which the block receives once as its fixed N. The 14 values left
        // match the block's row columns.
        if (m_statements.batched)
            rows.push_back(row.mid(1));
        else
            m_statements.execute(insertItem, row);
        ++lanc;
    }
    if (m_statements.batched && !rows.empty()) {
        m_ui.processEvents();
        m_ui.progress(n, n);
        m_statements.runRows(itemBlock(), { header.NumeroVenda }, rows);
    }
    return header;
}

QStringList PreSaleRecorder::itemLines()
{
    return {
        QStringLiteral("INSERT INTO PreVendasItens"),
        QStringLiteral(
            "(NumeroVenda, NumeroLanc, CodGrupo, CodProduto, CodBarras, Descricao, Unidade, SitTrib, "
            "CFOP, NCM, CEST, Quantidade, ValorUnitItem, ValorTotalItem, ValorICMS)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11, "
            ":Par12, :Par13, :Par14)"),
    };
}

RowBlock PreSaleRecorder::itemBlock()
{
    // Texts in the connection's character set, numbers as the bound parameters are typed.
    struct Column {
        const char* name;
        int length; // -1: an integer, 0: a floating-point number
    };
    const Column columns[] = { { "NUMEROLANC", -1 }, { "CODGRUPO", 16 }, { "CODPRODUTO", 30 },
        { "CODBARRAS", 40 }, { "DESCRICAO", 120 }, { "UNIDADE", 2 }, { "SITTRIB", 8 }, { "CFOP", 8 },
        { "NCM", 16 }, { "CEST", 9 }, { "QUANTIDADE", 0 }, { "VALORUNITITEM", 0 }, { "VALORTOTALITEM", 0 },
        { "VALORICMS", 0 } };
    RowBlock block;
    block.fixed = { QStringLiteral("N INTEGER") };
    // N comes first, so that the names line up with :Par0 to :Par14 of the shared insert.
    QStringList names { QStringLiteral("N") };
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        block.row << name + QLatin1Char(' ')
                + (c.length > 0        ? RowBlock::textType(c.length)
                        : c.length < 0 ? QStringLiteral("INTEGER")
                                       : QStringLiteral("DOUBLE PRECISION"));
        names << name;
    }
    block.declarations = QStringList { QStringLiteral("DECLARE PROCEDURE ITEM (N INTEGER, ")
            + block.row.join(QStringLiteral(", ")) + QStringLiteral(") AS"),
        QStringLiteral("BEGIN") }
        + RowBlock::inPsql(itemLines(), names) + QStringList { QStringLiteral(";"), QStringLiteral("END") };
    block.perRow = [](const QString& args, int) {
        return QStringList { QStringLiteral("EXECUTE PROCEDURE ITEM (N, ") + args + QStringLiteral(");") };
    };
    block.stands = { itemLines() };
    return block;
}

// A null client is stored as null; toInt alone would turn it into client 0.
void PreSaleRecorder::recordClientLink(int numeroVenda, const QVariant& codCliente, const QDateTime& now)
{
    // The number is the one the database has just given the pre-sale, so a link for it is
    // only ever one left behind by someone else: it is updated in the same statement, with
    // no read before.
    const QVariant cliente = codCliente.isNull() ? QVariant() : QVariant(codCliente.toInt());
    m_statements.execute(
        { QStringLiteral("UPDATE OR INSERT INTO PreVendasCli"),
            QStringLiteral("(NumeroVenda, CodCliente, DTHEmissao)"), QStringLiteral("VALUES"),
            QStringLiteral("(:Par0, :Par1, :Par2)"), QStringLiteral("MATCHING (NumeroVenda)") },
        { numeroVenda, cliente, now });
}
