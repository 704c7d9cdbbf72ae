#pragma once

#include "data/LocalItem.h"
#include "data/SqlParams.h"

#include <QString>
#include <functional>
#include <vector>

struct DocumentLine;
struct PreSaleDocument;
class Station;

// "Refazer Pré-Venda": moves a pre-sale back into the local item list so that it can be
// changed and concluded anew. Its items are appended to the list, the pre-sale and its
// items are deleted, and so is the document its conclusion wrote (PreSaleDocument): a
// quote, order or invoice pre-sale whole, a voucher only by this pre-sale's lines and total.
// Its stock movement records stay. The stock goes back only while it is still deducted for
// this pre-sale: not for a quote, nor when its document is gone (a rescue replaced it and
// the new document holds the stock, or the back office removed it). A document the back
// office has changed or invoiced since, or a pre-sale tied to none, is not redone: the
// salesperson is told why and nothing changes.
//
// All of it or nothing: the back-office statements run in one transaction and the
// appended rows in one transaction of the work file, so a failure leaves the back office
// as it was and the list without half of the items. The error is thrown on. A row another
// station holds past the lock time-out is named in the error. When the link drops after the
// commit went out, the pre-sale tells the outcome: gone means redone (the items stay on the
// list and the user is told), still there means nothing changed.
//
// The pre-sale's items are read whole before the loop, which lets window events through:
// the screen that starts it takes no input until it returns.
class PreSaleRedo {
public:
    explicit PreSaleRedo(Station& station);

    // Asks "Confirma a Operação?"; false when the answer was not OK, or the redo was refused
    // with its message, and nothing changed. `tipoOp` is the pre-sale's TipoOP as the list
    // showed it; the back office's own row is what counts.
    bool run(int preSaleNumber, const QString& tipoOp);

    // Whether the conclusion of a pre-sale of this kind deducted stock: a quote never did.
    static bool stockWasDeducted(const QString& tipoOp);

    static QString inUseText(const QString& what);
    static QString redoneDespiteLostLinkText(int preSaleNumber);
    static QString unconfirmedText(int preSaleNumber);

    // The stock of all items goes back in blocks of items (true), or item by item.
    bool batched = true;
    // For tests: called right before the back office's commit.
    std::function<void()> beforeCommit;

    // The pre-sale's document was changed or invoiced by the back office since.
    static QString movedOnText(int documentNumber, int preSaleNumber);
    // Nothing ties the pre-sale to a document (recorded before the tie was written).
    static QString unlinkedText(int preSaleNumber);

private:
    enum class Stock { Refused, GoesBack, Stays };
    // Takes the pre-sale's document away (the voucher's lines of this pre-sale), or refuses
    // with its message; says whether the items' stock goes back.
    Stock takeDocumentAway(const PreSaleDocument& found, const std::vector<LocalItem>& items);
    void takeVoucherLines(int voucher, double total, const std::vector<DocumentLine>& lines);
    std::vector<LocalItem> readItems(int preSaleNumber);
    void returnStock(const QString& codGrupo, const QString& codProduto, double quantity);
    void returnStockBatched(const std::vector<SqlParams>& items);

    Station& m_station;
};
