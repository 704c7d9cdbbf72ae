/*
 * Checks an install folder's three database connections, and lays out a new demo folder with its
 * databases and configuration. Both commands answer with a process exit code: 0 for success, 1 for
 * a failure and 2 for wrong arguments. Trouble with a database travels as DatabaseError, which the
 * check catches per connection so that the others are still tried, while the demo set-up stops at
 * the first one. The demo databases are filled from SQL scripts read out of the program's own
 * resources.
 */
#include "admin/AdminSetup.h"

#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/FbConnection.h"
#include "data/Log.h"
#include "data/ScriptRunner.h"
#include "station/Configuration.h"
#include "station/InstallPaths.h"
#include "station/ModuloDados.h"
#include "station/ModuloDados_SQLite.h"
#include "station/UnattendedInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A message meant for a message box, for a terminal: the carriage returns that break its
// lines there become line breaks, continuation lines indented under the first.
QString terminalText(const QString& message)
{
    // A run of carriage returns and line feeds counts as one break, so "A\r\r  B" comes out as
    // "A", a line break, four spaces and "B".
    QStringList lines = message.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    // A line of blanks gets past SkipEmptyParts and becomes empty only after trimming, so it is
    // dropped here.
    lines.removeAll(QString());
    return lines.join(QStringLiteral("\n    "));
}

// Takes the first path that exists and otherwise the bare file name, so the result is never empty.
// The demo set-up both loads it and writes it to the configuration as LibraryLocation.
QString systemClientLibrary()
{
    for (const char* candidate : { "/usr/lib/x86_64-linux-gnu/libfbclient.so.2",
             "/usr/lib/aarch64-linux-gnu/libfbclient.so.2", "/usr/lib/libfbclient.so.2" })
        if (QFileInfo::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    return QStringLiteral("libfbclient.so.2");
}

}

// A missing script is thrown as DatabaseError so that adminInitDemo's one handler covers it
// together with the SQL failures.
QString demoScript(const QString& name)
{
    QFile file(QStringLiteral(":/db/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Script \"%1\" não encontrado no programa.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// The remarks about the configuration file do not touch the exit code; it becomes 1 only when one
// of the three connections fails.
int adminCheck(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        err << "uso: orvalinte-admin check" << Qt::endl;
        return 2;
    }
    const InstallPaths paths = InstallPaths::fromEnvironment();
    // The station reads a missing or unreadable file as empty and only says the back office
    // could not be reached; here the file itself is named.
    const QString configFile = InstallPaths::display(paths.configFile());
    const QFileInfo configInfo(paths.configFile());
    // Opening the file is the test of whether it can be read; Configuration::load below goes by
    // the path and does not use this handle.
    QFile configReader(paths.configFile());
    if (!configInfo.exists())
        out << "Configuração: o arquivo " << configFile << " não existe." << Qt::endl;
    else if (!configInfo.isFile() || !configReader.open(QIODevice::ReadOnly))
        out << "Configuração: o arquivo " << configFile << " não pode ser lido." << Qt::endl;
    else if (configInfo.size() == 0)
        out << "Configuração: o arquivo " << configFile << " está vazio." << Qt::endl;
    const Configuration config = Configuration::load(paths.configFile());
    ModuloDados md(paths, config);
    bool allOpen = true;
    // Runs one opening step and prints its outcome under the given name. Only DatabaseError is
    // caught; it clears allOpen and lets the next connection be tried.
    auto report = [&](const QString& name, const std::function<void()>& open) {
        try {
            open();
            out << name << ": OK" << Qt::endl;
        } catch (const DatabaseError& e) {
            out << name << ": " << terminalText(e.message()) << Qt::endl;
            allOpen = false;
        }
    };
    report(QStringLiteral("Retaguarda (Miro42)"), [&] {
        // The client library is loaded inside the reported step, so a DatabaseError from loading
        // appears under this connection's name.
        md.ZConnection1.setClient(FbClient::load(md.clientLibraryPath()));
        md.ZConnection1.open(md.backOfficeParams());
    });
    report(QStringLiteral("PDV"), [&] {
        md.FDConnection_PDV.setClient(FbClient::load(md.clientLibraryPath()));
        md.FDConnection_PDV.open(md.pdvParams());
    });
    // Schema messages of the local store go to the terminal.
    const auto toTerminal = [&err](const QString& text) { err << text << Qt::endl; };
    UnattendedInteraction console(toTerminal, toTerminal);
    ModuloDados_SQLite local(paths, console);
    report(QStringLiteral("Local (") + InstallPaths::display(paths.localFile()) + QLatin1Char(')'),
        [&] { local.DataModuleCreate(); });
    return allOpen ? 0 : 1;
}

// Can be run again on the same folder: databases and a configuration file that already exist are
// left as they are, and only what is absent is created.
int adminInitDemo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "uso: orvalinte-admin init-demo PASTA" << Qt::endl;
        return 2;
    }
    // The path goes into the configuration file, which is read later from other working
    // directories, so a relative argument is made absolute first.
    const QString root = QFileInfo(args[0]).absoluteFilePath();
    const InstallPaths paths(root);
    const QString data = root + QStringLiteral("/data");
    QDir().mkpath(data);
    QDir().mkpath(paths.localFolder());
    QDir().mkpath(root + QStringLiteral("/lock"));
    // The folder being laid out is the install this run is about: its log starts here, now
    // that the folder exists (the tool's own start left the missing folder alone).
    Log::install(Log::defaultFile(root));
    qCInfo(lcStartup) << "laying out a demo install in" << root;
    // Has to be set before the client library is loaded below, so that the embedded engine finds
    // its lock folder in the environment. A value the user has set wins.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", (root + QStringLiteral("/lock")).toLocal8Bit());

    const QString library = systemClientLibrary();
    struct Db {
        QString file;
        QStringList scripts;
    };
    // The order matters twice: the configuration text takes the back office from index 0 and the
    // PDV from index 1, and each schema script must run before the demo rows that need its tables.
    const Db dbs[] = {
        { data + QStringLiteral("/backoffice.fdb"),
            { QStringLiteral("backoffice-schema.sql"), QStringLiteral("backoffice-demo.sql") } },
        { data + QStringLiteral("/pdv.fdb"),
            { QStringLiteral("pdv-schema.sql"), QStringLiteral("pdv-demo.sql") } },
    };
    try {
        for (const Db& db : dbs) {
            if (QFileInfo::exists(db.file)) {
                out << "já existe: " << db.file << Qt::endl;
                continue;
            }
            FbConnection c(QStringLiteral("init-demo"));
            c.setClient(FbClient::load(library));
            FbConnectParams p;
            p.database = db.file; // no host: the embedded engine opens the file
            c.createDatabase(p);
            for (const QString& script : db.scripts)
                ScriptRunner::run(c, demoScript(script));
            c.close();
            out << "criado: " << db.file << Qt::endl;
        }
    } catch (const DatabaseError& e) {
        // Returning here also means that no configuration file is written for databases that could
        // not be made.
        err << e.message() << Qt::endl;
        return 1;
    }

    QFile config(paths.configFile());
    if (!config.exists()) {
        // It holds the databases' passwords: for its owner only, from the moment it exists.
        if (!config.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            err << "não foi possível gravar " << paths.configFile() << Qt::endl;
            return 1;
        }
        // The three-argument form of arg() fills all places in one pass, so a folder name that
        // itself contains "%2" is not replaced again.
        const QString text = QStringLiteral(
            "[Miro42]\r\nHostName=\r\nDatabase=%1\r\nPassword=masterkey\r\nLibraryLocation=%2\r\n"
            "[PDV]\r\nHostName=\r\nDatabase=%3\r\nPassword=masterkey\r\n"
            "[CEPService]\r\nServiceUrl=\r\nNamespace=\r\nUserName=\r\nPassword=\r\n"
            "[Updater]\r\nDownloadUrl=\r\nSha256=\r\n")
                                 .arg(dbs[0].file, library, dbs[1].file);
        config.write(text.toUtf8());
        out << "criado: " << paths.configFile() << Qt::endl;
    }
    return 0;
}
