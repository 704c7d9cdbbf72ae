#pragma once

#include <QString>

class Interaction;
class Station;

// "Excluir Item": removes the list's current row or returns part of its quantity, then
// refreshes the running total.
namespace ItemRemoval {

// currentRowId: the rowid of the grid's current row (-1: none, nothing happens).
void removeItem(Station& station, Interaction& ui, qint64 currentRowId);

QString confirmationText(); // "Confirma a exclusão do PRODUTO?"
// Answers that would leave a negative quantity, or raise it, are refused with these.
QString moreThanListedText();
QString notPositiveText();

}
