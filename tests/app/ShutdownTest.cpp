// The real station, on the embedded demo databases, asked to end by the desktop session
// (SIGTERM, SIGINT, SIGHUP) and losing its display: it ends within a few seconds, and the
// database files it held open again at once.
#include "FbTestServer.h"
#include "LoopbackProxy.h"
#include "TestHome.h"

#include "data/FbClient.h"
#include "data/FbConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Starts the station as a child process on the suite's demo install, waits until it has settled,
// and afterwards opens the same database files from the test process. The install, its lock folder
// and the outcome of init-demo are static, so the tests share them and a station that left the
// files locked would disturb the next start.
class ShutdownTest : public ::testing::Test {
protected:
    // One demo install for the suite: the embedded engine of this process reads its lock
    // folder once.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        lock = home->filePath(QStringLiteral("lock"));
        QDir().mkpath(lock);
        const QString xdg = home->filePath(QStringLiteral("xdg"));
        QDir().mkpath(xdg);
        // The runtime folder has to be accessible to its owner alone (mode 0700), as the XDG base
        // directory rules demand.
        QFile::setPermissions(xdg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Set in this process too, before its first connection: the embedded engines here and in
        // the child processes must use one lock folder to coordinate on the same database files.
        qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
        QProcess admin;
        admin.setProcessEnvironment(environment());
        admin.start(QStringLiteral(ORVALINTE_ADMIN_BIN), { QStringLiteral("init-demo"), home->path() });
        // waitForFinished is also false when the program could not be started or takes over two
        // minutes; the exit code is read only once it has ended.
        demoMade = admin.waitForFinished(120000) && admin.exitCode() == 0;
        if (!demoMade)
            qWarning("init-demo: %s", admin.readAllStandardError().constData());
    }
    static void TearDownTestSuite() { delete home; }
    // A fatal failure in SetUp keeps the test body from running, so no station is started on a
    // missing install.
    void SetUp() override { ASSERT_TRUE(demoMade) << "orvalinte-admin init-demo failed"; }

    // Shared by init-demo and the stations, so both work on the same home and lock folder. It
    // returns a copy, to which a test adds its own display settings.
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVALINTE_HOME"), home->path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->filePath(QStringLiteral("xdg")));
        return env;
    }

    static QStringList databases()
    {
        return { home->filePath(QStringLiteral("data/backoffice.fdb")),
            home->filePath(QStringLiteral("data/pdv.fdb")) };
    }

    // Until the station holds both database files open (at most 60 s).
    bool waitUntilConnected(QProcess& station) const
    {
        // Linux lists a process's open files here as symbolic links, and the target of each is the
        // path of the open file.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(station.processId());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000 && station.state() == QProcess::Running) {
            QStringList open;
            for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                open << fd.symLinkTarget();
            // Both files must show up in the same pass over the links; one alone is not enough.
            bool all = true;
            for (const QString& db : databases())
                all = all && open.contains(db);
            if (all)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function,
    // so callers check HasFatalFailure() before they go on.
    void startStation(QProcess& station, const QProcessEnvironment& env)
    {
        station.setProcessEnvironment(env);
        // The station's error output appears in the test's own, so its messages can be read next
        // to a failure.
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QStringLiteral(ORVALINTE_STATION_BIN), QStringList());
        ASSERT_TRUE(station.waitForStarted());
        ASSERT_TRUE(waitUntilConnected(station)) << "the station never opened the demo databases";
        // Past start-up: the printer choice is on the screen.
        QThread::msleep(2000);
        ASSERT_EQ(station.state(), QProcess::Running);
    }

    // Both files open in this process at the first try.
    void expectDatabasesFree(const std::string& where)
    {
        // Called after the station has ended. A new connection for each file, opened without a
        // retry, turns a leftover lock into a failure that names the file and the way the station
        // was ended.
        for (const QString& db : databases()) {
            FbConnection c;
            c.setClient(FbTestServer::client());
            FbConnectParams p;
            p.database = db;
            p.password = QStringLiteral("masterkey");
            EXPECT_NO_THROW(c.open(p)) << where << " " << qPrintable(db);
            c.close();
        }
    }

    static QTemporaryDir* home;
    static QString lock;
    static bool demoMade;
};

QTemporaryDir* ShutdownTest::home = nullptr;
QString ShutdownTest::lock;
bool ShutdownTest::demoMade = false;

TEST_F(ShutdownTest, EndsInOrderOnTheSessionsSignals)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each signal gets a station of its own. The second and third starts also depend on the
    // databases the previous station left behind.
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        const std::string where = "signal " + std::to_string(signal);
        QProcess station;
        startStation(station, env);
        // Without this, a station that never came up would still be sent the signal, and a process
        // id of 0 would address the test's own process group.
        if (HasFatalFailure())
            return;
        ::kill(pid_t(station.processId()), signal);
        ASSERT_TRUE(station.waitForFinished(5000)) << where << ": still running after 5 s";
        // A process killed by an unhandled signal counts as CrashExit. One that caught the signal
        // but left with an error code passes here and fails on the exit code below.
        EXPECT_EQ(station.exitStatus(), QProcess::NormalExit) << where;
        EXPECT_EQ(station.exitCode(), 0) << where;
        expectDatabasesFree(where);
    }
}

TEST_F(ShutdownTest, EndsInOrderWhenTheDisplayGoesAway)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    // Starts between 140 and 189 depending on the process id, so that parallel runs seldom meet:
    // id 12345 gives 12345 % 50 = 45 and display 185. The loop then moves past displays whose lock
    // file exists.
    int display = 140 + int(QCoreApplication::applicationPid() % 50);
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
        ++display;
    QProcess x;
    x.start(xvfb,
        { QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    ASSERT_TRUE(x.waitForStarted());
    QElapsedTimer t;
    t.start();
    // A started Xvfb does not accept clients yet; its socket file shows when it does. Without the
    // wait the station could fail to connect to the display.
    while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) && t.elapsed() < 10000)
        QThread::msleep(20);

    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    QProcess station;
    startStation(station, env);
    if (HasFatalFailure())
        return;
    // kill() ends the X server at once, with no chance to say goodbye to its clients: the station
    // just loses the connection.
    x.kill();
    x.waitForFinished();
    ASSERT_TRUE(station.waitForFinished(5000)) << "still running 5 s after the display went away";
    // Only the manner of ending is checked here, not the exit code: leaving by itself passes,
    // dying from a signal does not.
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    expectDatabasesFree("after the display went away");
}

// The back office and the PDV frozen (their server stopped, its sockets open) while the
// station stands idle: the session's SIGTERM still ends it in order, its closing calls
// bounded, before the deadline that would end it outright.
TEST(ShutdownWithAFrozenServer, SigtermEndsInOrder)
{
    TestDatabase backOffice(QStringLiteral("shutdown-bo"), backOfficeDemo());
    TestDatabase pdv(QStringLiteral("shutdown-pdv"), pdvDemo());
    LoopbackProxy server;
    FbConnectParams b = backOffice.params();
    // Firebird takes the port after a slash in the host name. Both databases go through the one
    // proxy, so a single freeze() silences them together.
    b.host = QStringLiteral("127.0.0.1/%1").arg(server.port());
    FbConnectParams p = pdv.params();
    p.host = b.host;
    TestHome home;
    home.writeConfig(TestHome::stationConfig(b, p));
    QTemporaryDir xdg;
    QFile::setPermissions(
        xdg.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVALINTE_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdg.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess station;
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(QStringLiteral(ORVALINTE_STATION_BIN), QStringList());
    ASSERT_TRUE(station.waitForStarted());
    // Both connections open (the PDV one comes second), and past start-up.
    QElapsedTimer t;
    t.start();
    // Samples the traffic every 500 ms and stops when a non-zero count repeats. With 0 bytes, then
    // 4000, then 4000, it leaves at the third sample; the start value 0 cannot match, because the
    // count must be above zero.
    int64_t sent = 0;
    while (t.elapsed() < 30000 && station.state() == QProcess::Running) {
        QThread::msleep(500);
        if (server.clientBytes() > 0 && server.clientBytes() == sent)
            break;
        sent = server.clientBytes();
    }
    QThread::msleep(2000);
    ASSERT_EQ(station.state(), QProcess::Running);

    // Frozen before the signal, so that the calls closing the connections already meet a server
    // that does not answer.
    server.freeze();
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(station.processId()), SIGTERM);
    // Twice the limit of the other tests, as the closing calls first have to give up on the silent
    // server.
    ASSERT_TRUE(station.waitForFinished(10000)) << "still running after 10 s";
    std::cout << "[ figure ] SIGTERM with the server frozen to the end: " << ending.elapsed() << " ms\n";
    // 0: the orderly way finished; the deadline would have ended it with 128 + SIGTERM.
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0);
    server.allowLinks();
}

}
