#pragma once

#include "data/FbResult.h"

#include <QStringList>

#include <QString>

class Station;

// "Resgatar OR / PD / VL / Pré-NF (MIRO)" and "Cancelar Resgate": a quote, order, voucher
// or invoice pre-sale of the back office is copied into the local item list so that it
// can be changed and concluded again. An order, voucher or invoice pre-sale is marked for
// replacement (RescueActive, RescuedNumber), so the next conclusion deletes it.
//
// While a rescue is active another one is refused (concluding or "Cancelar Resgate" ends
// it); a number that is not found leaves the state as it was. The document's items are read whole before the
// loop that appends them, which lets window events through: the menu that starts it takes no input until it
// returns.
//
// Database errors are thrown on (DatabaseError); rows already appended stay on the list.
class DocumentRescue {
public:
    enum class Result {
        NeedsLogin, // "É necessário logar um usuário!" was shown
        NotFound, // "Número não encontrado!" was shown
        AlreadyRescuing, // another rescue is active: activeRescueText was shown
        Rescued, // the document's items are on the list (the menu closes)
    };

    explicit DocumentRescue(Station& station);

    Result run();
    // "Cancelar Resgate": ends the rescue and empties the whole item list.
    void cancel();

    // Names the active rescue and how to end it.
    static QString activeRescueText(int rescuedNumber);

    // The statement that reads what a document holds (its header's total and kind, and
    // every line), and the text that sums up its answer: equal texts, same document. Kept
    // at the rescue, so that a conclusion never replaces a document that another station
    // or the back office changed after it was rescued (the change would be lost).
    static QStringList stateLines();
    static QString stateOf(const FbResult& rows);

private:
    Station& m_station;
};
