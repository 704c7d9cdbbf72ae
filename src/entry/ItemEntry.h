#pragma once

#include "entry/ProductRow.h"

#include <QString>

class Station;

// Puts one product of the price table on the local item list: the stock check, the row
// (new, with its tax codes and CFOP, or the one already holding the product) and the
// running total. Talks to the salesperson only through the station's Interaction;
// database errors are not caught here.
class ItemEntry {
public:
    explicit ItemEntry(Station& station);

    enum class Outcome { Added, Increased, LacksStock };
    // Enters SessionState.RequestedQuantity of the product and sets the quantity back
    // to 1; on lack of stock nothing is written and the quantity stays.
    Outcome enter(const ProductRow& product);

    static QString lackOfStockText();

private:
    bool stockCheckApplies();

    Station& m_station;
};
