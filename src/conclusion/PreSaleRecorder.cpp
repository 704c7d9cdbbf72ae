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
    const QVariantList row = m_statements.executeReturning(
        { QStringLiteral("INSERT INTO PreVendas"),
            QStringLiteral(
                "(DataEmissao, HoraEmissao, TotalICMS, TotalDesc, TotalProd, TotalGeral, Vendedor, TipoOP)"),
            QStringLiteral("VALUES"),
            QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7)"),
            QStringLiteral("RETURNING NumeroVenda, DataEmissao") },
        { now.date(), now.time(), 0.0, 0.0, 0.0, totalGeral, vendedor, tipoOp });
    if (row.size() < 2 || row[0].isNull())
        throw DatabaseError(QStringLiteral("PreVendas: o banco de dados não numerou a pré-venda."));
    Header header { row[0].toInt(), row[1] };

    const QStringList insertItem = {
        QStringLiteral("INSERT INTO PreVendasItens"),
        QStringLiteral(
            "(NumeroVenda, NumeroLanc, CodGrupo, CodProduto, CodBarras, Descricao, Unidade, SitTrib, "
            "CFOP, NCM, CEST, Quantidade, ValorUnitItem, ValorTotalItem, ValorICMS)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11, "
            ":Par12, :Par13, :Par14)"),
    };
    int lanc = 1;
    const int n = int(items.size());
    for (int k = 0; k < n; ++k) {
        const LocalItem& i = items[size_t(k)];
        m_ui.processEvents();
        m_ui.progress(k + 1, n);
        if (i.CodGrupo.trimmed().isEmpty())
            continue;
        m_statements.execute(insertItem,
            { header.NumeroVenda, lanc, T(i.CodGrupo), T(i.CodProduto), T(i.CodBarras), T(i.Descricao),
                T(i.Unidade), T(i.SitTrib), T(i.CFOP), T(i.NCM), T(i.CEST), i.Quantidade, i.ValorUnitItem,
                i.ValorTotalItem, i.ValorICMS });
        ++lanc;
    }
    return header;
}

void PreSaleRecorder::recordClientLink(int numeroVenda, const QVariant& codCliente, const QDateTime& now)
{
    const QVariant cliente = codCliente.isNull() ? QVariant() : QVariant(codCliente.toInt());
    const FbResult existing
        = m_statements.query({ QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasCli"),
                                 QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") },
            { numeroVenda });
    if (!existing.isEmpty()) {
        m_statements.execute({ QStringLiteral("UPDATE PreVendasCli"),
                                 QStringLiteral("SET CodCliente = :Par0, DTHEmissao = :Par1"),
                                 QStringLiteral("WHERE IDPK = :Par2") },
            { cliente, now, existing.value(0, QStringLiteral("IDPK")) });
        return;
    }
    m_statements.execute(
        { QStringLiteral("INSERT INTO PreVendasCli"), QStringLiteral("(NumeroVenda, CodCliente, DTHEmissao)"),
            QStringLiteral("VALUES"), QStringLiteral("(:Par0, :Par1, :Par2)") },
        { numeroVenda, cliente, now });
}
