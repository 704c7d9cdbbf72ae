#pragma once

#include "options/PreSaleSlip.h"
#include "options/Updater.h"

#include <QString>
#include <functional>
#include <optional>

class Clock;
class QNetworkAccessManager;

// What the options menu and the pre-sale search need from the rest of the station,
// handed in by main (the shared services module, the login dialog, the clock).
struct OptionsServices {
    // "Login de Usuário": shows the login dialog without waiting for it to close.
    std::function<void()> showLogin;
    // "Selecionar Impressora": runs the platform's print dialog; the chosen printer's
    // name as the system's list of printers spells it, or nothing when it was cancelled.
    std::function<std::optional<QString>()> choosePrinter;
    // "Imprimir" of the pre-sale search: ImprimirOperacao with the station's print services.
    PrintSlip printSlip;
    // "Atualizar Sistema": the shared HTTP client; the launcher of the updater program
    // (empty: Updater::startDetached).
    QNetworkAccessManager* network = nullptr;
    Updater::Launcher launchUpdater;
    // "Today" of the pre-sale search.
    Clock* clock = nullptr;
    // The pre-sale search asks for the login this long after it is shown.
    int loginDelayMs = 1000;
};
