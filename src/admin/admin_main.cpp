#include "admin/AdminSetup.h"
#include "clients/AdminDocuments.h"
#include "clients/cepwsAdmin.h"
#include "data/FbClient.h"
#include "printing/AdminPrinting.h"
#include "station/Configuration.h"
#include "station/InstallPaths.h"
#include "station/OrderlyShutdown.h"
#include "station/Settings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

struct Command {
    const char* name;
    const char* usage;
    std::function<int(const QStringList&, QTextStream&, QTextStream&)> run;
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvalinte-admin"));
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
            [](const QStringList& a, QTextStream& o, QTextStream& e) { return adminPrintTest(a, o, e); } },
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
