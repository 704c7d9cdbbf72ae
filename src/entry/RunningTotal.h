#pragma once

#include <QtGlobal>

class Interaction;
class Station;

// The running total of the local item list, shown in the main screen's Label2.
namespace RunningTotal {

// "Total": every row's ValorTotalItem := Quantidade x ValorUnitItem rounded to four
// decimals and ValorICMS := 0, row by row from the first, letting the screen handle its
// pending events once per row; then the label. Nothing happens on an empty or closed
// list. Gives the rowid of the last row (where the list's current row is left), or -1.
// The conclusion runs it too.
qint64 recompute(Station& station, Interaction& ui);

// The label := the list's sum in the format "0.00".
void show(Station& station);

}
