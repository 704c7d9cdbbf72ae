/*
 * Builds the slip of a recorded pre-sale: a copy of the current session is overlaid with what
 * PreSaleDocument::find() returns, so the caller's session stays as it was.
 */
#include "options/PreSaleReprint.h"

#include "options/PreSaleDocument.h"

PreSaleReprint::PreSaleReprint(FbConnection& backOffice)
    : m_connection(backOffice)
{
}

PreSaleSlip PreSaleReprint::slipFor(const SessionState& current, int preSaleNumber)
{
    PreSaleSlip slip;
    slip.session = current;
    const PreSaleDocument found = PreSaleDocument::find(m_connection, preSaleNumber);
    slip.withoutDocument = found.whyNone();
    // The slip still holds the session's own numbers here, so callers test `withoutDocument`
    // before printing.
    if (!slip.withoutDocument.isEmpty())
        return slip;
    // Copied by value into the lambdas, which outlive `found`.
    QVariant issued = found.issued;
    QVariant client = found.client;
    slip.session.OperationCode = found.code;
    slip.session.NextPreSaleNumber = preSaleNumber;
    slip.records.preVendasDataEmissao = [issued] { return issued; };
    if (found.state == PreSaleDocument::State::Live)
        slip.session.NextSaleNumber = found.documentNumber;
    // A code without a header of its own prints its empty header with these as well.
    slip.records.vendasNumeroCli = [client] { return client; };
    slip.records.vendasDataEmissao = [issued] { return issued; };
    return slip;
}
