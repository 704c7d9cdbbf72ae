#pragma once

#include "options/OptionsServices.h"

#include <functional>
#include <memory>

class DatasetGridModel;
class Station;

// What stands behind "Buscar Pré-Venda": the logged-in salesperson's pre-sales of today on
// MD.ZQyPreVendas, the items of the selected one on MD.ZQyPreVendasItens, and the two
// actions on the selected pre-sale, reprint and redo. The screen shows preSales() and
// items() in its grids and calls the rest from its handlers.
//
// A database error ends the step where it happens and is shown in the application error
// box through the station's Interaction; nothing is thrown to the screen but FlowStopped.
// After a step that lost the link to the back office, the next one opens it again first,
// so the search works again once the network is back, without a restart. Both datasets
// are closed when the search is destroyed.
class PreSaleSearch {
public:
    // `services` gives "today" (its clock, or the system's) and the slip printer; it must
    // outlive the search.
    PreSaleSearch(Station& station, const OptionsServices& services);
    ~PreSaleSearch();
    PreSaleSearch(const PreSaleSearch&) = delete;
    PreSaleSearch& operator=(const PreSaleSearch&) = delete;

    // The pre-sale grid's and the item grid's rows, under their column titles.
    DatasetGridModel& preSales() const { return *m_preSales; }
    DatasetGridModel& items() const { return *m_items; }

    // Asks for the login, then lists the salesperson's pre-sales of today in order of issue
    // and selects the first one. Without a login, or when the list cannot be read, both
    // grids stay empty.
    void loginAndList();

    // The pre-sale on row `row` of the list becomes the selected one and its items are read
    // (again, when it already was). Outside the list nothing is selected and the item grid
    // is empty.
    void select(int row);
    // The selected pre-sale's row in the list; -1 for none.
    int selected() const { return m_selected; }

    // "Imprimir": the slip of the selected pre-sale, as its conclusion printed it. Nothing
    // without a selected pre-sale.
    void print();
    // "Refazer Pré-Venda": the selected pre-sale back into the local item list, after the
    // question. True when it was redone (the screen closes then); false when there is no
    // pre-sale, the answer was not OK, or it failed (the error was shown).
    bool redo();

    static QStringList listStatement();
    static QStringList itemsStatement();

private:
    // Puts the shared list on the selected pre-sale; false when there is none.
    bool onSelected();
    // Runs a step against the back office; false, after the error box, when it failed.
    bool attempt(const std::function<void()>& step);
    void showError(const QString& text);

    Station& m_station;
    const OptionsServices& m_services;
    std::unique_ptr<DatasetGridModel> m_preSales;
    std::unique_ptr<DatasetGridModel> m_items;
    int m_selected = -1;
};
