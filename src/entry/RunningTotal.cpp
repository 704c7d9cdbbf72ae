#include "entry/RunningTotal.h"

#include "station/Interaction.h"
#include "station/Numbers.h"
#include "station/Station.h"

#include <QSqlDatabase>

namespace RunningTotal {

qint64 recompute(Station& station, Interaction& ui)
{
    if (!station.MD_SQLite || !station.MD_SQLite->isOpen())
        return -1;
    LocalItemStore& list = station.MD_SQLite->QyListaProdutos();
    const std::vector<LocalItem> rows = list.all();
    if (rows.empty())
        return -1;
    // One write of the work file for the whole list, not a disk flush per row.
    QSqlDatabase db = list.database();
    const bool grouped = db.transaction();
    for (LocalItem row : rows) {
        ui.processEvents();
        // Stored as the "0.0000" text read back: four decimals, halves away from zero.
        row.ValorTotalItem = Numbers::round(row.Quantidade * row.ValorUnitItem, 4);
        row.ValorICMS = 0;
        try {
            list.update(row);
        } catch (...) {
            if (grouped)
                db.rollback();
            throw;
        }
    }
    if (grouped && !db.commit())
        db.rollback();
    show(station);
    return rows.back().rowId;
}

void show(Station& station)
{
    station.labels.setTotal(Numbers::format2(station.MD_SQLite->QyListaProdutos().sumTotal()));
}

}
