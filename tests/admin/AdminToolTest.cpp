/*
 * Runs the admin program as a child process and judges it by its exit code, its output and the
 * files it leaves. Every run goes through one helper, which points ORVALINTE_HOME at the folder
 * under test and returns what the program said. The check tests first prepare a broken or
 * unanswering configuration; the init-demo tests let the tool lay out a folder, then inspect it.
 */
#include "FbTestServer.h"
#include "SilentServer.h"
#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AdminRun {
    // Stays -1 when the run did not finish, which matches no exit code expected below.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends. One that cannot start or outlasts timeoutMs gives a default
// AdminRun, with both texts empty.
AdminRun admin(const QString& home, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    // The environment set on a QProcess replaces the inherited one, so the variable is added to a
    // full copy.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVALINTE_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVALINTE_ADMIN_PROGRAM), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the kill to take effect, so that p is not destroyed with its process still
        // running.
        p.waitForFinished();
        return {};
    }
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}

// What is wrong with the configuration file is said before the connections' failures,
// and no line carries the carriage returns meant for message boxes.
TEST(AdminCheck, SaysWhatIsWrongWithTheConfigurationFile)
{
    const struct {
        const char* name;
        std::function<void(TestHome&)> prepare;
        const char* says;
    } cases[] = {
        { "missing", [](TestHome&) {}, "não existe" },
        { "empty", [](TestHome& h) { h.writeFile(QStringLiteral("ConnectionDefs_Orvalinte.ini"), {}); },
            "está vazio" },
        { "unreadable (a folder)",
            [](TestHome& h) { QDir().mkpath(h.path() + QStringLiteral("/ConnectionDefs_Orvalinte.ini")); },
            "não pode ser lido" },
    };
    for (const auto& c : cases) {
        TestHome home;
        c.prepare(home);
        // A work folder that cannot be made: the local store's message has carriage returns.
        home.writeFile(QStringLiteral("TMP"), "não é pasta");
        const AdminRun run = admin(home.path(), { QStringLiteral("check") });
        EXPECT_EQ(run.exitCode, 1) << c.name;
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Configuração: o arquivo ")))
            << c.name << ": " << qPrintable(run.out);
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.says)))
            << c.name << ": " << qPrintable(run.out);
        EXPECT_FALSE(run.out.contains(QLatin1Char('\r'))) << c.name << ": " << qPrintable(run.out);
        // The message's line break survives as a plain newline, with the next line indented by
        // four spaces.
        EXPECT_TRUE(run.out.contains(QStringLiteral("Erro de conexão com o banco de dados!\n    ")))
            << c.name << ": " << qPrintable(run.out);
    }
}

TEST(AdminCheck, SilentServerEndsWithinTheConnectTimeout)
{
    // A host that is off, and a server that takes the connection and never answers.
    for (const SilentServer::Kind kind : { SilentServer::DroppingConnects, SilentServer::Accepting }) {
        SilentServer silent(kind);
        ASSERT_TRUE(silent.isListening());
        TestDatabase pdv(QStringLiteral("admin-pdv"));
        TestHome home;
        home.writeConfig(TestHome::unansweredBackOfficeConfig(silent.hostName(), pdv.params(), 1));
        QElapsedTimer clock;
        clock.start();
        const AdminRun run = admin(home.path(), { QStringLiteral("check") });
        // The configured wait is 1 second, as the message below says; the rest of the limit leaves
        // room for starting the process and checking PDV.
        EXPECT_LT(clock.elapsed(), 8000) << kind;
        EXPECT_EQ(run.exitCode, 1) << kind;
        EXPECT_TRUE(
            run.out.contains(QStringLiteral("Retaguarda (Miro42): O servidor 127.0.0.1 (porta %1) não "
                                            "respondeu em 1 segundo.")
                                 .arg(silent.port())))
            << kind << ": " << qPrintable(run.out);
        // One failed connection decides the exit code but does not keep the other from being tried
        // and reported.
        EXPECT_TRUE(run.out.contains(QStringLiteral("PDV: OK"))) << qPrintable(run.out);
    }
}

// It holds the databases' passwords.
TEST(AdminInitDemo, ConfigurationFileIsForItsOwnerOnly)
{
    QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/demo");
    const AdminRun run = admin(home, { QStringLiteral("init-demo"), home }, 120000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QFile::Permissions p = QFile::permissions(home + QStringLiteral("/ConnectionDefs_Orvalinte.ini"));
    // Masks out the owner's and current user's read and write bits; anything left fails. Mode 0600
    // read by its owner is 0x6600 and leaves 0, while group read would leave 0x0040.
    EXPECT_EQ(p & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
        QFile::Permissions())
        << std::hex << int(p);
    // An empty permission set, as for a file that does not exist, would pass the mask above.
    EXPECT_TRUE(p.testFlag(QFile::ReadOwner));
}

// The tool run where no install folder exists yet (as the default folder is on a machine
// being set up) leaves no folder behind; init-demo's log is in the folder it lays out.
TEST(AdminInitDemo, LogsOnlyIntoAnInstallFolderThatExists)
{
    QTemporaryDir root;
    const QString absent = root.path() + QStringLiteral("/absent");
    const QString demo = root.path() + QStringLiteral("/demo");
    EXPECT_EQ(admin(absent, { QStringLiteral("cpf"), QStringLiteral("12345678909") }).exitCode, 0);
    // The home is still the absent folder; only the argument names the demo folder, and the log
    // must follow the argument.
    const AdminRun run = admin(absent, { QStringLiteral("init-demo"), demo }, 120000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_FALSE(QFileInfo::exists(absent));
    QFile log(demo + QStringLiteral("/Logs/orvalinte.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("orvalinte.startup: laying out a demo install in"));
}

}
