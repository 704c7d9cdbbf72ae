#include "app/InstallPaths.h"
#include "app/MenuPrincipal.h"
#include "app/Station.h"
#include "app/WidgetInteraction.h"
#include "clients/CadClientes.h"
#include "clients/LocalizarClientes.h"

// Conclusion wiring: login, operation type, progress, slip printing and the conclusion.
#include "app/Clock.h"
#include "conclusion/Conclusao.h"
#include "conclusion/ConclusionInputBlocker.h"
#include "conclusion/ConclusionProgressWindow.h"
#include "conclusion/PrintProgressWindow.h"
#include "conclusion/PrintServices.h"
#include "conclusion/QtGraphicsPrintBackend.h"
#include "conclusion/TipoOP.h"
#include "options/Usuario.h"

#include <QApplication>
#include <QNetworkAccessManager>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalinte"));

    WidgetInteraction ui;
    Station station(InstallPaths::fromEnvironment(), ui);

    // Start-up order: the main screen is shown first (its show opens the local store),
    // then the back-office data module, then the shared services, then the event loop.
    TMenuPrincipalForm1 menu(station, ui);
    ui.setParent(&menu);

    // --- Clients: search and registration screens, made for each use. ---
    // The postal-code lookup's HTTP client; it belongs in the shared services module
    // (MD_Comum) once that exists, and is handed to the registration screen from there.
    QNetworkAccessManager clientsNetwork;
    ui.clientSearchDialog = [&] {
        TLocalizarClientesForm1 form(station, ui, &menu);
        form.exec();
    };
    ui.clientRegistrationDialog = [&] {
        TCadClientesForm1 form(station, ui, clientsNetwork, &menu);
        form.exec();
    };
    // --- end of clients ---

    // --- Conclusion: dialogs, slip printer, "Concluir" --------------------------------
    ui.loginDialog = [&station, &ui, &menu] {
        TUsuarioForm1 form(station, ui, &menu);
        form.exec();
    };
    ui.operationDialog = [&menu] {
        TTipoOPForm1 form(&menu);
        form.exec();
        return form.choice();
    };
    ConclusionProgressWindow conclusionProgress(&menu);
    ui.progressDisplay = [&conclusionProgress](int k, int n) { conclusionProgress.progress(k, n); };
    ConclusionInputBlocker inputBlocker(&menu);
    // The slip printer of the shared services (MD_Comum.RDprint1 and the printer object).
    QtGraphicsPrintBackend slipGraphics;
    PrintProgressWindow slipProgress;
    PrintServices slipPrinting(&slipGraphics, &slipProgress);
    Clock clock;
    Conclusao conclusao(station, clock, slipPrinting);
    conclusao.onRunningChanged = [&inputBlocker](bool running) { inputBlocker.setBlocking(running); };
    menu.onConcluir = [&conclusao] { conclusao.Panel15Click(); };
    // --- end of the conclusion wiring ---------------------------------------------------

    menu.show();
    if (!menu.startedOk())
        return 1;
    station.startBackOffice();
    return app.exec();
}
