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

    enum class Outcome { Added, Increased, LacksStock, TooLarge };
    // Enters SessionState.RequestedQuantity of the product and sets the quantity back
    // to 1; on lack of stock nothing is written and the quantity stays. A quantity that
    // would take the item past kMaxQuantity, or its line or the running total past
    // kMaxTotal, is refused with tooLargeText() and the quantity goes back to 1.
    Outcome enter(const ProductRow& product);

    static QString lackOfStockText();

    // What one item and the operation may come to: the largest figures the main grid's
    // "Qtde" and "Valor Venda" columns show whole at their design widths, well inside the
    // back office's single-precision columns; the large total label shows them whole too.
    static constexpr double kMaxQuantity = 99999;
    static constexpr double kMaxTotal = 99999999.99;
    static QString tooLargeText(double quantity);

    // Stock on hand (CadProdutos.QtdeAtual, single precision) and quantities (double) are
    // compared rounded to this many decimals, here and by the conclusion's deduction on the
    // server, so 0.7 m on hand covers 0.7 m wanted although the stored float is 0.69999999.
    static constexpr int kStockDecimals = 6;
    static double stockValue(double value);

private:
    bool stockCheckApplies();

    Station& m_station;
};
