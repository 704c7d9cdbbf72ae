#include "app/BackgroundWait.h"
#include "app/MenuPrincipal.h"
#include "app/ModuloDados_Comum.h"
#include "app/QtTranslations.h"
#include "app/StationApplication.h"
#include "app/WidgetInteraction.h"
#include "clients/ui/CadClientes.h"
#include "clients/ui/LocalizarClientes.h"
#include "conclusion/Conclusao.h"
#include "conclusion/ui/ConclusionInputBlocker.h"
#include "conclusion/ui/ConclusionProgressWindow.h"
#include "conclusion/ui/TipoOP.h"
#include "data/FbClient.h"
#include "data/Log.h"
#include "options/OptionsServices.h"
#include "options/ui/MenuOpcoes.h"
#include "options/ui/Usuario.h"
#include "printing/ImprimirGeral.h"
#include "printing/ui/PrintPlatform.h"
#include "station/Clock.h"
#include "station/InstallPaths.h"
#include "station/OrderlyShutdown.h"
#include "station/ServerCallWaiter.h"
#include "station/Station.h"

#include <memory>
#include <optional>
#include <vector>

int main(int argc, char** argv)
{
    PrintPlatform::select();
    StationApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalinte"));
    installQtTranslations(app, InstallPaths::fromEnvironment());

    WidgetInteraction ui;
    app.showError = [&ui](const QString& text) { ui.error(text); };
    const InstallPaths paths = InstallPaths::fromEnvironment();
    Log::install(Log::defaultFile(paths.root()));
    qCInfo(lcStartup) << "station starting; install folder" << paths.root();
    Station station(paths, ui);
    // A second station on this install would empty the first one's list at its start.
    if (!station.claimInstall())
        return 1;
    // Logout, shutdown (SIGTERM) and a lost display end the station in order: the flow that
    // runs stops (its transaction rolled back), then the datasets and connections close.
    OrderlyShutdown shutdown([&station] { station.shutDown(); });
    FbClient::afterFirstAttachment = [] { OrderlyShutdown::install(); };
    shutdown.onSignal = [&ui, &station](int) {
        ui.stop();
        // A call waiting for a server that does not answer ends now, not at its time-out.
        if (station.MD) {
            station.MD->ZConnection1.cancelWait();
            station.MD->FDConnection_PDV.cancelWait();
        }
        QCoreApplication::exit(0);
    };
    Clock clock;
    // The shared services module (MD_Comum) comes after the back office at start-up and
    // outlives the screens; what the screens do with it is looked up when they run.
    std::optional<ModuloDados_Comum> comum;
    auto printSlip = [&](const SessionState& session, const SlipRecords& records) {
        ImprimirOperacao(session, records, comum->services, ui, station.paths().logoFile());
    };

    TMenuPrincipalForm1 menu(station, ui);
    ui.setParent(&menu);

    // The modal dialogs that flows open.
    ui.loginDialog = [&] { TUsuarioForm1::openAndWait(station, ui, &menu); };
    ui.operationDialog = [&] {
        TTipoOPForm1 form(&menu);
        form.exec();
        return form.choice();
    };
    ui.clientSearchDialog = [&] {
        TLocalizarClientesForm1 form(station, ui, &menu);
        form.exec();
    };
    ui.clientRegistrationDialog = [&] {
        TCadClientesForm1 form(station, ui, comum->HTTPRIO1(), &menu);
        form.exec();
    };

    // "Concluir": the main screen takes no input while a conclusion runs, and shows its progress.
    ConclusionProgressWindow conclusionProgress(&menu);
    ui.progressDisplay = [&](int k, int n) { conclusionProgress.progress(k, n); };
    ConclusionInputBlocker inputBlocker(&menu);
    Conclusao conclusao(station, clock, printSlip);
    conclusao.onRunningChanged = [&](bool running) { inputBlocker.setBlocking(running); };
    menu.onConcluir = [&] { conclusao.run(); };

    // The options menu.
    menu.onOpcoes = [&] {
        OptionsServices services;
        services.showLogin = [&] { TUsuarioForm1::openWithoutWaiting(station, ui, &menu); };
        services.choosePrinter = [&]() -> std::optional<QString> {
            const QString name = comum->choosePrinter(&menu, ui);
            return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        };
        services.printSlip = printSlip;
        services.network = &comum->IdHTTP1();
        services.clock = &clock;
        TMenuOpcoesForm1 form(station, services, &menu);
        form.exec();
    };

    // Start-up order: the main screen is shown first (its show opens the local store),
    // then the back-office data module, then the shared services, then the event loop.
    // The connections open behind the wait window, so a server that keeps them waiting
    // never leaves an unpainted, dead-looking window.
    menu.show();
    if (!menu.startedOk())
        return 1;
    station.startBackOffice(waitInBackground(&menu));
    // Every call to a server waits on a thread of its own, so that the screens stay painted
    // and, after a while, the progress window offers "Cancelar". The connections give their
    // waiters up before the waiters end.
    struct Waiters {
        ModuloDados* md = nullptr;
        std::vector<std::unique_ptr<ServerCallWaiter>> all;
        ~Waiters()
        {
            if (md) {
                md->ZConnection1.setWaiter({});
                md->FDConnection_PDV.setWaiter({});
            }
        }
    } waiters { station.MD.get(), {} };
    if (station.MD) {
        for (FbConnection* connection : { &station.MD->ZConnection1, &station.MD->FDConnection_PDV }) {
            auto waiter = std::make_unique<ServerCallWaiter>([connection] { connection->cancelWait(); },
                ServerCallWaiter::Offer { .show
                    = [&](const std::function<void()>& cancel) { conclusionProgress.offerCancel(cancel); },
                    .withdraw = [&] { conclusionProgress.withdrawCancel(); } });
            connection->setWaiter([w = waiter.get()](const std::function<void()>& call) { w->run(call); });
            waiters.all.push_back(std::move(waiter));
        }
    }
    comum.emplace();
    menu.setComum(&*comum);
    // A signal handled while start-up waited for the server has already asked the loop to
    // end, but exec() would start afresh.
    const int code = ui.stopped() ? 0 : app.exec();
    shutdown.close();
    return code;
}
