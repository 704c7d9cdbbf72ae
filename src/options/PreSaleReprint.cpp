#include "options/PreSaleReprint.h"

#include "data/FbConnection.h"
#include "data/SqlText.h"
#include "options/FixedText.h"

#include <stdexcept>

namespace {

QVariant firstValue(const FbResult& r) { return r.isEmpty() ? QVariant() : r.rows.front().front(); }

std::function<QVariant()> failing(const char* why)
{
    return [why]() -> QVariant { throw std::runtime_error(why); };
}

}

PreSaleReprint::PreSaleReprint(FbConnection& backOffice)
    : m_connection(backOffice)
{
}

PreSaleSlip PreSaleReprint::slipFor(const SessionState& current, int preSaleNumber)
{
    PreSaleSlip slip;
    slip.session = current;
    slip.records = { failing("pré-venda não encontrada"), failing("pré-venda não encontrada"),
        failing("pré-venda não encontrada") };

    const FbResult preSale = m_connection.query(
        SqlText::join({ QStringLiteral("SELECT NumeroVenda, DataEmissao, TipoOP, NumeroVendaMIRO"),
            QStringLiteral("FROM PreVendas"), QStringLiteral("WHERE"),
            QStringLiteral("NumeroVenda = :Par0") }),
        { preSaleNumber });
    if (preSale.isEmpty())
        return slip;
    const QString code = withoutPadding(preSale.value(0, QStringLiteral("TipoOP")).toString());
    QVariant issued = preSale.value(0, QStringLiteral("DataEmissao"));
    slip.session.OperationCode = code;
    slip.session.NextPreSaleNumber = preSaleNumber;
    slip.records.preVendasDataEmissao = [issued] { return issued; };
    if (code == QLatin1String("CF"))
        return slip;

    QVariant client = firstValue(m_connection.query(
        SqlText::join({ QStringLiteral("SELECT CodCliente"), QStringLiteral("FROM PreVendasCli"),
            QStringLiteral("WHERE"), QStringLiteral("NumeroVenda = :Par0") }),
        { preSaleNumber }));

    QVariant document;
    if (code == QLatin1String("OR")) {
        document = preSale.value(0, QStringLiteral("NumeroVendaMIRO"));
    } else if (code == QLatin1String("VL")) {
        if (!client.isNull())
            document = firstValue(m_connection.query(
                SqlText::join({ QStringLiteral("SELECT NumeroVenda"), QStringLiteral("FROM Vendas"),
                    QStringLiteral("WHERE"), QStringLiteral("NumeroCli = :Par0 and"),
                    QStringLiteral("Situacao  = :Par1"), QStringLiteral("ORDER BY NumeroVenda") }),
                { client, QStringLiteral("VL") }));
    } else if (code == QLatin1String("PD") || code == QLatin1String("NF")) {
        if (!client.isNull()) {
            const FbResult candidates = m_connection.query(
                SqlText::join({ QStringLiteral("SELECT v.NumeroVenda"),
                    QStringLiteral("FROM Vendas v, PreVendas p"), QStringLiteral("WHERE"),
                    QStringLiteral("p.NumeroVenda = :Par0 and"), QStringLiteral("v.NumeroCli   = :Par1 and"),
                    QStringLiteral("v.Situacao    = :Par2 and"),
                    QStringLiteral("v.DataEmissao = p.DataEmissao and"),
                    QStringLiteral("v.TotalGeral  = p.TotalGeral") }),
                { preSaleNumber, client,
                    code == QLatin1String("PD") ? QStringLiteral("PD") : QStringLiteral("PNF") });
            if (candidates.rows.size() == 1)
                document = candidates.rows.front().front();
        }
    } else {
        // A code without a header of its own: the slip prints its empty header with the
        // pre-sale's client and date.
        slip.records.vendasNumeroCli = [client] { return client; };
        slip.records.vendasDataEmissao = [issued] { return issued; };
        return slip;
    }
    if (document.isNull())
        return slip; // the readers still fail: the slip shows its failure message
    slip.session.NextSaleNumber = document.toInt();
    slip.records.vendasNumeroCli = [client] { return client; };
    slip.records.vendasDataEmissao = [issued] { return issued; };
    return slip;
}
