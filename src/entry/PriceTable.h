#pragma once

#include "entry/ProductSearch.h"

#include <QString>
#include <memory>

class ProdutosModel;
class Station;

// What stands behind the price table window: the product searches on a connection of
// their own, the product grid's rows, the settings table MD.ZTbCustomizacao while the
// window is shown, and item entry from the grid.
//
// The search connection opens in the background as the window comes up, with the back
// office's settings, so that the window never waits for a server that does not answer.
// With the back office not connected none is tried (against a host that does not answer,
// every opening would start an attach that cannot succeed) and a search says so. When the
// search connection cannot be opened, or loses its link to the server, the search says that
// in words of its own with the database's text, and the next search connects again.
//
// Errors go to the application error box through the station's Interaction; nothing is
// thrown to the screen but FlowStopped.
class PriceTable {
public:
    // The window is created: the quantity of the next entry is 1.
    explicit PriceTable(Station& station);
    ~PriceTable();
    PriceTable(const PriceTable&) = delete;
    PriceTable& operator=(const PriceTable&) = delete;

    ProdutosModel& products() const { return *m_products; }
    // The searches' own connection; nullptr without a back office.
    ProductSearch* productSearch() const { return m_search.get(); }

    // The window is shown: the grid is empty and the settings table open.
    void show();
    // The window closes: the settings and product datasets are closed (once).
    void close();

    // Searches by a field. False when nothing was started: an empty text (nothing is
    // done), or no back office (after the message).
    bool search(ProductSearch::Field field, const QString& text);
    // Item entry for the product on `row` of the grid (its first row for a row outside it);
    // nothing while the grid is empty.
    void enter(int row);
    // F9: asks the quantity ("Quantidade Desejada"), then enters the product on `row`. An
    // answer that is not a number, or none, enters 1.
    void enterWithQuantity(int row);

    static QString notConnectedText();

private:
    Station& m_station;
    std::unique_ptr<ProductSearch> m_search;
    std::unique_ptr<ProdutosModel> m_products;
    bool m_closed = false;
};
