#include "app/InstallPaths.h"
#include "app/MenuPrincipal.h"
#include "app/Station.h"
#include "app/WidgetInteraction.h"

#include <QApplication>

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
    menu.show();
    if (!menu.startedOk())
        return 1;
    station.startBackOffice();
    return app.exec();
}
