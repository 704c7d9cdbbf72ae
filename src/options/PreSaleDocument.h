#pragma once

#include <QString>
#include <QVariant>

class FbConnection;

// The back-office document a pre-sale's conclusion wrote, found through what ties the two:
// the pre-sale's NumeroVendaMIRO, which the conclusion sets for every kind that writes a
// document (the quote, the order, the invoice pre-sale, the voucher added to). The client,
// the day and the total are never used to guess it: after a redo or a replacement several
// documents share them.
//
// Both the reprint and the redo start here, so they agree on which document is the
// pre-sale's and on what to say when there is none.
struct PreSaleDocument {
    enum class State {
        PreSaleGone, // the pre-sale itself is not in the back office (redone elsewhere)
        NoDocument, // a kind that writes no document ("CF")
        Unlinked, // a kind with a document, but nothing ties the pre-sale to one
        DocumentGone, // the document it was tied to is gone: replaced by a rescue, or deleted
        Live, // the document is there
    };

    State state = State::PreSaleGone;
    int preSaleNumber = 0;
    QString code; // TipoOP, without padding
    QVariant issued; // PreVendas.DataEmissao
    double total = 0; // PreVendas.TotalGeral
    QVariant client; // PreVendasCli.CodCliente, null without a client link
    int documentNumber = 0; // NumeroVendaMIRO when set
    QString situacao; // of the live document, without padding

    // Reads the pre-sale, its client link and the document it is tied to, on the
    // connection's current transaction.
    static PreSaleDocument find(FbConnection& connection, int preSaleNumber);

    // Why there is no document to print or take away, for the states without one; empty
    // for NoDocument and Live.
    QString whyNone() const;
};
