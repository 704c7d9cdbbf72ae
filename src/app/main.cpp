#include "app/InstallPaths.h"
#include "app/MenuPrincipal.h"
#include "app/ModuloDados_Comum.h"
#include "app/Station.h"
#include "app/WidgetInteraction.h"

#include <QApplication>
#include <optional>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalinte"));

    WidgetInteraction ui;
    Station station(InstallPaths::fromEnvironment(), ui);
    // The shared services module outlives the screens that hold it.
    std::optional<ModuloDados_Comum> comum;

    // Start-up order: the main screen is shown first (its show opens the local store),
    // then the back-office data module, then the shared services, then the event loop.
    TMenuPrincipalForm1 menu(station, ui);
    ui.setParent(&menu);
    menu.show();
    if (!menu.startedOk())
        return 1;
    station.startBackOffice();

    // Shared services (MD_Comum): the printer choice of the main screen runs from the
    // event loop once this exists.
    comum.emplace();
    menu.setComum(&*comum);

    return app.exec();
}
