#include "app/InstallPaths.h"
#include "app/MenuPrincipal.h"
#include "app/Station.h"
#include "app/WidgetInteraction.h"
#include "clients/CadClientes.h"
#include "clients/LocalizarClientes.h"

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

    menu.show();
    if (!menu.startedOk())
        return 1;
    station.startBackOffice();
    return app.exec();
}
