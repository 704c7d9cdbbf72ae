#pragma once

#include "options/PreSaleSlip.h"

class FbConnection;

// "Imprimir" of the pre-sale search: the slip of the selected pre-sale as its conclusion
// printed it, built from what the back office stores rather than from whatever the last
// conclusion of this run left in the session.
//
// - "CF": the pre-sale's own number and date.
// - every other code: the client of the pre-sale's client link, the pre-sale's date
//   (the day the conclusion wrote both records; a voucher's own date moves on with later
//   additions) and the number of the document the conclusion wrote:
//   - "OR": the document the pre-sale links to (NumeroVendaMIRO);
//   - "VL": the client's open voucher, the one every "VL" conclusion adds to;
//   - "PD", "NF": the one order or invoice pre-sale of that client with the pre-sale's
//     date and total (both are written from the same running total on the same day).
//   When that document cannot be told (gone, or two candidates), the slip fails with its
//   own message instead of printing a number that may belong to another operation.
class PreSaleReprint {
public:
    explicit PreSaleReprint(FbConnection& backOffice);

    // `current` gives the seller and the printer.
    PreSaleSlip slipFor(const SessionState& current, int preSaleNumber);

private:
    FbConnection& m_connection;
};
