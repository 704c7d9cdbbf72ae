#include "entry/ItemRemoval.h"

#include "entry/RunningTotal.h"
#include "station/Interaction.h"
#include "station/Numbers.h"
#include "station/Station.h"

namespace ItemRemoval {

QString confirmationText() { return QStringLiteral("Confirma a exclusão do PRODUTO?"); }

QString moreThanListedText()
{
    return QStringLiteral("A quantidade a devolver não pode ser maior que a quantidade do item.");
}

QString notPositiveText() { return QStringLiteral("A quantidade a devolver deve ser maior que zero."); }

void removeItem(Station& station, Interaction& ui, qint64 currentRowId)
{
    LocalItemStore& list = station.MD_SQLite->QyListaProdutos();
    if (list.count() == 0)
        return;
    if (!ui.confirm(confirmationText()))
        return;
    std::optional<LocalItem> row = list.row(currentRowId);
    if (!row)
        return;
    // The quantity as the list shows it: sums of fractions carry binary residue
    // (0,7 + 0,6 is held as 1.2999999999999998 and shown as "1,3").
    const double listed = Numbers::asShown(row->Quantidade);
    if (listed > 1) {
        bool ok = false;
        double returned
            = Numbers::parse(ui.prompt(QStringLiteral("Qtde a Devolver"), QStringLiteral("Qtde: ")), &ok);
        if (!ok)
            returned = 1;
        // Returning more than is listed would turn the quantity around (5 of 3 leaving 2),
        // and zero or less would keep or raise it: both are refused, nothing changes.
        if (returned > listed) {
            ui.message(moreThanListedText());
            return;
        }
        if (!(returned > 0)) {
            ui.message(notPositiveText());
            return;
        }
        row->Quantidade = Numbers::asShown(listed - returned);
        row->ValorTotalItem = row->ValorUnitItem * row->Quantidade;
        list.update(*row);
        if (row->Quantidade == 0)
            list.remove(row->rowId);
    } else {
        list.remove(row->rowId);
    }
    if (list.count() == 0)
        station.labels.setTotal(Numbers::emptyTotal());
    else
        RunningTotal::show(station);
}

}
