#pragma once

#include "data/SqlParams.h"

#include <QString>
#include <vector>

class Station;

// "Refazer Pré-Venda": moves a pre-sale back into the local item list so that it can be
// changed and concluded anew. Its items are appended to the list, the stock its
// conclusion deducted is returned, and the pre-sale and its items are deleted.
//
// All of it or nothing: the back-office statements run in one transaction and the
// appended rows in one transaction of the work file, so a failure leaves the back office
// as it was and the list without half of the items. The error is thrown on.
class PreSaleRedo {
public:
    explicit PreSaleRedo(Station& station);

    // Asks "Confirma a Operação?"; false when the answer was not OK and nothing changed.
    // `tipoOp` is the pre-sale's TipoOP.
    bool run(int preSaleNumber, const QString& tipoOp);

    // Whether the conclusion of a pre-sale of this kind deducted stock: a quote never did.
    static bool stockWasDeducted(const QString& tipoOp);

    // The stock of all items goes back in blocks of items (true), or item by item.
    bool batched = true;

private:
    void returnStock(const QString& codGrupo, const QString& codProduto, double quantity);
    void returnStockBatched(const std::vector<SqlParams>& items);

    Station& m_station;
};
