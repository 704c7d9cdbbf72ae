#include "conclusion/SaleDocumentRecorder.h"

#include "conclusion/ConclusionStatements.h"
#include "conclusion/OperationCodes.h"
#include "conclusion/StockMovementRecorder.h"
#include "data/DatabaseError.h"
#include "station/Interaction.h"

namespace {

QVariant T(const QString& s) { return ConclusionStatements::text(s); }

QVariant integerOrNull(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toInt()); }

const QStringList kInsertItemComp = {
    QStringLiteral("INSERT INTO VendasItensComp"),
    QStringLiteral("(NumeroVenda, NumeroLanc, CodGrupo, CodProduto, BaixarEstoque)"),
    QStringLiteral("VALUES"),
    QStringLiteral("(:Par0, :Par1, :Par2, :Par3, :Par4)"),
};

}

SaleDocumentRecorder::SaleDocumentRecorder(ConclusionStatements& statements, Interaction& ui)
    : m_statements(statements)
    , m_ui(ui)
{
}

QVariant SaleDocumentRecorder::defaultCompany()
{
    const FbResult companies = m_statements.query(
        { QStringLiteral("SELECT CodEmpresa, Padrao"), QStringLiteral("FROM CadEmpresas") });
    for (size_t r = 0; r < companies.rows.size(); ++r)
        if (companies.value(r, QStringLiteral("Padrao")).toString() == QLatin1String("S"))
            return integerOrNull(companies.value(r, QStringLiteral("CodEmpresa")));
    if (!companies.isEmpty())
        return integerOrNull(companies.value(0, QStringLiteral("CodEmpresa")));
    return {};
}

SaleDocumentRecorder::Header SaleDocumentRecorder::newDocument(
    const QString& code, const ClientRow& client, double totalGeral, const QDate& today)
{
    const QVariant empresa = defaultCompany();
    const int status = code == OperationCodes::NotaFiscal ? 1 : 0;
    const QVariantList row = m_statements.executeReturning(
        { QStringLiteral("INSERT INTO Vendas"),
            QStringLiteral("(NumeroCli, CodEmpresa, Nome, DataEmissao, AliquotaISS, TotalServ, TotalGeral, "
                           "ValorFrete, ValorSeguro, Situacao, TipoNF, Status)"),
            QStringLiteral("VALUES"),
            QStringLiteral(
                "(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11)"),
            QStringLiteral("RETURNING NumeroVenda, NumeroCli, DataEmissao") },
        { integerOrNull(client.CodCliente), empresa,
            client.Nome.isNull() ? QVariant() : QVariant(client.Nome.toString()), today, 0.0, 0.0, totalGeral,
            0.0, 0.0, OperationCodes::situacao(code), QStringLiteral("S"), status });
    if (row.size() < 3 || row[0].isNull())
        throw DatabaseError(QStringLiteral("Vendas: o banco de dados não numerou o documento."));
    return { row[0].toInt(), row[1], row[2] };
}

SaleDocumentRecorder::Header SaleDocumentRecorder::voucher(
    const ClientRow& client, double totalGeral, const QDate& today)
{
    const FbResult open = m_statements.query(
        { QStringLiteral("SELECT *"), QStringLiteral("FROM Vendas"), QStringLiteral("WHERE"),
            QStringLiteral("NumeroCli = :Par0 and"), QStringLiteral("Situacao  = :Par1") },
        { integerOrNull(client.CodCliente), QStringLiteral("VL") });
    if (open.isEmpty())
        return newDocument(OperationCodes::Vale, client, totalGeral, today);

    // The total grows on the server, from the value stored when the row is written: another
    // station adding to the same voucher at the same time cannot make either addition vanish.
    // Only a voucher still open is added to: one the back office closed meanwhile stays
    // closed, and the client gets a new voucher.
    const QStringList update = {
        QStringLiteral("UPDATE Vendas"),
        QStringLiteral("SET DataEmissao = :Par0, AliquotaISS = :Par1, TotalServ = :Par2,"),
        QStringLiteral("TotalGeral = COALESCE(TotalGeral, 0) + CAST(:Par3 AS DOUBLE PRECISION),"),
        QStringLiteral(
            "ValorFrete = :Par4, ValorSeguro = :Par5, Situacao = :Par6, TipoNF = :Par7, Status = :Par8"),
        QStringLiteral("WHERE NumeroVenda = :Par9 and"),
        QStringLiteral("Situacao = :Par10"),
        QStringLiteral("RETURNING NumeroVenda, NumeroCli, DataEmissao"),
    };
    const int number = open.value(0, QStringLiteral("NumeroVenda")).toInt();
    const SqlParams params = { today, 0.0, 0.0, totalGeral, 0.0, 0.0, QStringLiteral("VL"),
        QStringLiteral("S"), 0, number, QStringLiteral("VL") };
    for (int attempt = 1;; ++attempt) {
        try {
            const QVariantList row = m_statements.executeReturning(update, params);
            // No row written (closed or gone meanwhile): the returned columns come back empty.
            if (row.size() < 3 || row[0].isNull() || row[0].toInt() == 0)
                return newDocument(OperationCodes::Vale, client, totalGeral, today);
            return { row[0].toInt(), row[1], row[2] };
        } catch (const DatabaseError& e) {
            if (e.isLockTimeout())
                throw ConclusionStatements::inUse(e, documentInUse(number));
            if (!e.isUpdateConflict() || attempt >= 50)
                throw;
        }
    }
}

QString SaleDocumentRecorder::documentInUse(int numeroVenda)
{
    return QStringLiteral("O documento nº %1").arg(numeroVenda);
}

bool SaleDocumentRecorder::deductedOnSale(const LocalItem& item)
{
    return !m_statements
                .query({ QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"),
                           QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par0 and"),
                           QStringLiteral("CodProduto = :Par1 and"), QStringLiteral("Baixar     = :Par2") },
                    { T(item.CodGrupo), T(item.CodProduto), QStringLiteral("S") })
                .isEmpty();
}

void SaleDocumentRecorder::voucherItemComp(
    int numeroVenda, int lanc, const LocalItem& item, const QString& baixar)
{
    const FbResult existing = m_statements.query(
        { QStringLiteral("SELECT *"), QStringLiteral("FROM VendasItensComp"), QStringLiteral("WHERE"),
            QStringLiteral("NumeroVenda = :Par0 and"), QStringLiteral("CodGrupo    = :Par1 and"),
            QStringLiteral("CodProduto  = :Par2") },
        { numeroVenda, T(item.CodGrupo), T(item.CodProduto) });
    if (!existing.isEmpty()) {
        try {
            m_statements.execute(
                { QStringLiteral("UPDATE VendasItensComp"), QStringLiteral("SET BaixarEstoque = :Par0"),
                    QStringLiteral("WHERE IDPK = :Par1") },
                { baixar, existing.value(0, QStringLiteral("IDPK")) });
        } catch (const DatabaseError& e) {
            if (e.isLockTimeout())
                throw ConclusionStatements::inUse(e, documentInUse(numeroVenda));
            throw;
        }
        return;
    }
    m_statements.execute(
        kInsertItemComp, { numeroVenda, lanc, T(item.CodGrupo), T(item.CodProduto), baixar });
}

SaleDocumentRecorder::Result SaleDocumentRecorder::record(const QString& code, const ClientRow& client,
    double totalGeral, const QDateTime& now, int preSaleNumber, const std::vector<LocalItem>& items)
{
    const QDate today = now.date();
    const bool isVoucher = code == OperationCodes::Vale;
    const Header header
        = isVoucher ? voucher(client, totalGeral, today) : newDocument(code, client, totalGeral, today);
    Result result { header.NumeroVenda, header.NumeroCli, header.DataEmissao, 0, 0 };

    if (code == OperationCodes::Orcamento)
        m_statements.execute(
            { QStringLiteral("UPDATE PreVendas SET NumeroVendaMIRO = :Par0 WHERE NumeroVenda = :Par1") },
            { header.NumeroVenda, preSaleNumber });

    const QStringList insertItem = {
        QStringLiteral("INSERT INTO VendasItens"),
        QStringLiteral(
            "(NumeroVenda, NumeroLanc, Emissao, CodGrupo, CodProduto, CodBarras, Descricao, Unidade, "
            "SitTributaria, ClasFiscal, CEST, CFOP, Quantidade, ValorUnitItem, ValorTotalItem)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11, "
            ":Par12, :Par13, :Par14)"),
    };
    const QStringList insertVoucherMark = {
        QStringLiteral("INSERT INTO VendasItensPreVendasVale"),
        QStringLiteral("(NumeroVenda, NumeroLanc, Emissao, Imprimir)"),
        QStringLiteral("VALUES"),
        QStringLiteral("(:Par0, :Par1, :Par2, :Par3)"),
    };
    const QStringList selectProduct
        = { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutos"), QStringLiteral("WHERE"),
              QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") };
    const QDateTime emissao(today, QTime(0, 0));
    StockMovementRecorder movements(m_statements);

    int lanc = 1;
    const int n = int(items.size());
    for (int k = 0; k < n; ++k) {
        const LocalItem& i = items[size_t(k)];
        m_ui.processEvents();
        m_ui.progress(k + 1, n);
        if (i.CodGrupo.trimmed().isEmpty())
            continue;
        m_statements.execute(insertItem,
            { header.NumeroVenda, lanc, emissao, T(i.CodGrupo), T(i.CodProduto), T(i.CodBarras),
                T(i.Descricao), T(i.Unidade), T(i.SitTrib), T(i.NCM), T(i.CEST), T(i.CFOP), i.Quantidade,
                i.ValorUnitItem, i.ValorTotalItem });
        const bool deducted = deductedOnSale(i);
        // "OR" never deducts stock; for the others a product not deducted on sale says so.
        const QString baixar = code == OperationCodes::Orcamento ? QStringLiteral("N")
            : deducted                                           ? QStringLiteral("B")
                                                                 : QStringLiteral("N");
        if (isVoucher) {
            voucherItemComp(header.NumeroVenda, lanc, i, baixar);
            m_statements.execute(
                insertVoucherMark, { header.NumeroVenda, lanc, emissao, QStringLiteral("S") });
        } else {
            m_statements.execute(
                kInsertItemComp, { header.NumeroVenda, lanc, T(i.CodGrupo), T(i.CodProduto), baixar });
        }
        const FbResult product = m_statements.query(selectProduct, { T(i.CodGrupo), T(i.CodProduto) });
        if (!product.isEmpty()) {
            result.lastMovement = movements.record(
                i, header.NumeroVenda, product.value(0, QStringLiteral("QtdeAtual")), today);
            ++result.movements;
        }
        ++lanc;
    }
    return result;
}
