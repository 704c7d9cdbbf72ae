#pragma once

#include "data/LocalItem.h"
#include "data/SqlParams.h"

#include <QString>
#include <functional>
#include <vector>

class Station;

// "Refazer Pré-Venda": moves a pre-sale back into the local item list so that it can be
// changed and concluded anew. Its items are appended to the list, the stock its
// conclusion deducted is returned, and the pre-sale and its items are deleted.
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

    // Asks "Confirma a Operação?"; false when the answer was not OK and nothing changed.
    // `tipoOp` is the pre-sale's TipoOP.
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

private:
    std::vector<LocalItem> readItems(int preSaleNumber);
    void returnStock(const QString& codGrupo, const QString& codProduto, double quantity);
    void returnStockBatched(const std::vector<SqlParams>& items);

    Station& m_station;
};
