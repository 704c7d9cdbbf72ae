#include "admin/AdminSetup.h"
#include "clients/AdminDocuments.h"
#include "clients/cepwsAdmin.h"
#include "data/FbClient.h"
#include "data/Log.h"
#include "printing/AdminPrinting.h"
#include "printing/ui/PrintPlatform.h"
#include "printing/ui/QtGraphicsPrintBackend.h"
#include "station/Configuration.h"
#include "station/InstallPaths.h"
#include "station/OrderlyShutdown.h"
#include "station/Settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

struct Command {
    const char* name;
    const char* usage;
    std::function<int(const QStringList&, QTextStream&, QTextStream&)> run;
};

}

int main(int argc, char** argv)
{
    // The graphics test draws through Qt's printer, which needs the GUI application; on Linux
    // it runs on the offscreen platform, so that it works over ssh and on a machine without a
    // display (on Windows it draws as the station does). Every other command stays a plain
    // console program.
    const bool drawing = argc >= 2 && std::strcmp(argv[1], "print-test") == 0;
    if (drawing)
        PrintPlatform::select("offscreen");
    std::unique_ptr<QCoreApplication> application = drawing ? std::make_unique<QGuiApplication>(argc, argv)
                                                            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("orvalinte-admin"));
    Log::install(Log::defaultFile(InstallPaths::fromEnvironment().root()));
    // The commands run straight through, without an event loop, and hold no transaction
    // of a flow: a signal ends the tool at once, also after the Firebird client has put
    // in its own handlers (which would keep it running).
    OrderlyShutdown::endAtOnceOnSignals();
    FbClient::afterFirstAttachment = [] { OrderlyShutdown::endAtOnceOnSignals(); };
    QTextStream out(stdout);
    QTextStream err(stderr);

    const Command commands[] = {
        { "check", "check", adminCheck },
        { "init-demo", "init-demo PASTA", adminInitDemo },
        { "cpf", "cpf NUMERO", adminCpf },
        { "cnpj", "cnpj NUMERO", adminCnpj },
        { "ie", "ie UF NUMERO", adminIe },
        { "printers", "printers", adminPrinters },
        { "print-test", "print-test IMPRESSORA",
            [](const QStringList& a, QTextStream& o, QTextStream& e) {
                QtGraphicsPrintBackend graphics;
                return adminPrintTest(a, o, e, &graphics);
            } },
        { "cep", "cep CEP",
            [](const QStringList& a, QTextStream& o, QTextStream& e) {
                const Configuration config
                    = Configuration::load(InstallPaths::fromEnvironment().configFile());
                return adminCep(a, o, e, cepServiceSettings(config));
            } },
    };

    const QStringList args = app.arguments();
    if (args.size() >= 2)
        for (const Command& c : commands)
            if (args[1] == QLatin1String(c.name))
                return c.run(args.mid(2), out, err);

    err << "uso: orvalinte-admin COMANDO" << Qt::endl;
    for (const Command& c : commands)
        err << "  " << c.usage << Qt::endl;
    return 2;
}
