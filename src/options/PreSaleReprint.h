#pragma once

#include "options/PreSaleSlip.h"

class FbConnection;

// "Imprimir" of the pre-sale search: the slip of the selected pre-sale as its conclusion
// printed it, built from what the back office stores rather than from whatever the last
// conclusion of this run left in the session.
//
// - "CF": the pre-sale's own number and date.
// - every other code: the client of the pre-sale's client link, the pre-sale's date (the
//   day the conclusion wrote both records; a voucher's own date moves on with later
//   additions) and the number of the document the pre-sale is tied to (PreSaleDocument).
//   When it is tied to none, or its document is gone, the slip says so in
//   `withoutDocument` and is not printed: a number that may belong to another operation
//   is never printed, and the printer is not blamed for it.
class PreSaleReprint {
public:
    explicit PreSaleReprint(FbConnection& backOffice);

    // `current` gives the seller and the printer.
    PreSaleSlip slipFor(const SessionState& current, int preSaleNumber);

private:
    FbConnection& m_connection;
};
