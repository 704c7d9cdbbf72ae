/*
 * Drives a station through its start-up and checks which error texts the user gets and which
 * connections end up open. The two server databases are made once and shared by the suite, while
 * each test works in its own TestHome, so configuration, work file and install lock start afresh.
 * The steps run in the order claimInstall, startLocalStore, startBackOffice, and a test leaves out
 * those it does not need. ScriptedInteraction collects the error texts, and the tests compare them
 * whole or by their telling words. The later tests cover the claim on an install, also when its
 * holder is killed.
 */
#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "SilentServer.h"
#include "TestHome.h"

#include "data/FbClient.h"
#include "station/Station.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A bare file name, which leaves the search to the system's loader. It only serves to find out
// whether a client can be loaded at all.
const QString kSystemClient = QStringLiteral("libfbclient.so.2");

// The databases are static because the suite's set-up runs before any fixture object exists. Tests
// provoke failures by spoiling the configuration, not the databases, so the next test still finds
// both usable.
class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        backOffice = new TestDatabase(QStringLiteral("startup-bo"));
        pdv = new TestDatabase(QStringLiteral("startup-pdv"));
    }
    static void TearDownTestSuite()
    {
        delete backOffice;
        delete pdv;
    }

    // Each call gives a separate map of section, key and value, so a case can change or remove one
    // setting without spoiling the next case.
    TestHome::Config goodConfig() const
    {
        return TestHome::stationConfig(backOffice->params(), pdv->params());
    }

    static TestDatabase* backOffice;
    static TestDatabase* pdv;
};

TestDatabase* StartupTest::backOffice = nullptr;
TestDatabase* StartupTest::pdv = nullptr;

// Nothing may be shown when all goes well: the joined errors are printed on failure, so an
// unexpected box can be read in the test's output.
TEST_F(StartupTest, GoodConfigurationOpensAllThreeSilently)
{
    TestHome home;
    home.writeConfig(goodConfig());
    ScriptedInteraction ui;
    Station station(home.paths(), ui);
    ASSERT_TRUE(station.startLocalStore());
    station.startBackOffice();
    EXPECT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
    EXPECT_TRUE(station.MD->ZConnection1.isOpen());
    EXPECT_TRUE(station.MD->FDConnection_PDV.isOpen());
    EXPECT_EQ(station.labels.total(), QStringLiteral("0,00"));
}

// Each case breaks one thing in an otherwise good start and expects exactly one message. The PDV
// is reached only when the back office has opened, so a back-office failure must not add the PDV's
// message to its own.
TEST_F(StartupTest, FailuresShowTheirMessageAndStartUpGoesOn)
{
    // An empty `change` means that no configuration file is written at all. `pdvTried` is also the
    // expected state of the back-office connection, because the PDV comes after it.
    struct Case {
        const char* name;
        std::function<void(QMap<QString, QMap<QString, QString>>&)> change;
        QStringList errors;
        bool pdvTried;
    };
    const QString bo = QStringLiteral("Erro de conexão com o banco de dados do MIRO42!");
    const QString pdvText
        = QStringLiteral("Erro de conexão com o banco de dados do PDV!\r\rVer arquivo KTR.ini");
    const std::vector<Case> cases = {
        { "no configuration file", {}, { bo }, false },
        { "wrong password",
            [](auto& c) {
                c[QStringLiteral("Miro42")][QStringLiteral("Password")] = QStringLiteral("errada");
            },
            { bo }, false },
        { "client library missing",
            [](auto& c) {
                c[QStringLiteral("Miro42")][QStringLiteral("LibraryLocation")]
                    = QStringLiteral("/nada/libfbclient.so");
            },
            { bo }, false },
        // No preferred file and no setting: no library at all, not whatever the system has.
        { "client library not set",
            [](auto& c) { c[QStringLiteral("Miro42")].remove(QStringLiteral("LibraryLocation")); }, { bo },
            false },
        { "PDV unreachable",
            [](auto& c) {
                // Only the PDV's path is wrong, so the back office opens first and stays open when
                // the PDV fails.
                c[QStringLiteral("PDV")][QStringLiteral("Database")] = QStringLiteral("/nao/existe/pdv.fdb");
            },
            { pdvText }, true },
    };
    for (const Case& c : cases) {
        TestHome home;
        // An empty std::function tests false, and calling it would throw.
        if (c.change) {
            auto config = goodConfig();
            c.change(config);
            home.writeConfig(config);
        }
        ScriptedInteraction ui;
        Station station(home.paths(), ui);
        ASSERT_TRUE(station.startLocalStore()) << c.name;
        station.startBackOffice();
        EXPECT_EQ(ui.errors, c.errors) << c.name;
        // This holds in the last case too: there the PDV is tried, but it is the connection that
        // fails.
        EXPECT_FALSE(station.MD->FDConnection_PDV.isOpen()) << c.name;
        EXPECT_EQ(station.MD->ZConnection1.isOpen(), c.pdvTried) << c.name;
        // The main screen still comes up with an empty, usable list.
        EXPECT_EQ(station.MD_SQLite->QyListaProdutos().count(), 0) << c.name;
    }
}

// A server that never answers ends in the connection's own message within the
// configured time-out, not the client library's two minutes and more.
TEST_F(StartupTest, SilentServerEndsInItsMessageWithinTheConnectTimeout)
{
    const QString bo = QStringLiteral("Erro de conexão com o banco de dados do MIRO42!");
    const QString pdvText
        = QStringLiteral("Erro de conexão com o banco de dados do PDV!\r\rVer arquivo KTR.ini");
    // `section` names the connection whose host is replaced by the silent server. In the last case
    // the back office stays reachable, so only the PDV's text is expected.
    const struct {
        const char* name;
        const char* section;
        SilentServer::Kind kind;
        QString error;
    } cases[] = {
        { "back office hangs", "Miro42", SilentServer::Accepting, bo },
        { "back-office host off", "Miro42", SilentServer::DroppingConnects, bo },
        { "PDV host off", "PDV", SilentServer::DroppingConnects, pdvText },
    };
    for (const auto& c : cases) {
        SilentServer silent(c.kind);
        ASSERT_TRUE(silent.isListening());
        TestHome home;
        auto config = goodConfig();
        config[QString::fromLatin1(c.section)][QStringLiteral("HostName")] = silent.hostName();
        // The setting is written to the back office's section even when the PDV is the silent one,
        // since one time-out serves both connections.
        config[QStringLiteral("Miro42")][QStringLiteral("ConnectTimeout")] = QStringLiteral("1");
        home.writeConfig(config);
        ScriptedInteraction ui;
        Station station(home.paths(), ui);
        ASSERT_TRUE(station.startLocalStore());
        QElapsedTimer clock;
        // The clock starts after the local store is open, so only the server connections are
        // timed.
        clock.start();
        station.startBackOffice();
        // Five seconds leave room for a slow machine above the one-second time-out, yet stay far
        // below the client library's own wait.
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
        EXPECT_EQ(ui.errors, QStringList { c.error }) << c.name;
        EXPECT_EQ(station.MD->connectTimeoutSeconds(), 1);
    }
}

// Only the parameters are worked out here and no connection is opened, so the host name need not
// exist. A missing, empty, non-numeric, zero or negative time-out falls back to 10 seconds, and
// blanks around a number are ignored: " 3 " gives 3.
TEST_F(StartupTest, ConnectTimeoutSettingAndServerPort)
{
    const struct {
        const char* timeout;
        int seconds;
    } timeouts[] = { { nullptr, 10 }, { "", 10 }, { "abc", 10 }, { "0", 10 }, { "-4", 10 }, { " 3 ", 3 } };
    for (const auto& t : timeouts) {
        TestHome home;
        auto config = goodConfig();
        config[QStringLiteral("Miro42")][QStringLiteral("HostName")] = QStringLiteral("servidor/3051");
        // A null entry leaves the key out of the file, while "" writes it with no value; both must
        // give the default.
        if (t.timeout)
            config[QStringLiteral("Miro42")][QStringLiteral("ConnectTimeout")]
                = QString::fromLatin1(t.timeout);
        home.writeConfig(config);
        const ModuloDados md(home.paths(), Configuration::load(home.paths().configFile()));
        EXPECT_EQ(md.connectTimeoutSeconds(), t.seconds) << (t.timeout ? t.timeout : "(none)");
        EXPECT_EQ(md.backOfficeParams().connectTimeoutSeconds, t.seconds);
        EXPECT_EQ(md.pdvParams().connectTimeoutSeconds, t.seconds);
        // "servidor/3051" is split at the slash into host and port. The port belongs to the back
        // office alone: the PDV keeps 3050.
        EXPECT_EQ(md.backOfficeParams().host, QStringLiteral("servidor"));
        EXPECT_EQ(md.backOfficeParams().port, 3051);
        EXPECT_EQ(md.pdvParams().port, 3050);
    }
}

// LibraryLocation names a file that does not exist, so the start can succeed only through the
// preferred library.
TEST_F(StartupTest, PreferredClientLibraryWinsOverLibraryLocation)
{
    TestHome home;
    auto config = goodConfig();
    config[QStringLiteral("Miro42")][QStringLiteral("LibraryLocation")]
        = QStringLiteral("/nada/libfbclient.so");
    home.writeConfig(config);
    // The install folder's own client library (here a link to the system's).
    const QString preferred = home.paths().preferredClientLibrary();
    // Making a link does not create the folders above it.
    QDir().mkpath(QFileInfo(preferred).path());
    // When no system client loads, the link's source is empty, the link fails and the test stops
    // here instead of failing later for an unclear reason.
    ASSERT_TRUE(QFile::link(FbClient::load(kSystemClient)
            ? QStringLiteral("/usr/lib/x86_64-linux-gnu/libfbclient.so.2")
            : QString(),
        preferred));
    ScriptedInteraction ui;
    Station station(home.paths(), ui);
    station.startLocalStore();
    station.startBackOffice();
    EXPECT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
    // The path must be that of the link, not of its target, which shows where the library was
    // looked for.
    EXPECT_EQ(station.MD->ZConnection1.client()->path(), preferred);
    EXPECT_EQ(station.MD->FDConnection_PDV.client()->path(), preferred);
}

// The inner block ends the first station before the second opens the same work file. Two rows were
// inserted, so a count of 0 afterwards shows that the start emptied the list. No configuration is
// written, as the local store does not need one.
TEST_F(StartupTest, RowsOfAnEarlierRunAreDeletedBeforeTheBackOfficeOpens)
{
    TestHome home;
    {
        ScriptedInteraction ui;
        Station earlier(home.paths(), ui);
        ASSERT_TRUE(earlier.startLocalStore());
        LocalItem item;
        item.CodGrupo = QStringLiteral("G");
        earlier.MD_SQLite->QyListaProdutos().insert(item);
        earlier.MD_SQLite->QyListaProdutos().insert(item);
    }
    ScriptedInteraction ui;
    Station station(home.paths(), ui);
    ASSERT_TRUE(station.startLocalStore());
    EXPECT_EQ(station.MD_SQLite->QyListaProdutos().count(), 0);
    EXPECT_EQ(station.MD, nullptr); // the back office comes after
}

TEST_F(StartupTest, UnopenableWorkFileEndsStartUp)
{
    TestHome home;
    // A plain file takes the name TMP, so no folder of that name can be made.
    home.writeFile(QStringLiteral("TMP"), "not a folder");
    ScriptedInteraction ui;
    Station station(home.paths(), ui);
    EXPECT_FALSE(station.startLocalStore());
    // The size is asserted because the lines below index both entries.
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_EQ(ui.errors[0],
        QStringLiteral("Erro de conexão com o banco de dados! \r\r") + home.paths().localFile());
    // The list cannot be emptied either: that box says so and names the file too.
    EXPECT_TRUE(ui.errors[1].contains(home.paths().localFile())) << qPrintable(ui.errors[1]);
    EXPECT_TRUE(ui.errors[1].contains(QStringLiteral("não está aberto"))) << qPrintable(ui.errors[1]);
}

// The rows of a work file as another program sees them.
int rowsInFile(const QString& file)
{
    // Stays -1 when the file cannot be opened or queried, so a failure is not mistaken for an
    // empty list.
    int rows = -1;
    {
        // A named connection leaves the default one alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT count(*) FROM ListaProdutos")) && q.next())
            rows = q.value(0).toInt();
    }
    // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before it is removed, hence
    // the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return rows;
}

// The refusal must come at the claim, before the local store, because starting the store empties
// the list and would wipe the first station's rows.
TEST_F(StartupTest, ASecondStationOnTheSameInstallIsRefusedAndTheFirstKeepsItsList)
{
    TestHome home;
    home.writeConfig(goodConfig());
    ScriptedInteraction firstUi;
    Station first(home.paths(), firstUi);
    ASSERT_TRUE(first.claimInstall());
    ASSERT_TRUE(first.startLocalStore());
    LocalItem item;
    item.CodGrupo = QStringLiteral("G");
    item.CodProduto = QStringLiteral("1");
    first.MD_SQLite->QyListaProdutos().insert(item);
    item.CodProduto = QStringLiteral("2");
    first.MD_SQLite->QyListaProdutos().insert(item);
    {
        ScriptedInteraction secondUi;
        Station second(home.paths(), secondUi);
        EXPECT_FALSE(second.claimInstall());
        EXPECT_EQ(secondUi.errors, QStringList { InstallLock::heldText(home.paths()) });
        // value(0) gives an empty string when there is no error, so a missing message fails the
        // check without an index out of range.
        EXPECT_TRUE(secondUi.errors.value(0).contains(InstallPaths::display(home.path())));
        EXPECT_EQ(second.MD_SQLite, nullptr); // nothing of the install was touched
    }
    EXPECT_TRUE(firstUi.errors.isEmpty());
    EXPECT_EQ(first.MD_SQLite->QyListaProdutos().count(), 2);
    // Counted through a separate connection to the file, so the two rows are known to be stored
    // and not merely held in the first station's memory.
    EXPECT_EQ(rowsInFile(home.paths().localFile()), 2);

    // A station on another install, as stores run two of them, is not concerned.
    TestHome otherInstall;
    ScriptedInteraction otherUi;
    Station other(otherInstall.paths(), otherUi);
    EXPECT_TRUE(other.claimInstall());
    EXPECT_TRUE(otherUi.errors.isEmpty());
}

// Checks both ways a claim can end: the station's destructor, and a kill that lets no destructor
// run.
TEST_F(StartupTest, TheInstallIsFreeAgainOnceItsStationHasEndedOrDied)
{
    TestHome home;
    {
        ScriptedInteraction ui;
        Station ended(home.paths(), ui);
        ASSERT_TRUE(ended.claimInstall());
    }
    {
        ScriptedInteraction ui;
        Station next(home.paths(), ui);
        EXPECT_TRUE(next.claimInstall());
    }
    // A station killed outright leaves its lock file behind.
    int ready[2];
    // The pipe makes the parent wait until the child has made its claim; without it the next claim
    // could come first and win.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, or the remaining tests would run twice. It
    // leaves by _exit, which skips the destructors and exit handlers inherited from the parent, or
    // by the kill below.
    if (child == 0) {
        ScriptedInteraction ui;
        Station dying(home.paths(), ui);
        const char answer = dying.claimInstall() ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1)
            _exit(2);
        // Keeps the child alive, and its claim with it, until the signal comes.
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    {
        ScriptedInteraction ui;
        Station whileAlive(home.paths(), ui);
        EXPECT_FALSE(whileAlive.claimInstall());
    }
    // SIGKILL cannot be caught, so the child has no chance to remove its lock file.
    kill(child, SIGKILL);
    int status = 0;
    // Until it is waited for, a killed child remains as a zombie whose process id still exists and
    // could pass for a running station.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    // Proves that the claim below takes over a leftover file and does not just find none.
    EXPECT_TRUE(QFileInfo::exists(InstallLock(home.paths()).lockFile()));
    ScriptedInteraction ui;
    Station after(home.paths(), ui);
    EXPECT_TRUE(after.claimInstall());
    EXPECT_TRUE(ui.errors.isEmpty());
}

// A folder named like the lock file (left by a copy of the install, say) is no running
// station: the start goes on, saying that it is unguarded and which folder to delete.
TEST_F(StartupTest, AFolderWhereTheLockGoesIsSaidAndDoesNotBlockTheStart)
{
    TestHome home;
    // mkpath makes a folder with the lock file's own name, so no file can be created there.
    ASSERT_TRUE(QDir().mkpath(InstallLock(home.paths()).lockFile()));
    ScriptedInteraction ui;
    Station station(home.paths(), ui);
    EXPECT_TRUE(station.claimInstall());
    ASSERT_EQ(ui.errors, QStringList { InstallLock::notAFileText(home.paths()) });
    EXPECT_TRUE(ui.errors.first().contains(InstallPaths::display(InstallLock(home.paths()).lockFile())));
    // These words would tell the user that another station is running, which is not the case here.
    EXPECT_FALSE(ui.errors.first().contains(QStringLiteral("já está aberto")));
    EXPECT_TRUE(station.startLocalStore());
}

}
