/*
 * Recalculates a copy of each item and stores it with list.update before the sum is read, so the
 * label is built from the new totals.
 */
#include "conclusion/RunningTotal.h"

#include "app/Interaction.h"
#include "app/Numbers.h"
#include "app/Station.h"

void recomputeRunningTotal(Station& station, Interaction& ui)
{
    LocalItemStore& list = station.MD_SQLite->QyListaProdutos();
    for (LocalItem item : list.all()) {
        ui.processEvents();
        item.ValorTotalItem = Numbers::round(item.Quantidade * item.ValorUnitItem, 4);
        item.ValorICMS = 0;
        list.update(item);
    }
    station.labels.setTotal(Numbers::format2(station.MD_SQLite->QySomaProdutos()));
}
