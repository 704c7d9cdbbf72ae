/*
 * Runs the updater against a TLS server on the loopback interface and checks what it returns, what
 * it leaves in the install folder and in which order it reports. The fixture serves one small
 * program and configures its address and digest, so a test starts from a download that would
 * succeed and changes only what it is about. Launches, busy changes and shown texts go into one
 * event list, so a single comparison also proves their order. Tests that need other limits or
 * handlers build their own Updater instead of calling run().
 */
#include "options/Updater.h"

#include "station/UnattendedInteraction.h"

#include "LoopbackCertificates.h"
#include "LoopbackHttpServer.h"
#include "PeakMemory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString Failure = QStringLiteral("Não foi possível fazer a atualização!");
const QString ServerPath = QStringLiteral("/Complementos/Aplicativos/FTPOrvalinte.exe");
// Both the body served and the input of the configured digest, so the two agree until a test
// replaces one of them.
const QByteArray Program = "#!/bin/sh\necho atualizador\n";

// SHA-256 gives 32 bytes, hence 64 lower-case hex digits. The malformed-digest cases below rely on
// that length when they keep 63.
QString Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

class UpdaterTest : public ::testing::Test {
protected:
    // Made once per suite, not per test. UpdaterFailureTest inherits this pair, so it runs again
    // for that suite; clearing the pointer afterwards keeps a stale one from being used in
    // between.
    static void SetUpTestSuite()
    {
        certificates = new LoopbackCertificates(LoopbackCertificates::generate());
    }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with missing
        // certificates or without its folder.
        ASSERT_TRUE(certificates->isValid()) << certificates->error.toStdString();
        ASSERT_TRUE(home.isValid());
        server.useTls(certificates->server, certificates->serverKey);
        ASSERT_TRUE(server.start());
        serve({ .contentType = "application/octet-stream", .body = Program });
        settings.DownloadUrl = server.url(ServerPath).toString();
        // Upper case, while Hex() gives lower case: the successful download therefore also shows
        // that the comparison ignores case.
        settings.Sha256 = Hex(Program).toUpper();
    }

    // Replaces the answer for later requests; a test may call it again after SetUp. The response
    // is captured by value, so a temporary is fine, but whatever its "more" callback captures by
    // reference must live as long as the server can call it.
    void serve(const LoopbackHttpResponse& response)
    {
        server.setHandler([response](const LoopbackHttpRequest&) { return response; });
    }

    // Builds a new Updater per call, after the test has adjusted the settings. The launcher only
    // records the path and reports success, so no process is ever started from here.
    Updater::Result run(bool trustTestCa = true)
    {
        Updater updater(network, interaction, home.path(), settings);
        updater.setLauncher([this](const QString& path) {
            launched.append(path);
            events.append(QStringLiteral("launch"));
            return true;
        });
        updater.setBusyHandler(
            [this](bool busy) { events.append(busy ? QStringLiteral("busy") : QStringLiteral("idle")); });
        // Without this authority the loopback server's certificate has no trusted issuer and the
        // TLS handshake fails.
        if (trustTestCa)
            updater.addCaCertificates({ certificates->authority });
        return updater.run();
    }

    QString programPath() const { return QDir(home.path()).filePath(Updater::programFileName()); }
    // Hidden entries are included so that a leftover temporary file with a leading dot is noticed
    // too.
    QStringList folderEntries() const
    {
        return QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static LoopbackCertificates* certificates;
    QTemporaryDir home;
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    UpdaterSettings settings;
    QStringList events;
    // What the updater shows, after its kind ("message: ", "error: ").
    UnattendedInteraction::Shown noting(const QString& kind)
    {
        return [this, kind](const QString& text) { events.append(kind + text); };
    }
    // Only messages are expected of the updater; the rest answers nothing.
    UnattendedInteraction interaction { noting(QStringLiteral("message: ")),
        noting(QStringLiteral("error: ")) };
    QStringList launched;
};

LoopbackCertificates* UpdaterTest::certificates = nullptr;

// The file's content does not match the configured digest, yet it is launched: its presence alone
// decides, and the settings are not consulted. The event list has no busy/idle pair because
// nothing is fetched.
TEST_F(UpdaterTest, ProgramAlreadyInstalledIsLaunchedWithoutDownloading)
{
    QFile program(programPath());
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("installed");
    program.close();

    EXPECT_EQ(run(), Updater::Result::LaunchedExisting);
    EXPECT_EQ(launched, QStringList { programPath() });
    EXPECT_EQ(events, QStringList { QStringLiteral("launch") });
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterTest, DownloadWithTheConfiguredDigestIsPutInPlaceAndLaunched)
{
    EXPECT_EQ(run(), Updater::Result::LaunchedDownloaded);

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
    EXPECT_EQ(server.requests().first().target, ServerPath.toLatin1());
    EXPECT_EQ(launched, QStringList { programPath() });
    // The launch falls inside the busy period: idle comes only once the program has been started.
    const QStringList expected = { QStringLiteral("busy"), QStringLiteral("launch"), QStringLiteral("idle") };
    EXPECT_EQ(events, expected);
    QFile program(programPath());
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), Program);
#ifndef Q_OS_WIN
    // A newly written file has no execute permission by default on these systems, so the updater
    // has to add it before launching.
    EXPECT_TRUE(program.permissions().testFlag(QFile::ExeOwner));
#endif
    // The final name and nothing else: whatever file the download was written to under another
    // name is gone.
    EXPECT_EQ(folderEntries(), QStringList { Updater::programFileName() });
}

enum class Address { Https, Http, Empty };

// The defaults describe a download that works, so a row names only what it breaks. Designated
// initialisers must follow the order of the members; keep that in mind when adding one.
struct FailureCase {
    const char* name;
    Address address = Address::Https;
    QString digest {}; // null: the right one
    int status = 200;
    bool trustTestCa = true;
    // Whether an HTTP request is counted by a server. False means the updater gave up earlier, on
    // its settings or in the TLS handshake.
    bool reachesServer = true;
};

// GoogleTest finds this by its name and signature; without it, messages would show the parameter
// as raw bytes.
void PrintTo(const FailureCase& failureCase, std::ostream* os) { *os << failureCase.name; }

class UpdaterFailureTest : public UpdaterTest, public ::testing::WithParamInterface<FailureCase> { };

// Whatever went wrong: nothing launched, no program file (nor a temporary one) left
// in the install folder, the menu usable again before the one message.
TEST_P(UpdaterFailureTest, NothingIsLaunchedAndNoFileIsLeft)
{
    const FailureCase& c = GetParam();
    // A plain server that would hand out the right program: only the scheme is wrong.
    LoopbackHttpServer plain;
    if (c.address == Address::Http) {
        ASSERT_TRUE(plain.start());
        plain.setHandler([](const LoopbackHttpRequest&) { return LoopbackHttpResponse { .body = Program }; });
        settings.DownloadUrl = plain.url(ServerPath).toString();
    }
    if (c.address == Address::Empty)
        settings.DownloadUrl.clear();
    // Tests for null, not for empty: a digest that is empty but not null is a case of its own and
    // still replaces the right one.
    if (!c.digest.isNull())
        settings.Sha256 = c.digest;
    // The body stays the right program, so its digest would match and the status alone has to
    // cause the refusal.
    if (c.status != 200)
        serve({ .status = c.status, .reason = "Falha", .contentType = "text/html", .body = Program });

    EXPECT_EQ(run(c.trustTestCa), Updater::Result::Failed);

    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(QLatin1Char(' ')).toStdString();
    const QStringList expected
        = { QStringLiteral("busy"), QStringLiteral("idle"), QStringLiteral("message: ") + Failure };
    EXPECT_EQ(events, expected);
    // Both servers are added up, so a request that reached the plain one would show as well. For
    // the redirect, the total of 1 means no second request came to either.
    EXPECT_EQ(server.requests().size() + plain.requests().size(), c.reachesServer ? 1 : 0);
}

// A wrong but well-formed digest can be found out only after the download, so that case reaches
// the server. The malformed ones stop before any request: 63 digits are one too few, and 63 plus
// "g" has the right length but is not hexadecimal.
const FailureCase FailureCases[] = {
    { .name = "WrongDigest", .digest = Hex("outro programa") },
    { .name = "ServerError", .status = 500 },
    { .name = "NotFound", .status = 404 },
    { .name = "Redirect", .status = 302 },
    { .name = "PlainHttpAddress", .address = Address::Http, .reachesServer = false },
    { .name = "NoAddress", .address = Address::Empty, .reachesServer = false },
    { .name = "UntrustedCertificate", .trustTestCa = false, .reachesServer = false },
    { .name = "NoDigest", .digest = QStringLiteral(""), .reachesServer = false },
    { .name = "DigestTooShort", .digest = Hex(Program).left(63), .reachesServer = false },
    { .name = "DigestNotHex", .digest = Hex(Program).left(63) + QLatin1Char('g'), .reachesServer = false },
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Failures, UpdaterFailureTest, ::testing::ValuesIn(FailureCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, VerifiedProgramThatWillNotStartIsReportedAndRemoved)
{
    Updater updater(network, interaction, home.path(), settings);
    updater.addCaCertificates({ certificates->authority });
    // The download and the digest check succeed; only the start fails. No busy handler is set
    // here, which is why the events hold the message alone.
    updater.setLauncher([](const QString&) { return false; });

    EXPECT_EQ(updater.run(), Updater::Result::Failed);
    EXPECT_EQ(events, QStringList { QStringLiteral("message: ") + Failure });
    // Kept, it would be started again at every press without being checked: the next
    // press downloads and verifies a fresh one.
    EXPECT_FALSE(QFile::exists(programPath()));
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(QLatin1Char(' ')).toStdString();
}

#ifndef Q_OS_WIN
TEST_F(UpdaterTest, LinkAtTheProgramsPathIsNeverWrittenThrough)
{
    QTemporaryDir elsewhere;
    // The target is never created, so the link dangles. A plain existence check follows links and
    // would report no program here, and writing to the path would create the target elsewhere.
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("alvo"));
    ASSERT_TRUE(QFile::link(target, programPath()));

    EXPECT_EQ(run(), Updater::Result::Failed);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(events.last(), QStringLiteral("message: ") + Failure);
}
#endif

// A server that keeps sending a byte now and then never lets the idle time-out fire;
// the minimum rate and the total deadline end the download all the same.
TEST_F(UpdaterTest, TricklingServerEndsInTheFailureWithinItsLimits)
{
    // Each row leaves one limit to do the work: a minimum rate of 0 cannot be undercut, so the
    // deadline must act; the second row keeps the default deadline, so the rate must. One byte
    // every 200 ms is about 5 bytes/s, far below 1024.
    const struct {
        const char* name;
        int deadlineMs;
        qint64 minimumRate;
        int rateWindowMs;
    } cases[] = {
        { "total deadline", 1500, 0, 0 },
        { "minimum rate", Updater::DefaultDeadlineMs, 1024, 500 },
    };
    for (const auto& c : cases) {
        // Both rounds share the list; without this the second comparison would also see the first
        // round's three events.
        events.clear();
        serve({ .contentType = "application/octet-stream",
            .body = "#",
            .more = [] { return QByteArray("!"); },
            .moreEveryMs = 200 });
        Updater updater(network, interaction, home.path(), settings);
        updater.addCaCertificates({ certificates->authority });
        updater.setBusyHandler(
            [this](bool busy) { events.append(busy ? QStringLiteral("busy") : QStringLiteral("idle")); });
        updater.setDeadlineMs(c.deadlineMs);
        updater.setMinimumRate(c.minimumRate, c.rateWindowMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(updater.run(), Updater::Result::Failed) << c.name;
        EXPECT_LT(clock.elapsed(), 4000) << c.name;
        const QStringList expected
            = { QStringLiteral("busy"), QStringLiteral("idle"), QStringLiteral("message: ") + Failure };
        EXPECT_EQ(events, expected) << c.name;
        EXPECT_TRUE(folderEntries().isEmpty()) << c.name;
    }
}

// A trickle just above the minimum rate would hold the menu for the whole deadline: the
// progress tells the bytes and the rate as they come, and "Cancelar" ends the download at
// once, with nothing said and nothing left in the install folder.
TEST_F(UpdaterTest, TrickleShowsItsProgressAndCancelarRemovesThePartialFile)
{
    // 64 bytes every 50 ms are about 1280 bytes/s, well over the minimum of 256 set below, so the
    // rate check does not end this download before the cancel does.
    serve({ .contentType = "application/octet-stream",
        .body = "#!",
        .more = [] { return QByteArray(64, '#'); },
        .moreEveryMs = 50 });
    Updater updater(network, interaction, home.path(), settings);
    updater.addCaCertificates({ certificates->authority });
    updater.setMinimumRate(256, 500);
    std::vector<std::pair<qint64, qint64>> progress; // bytes, rate
    bool cancelled = false;
    updater.setProgressHandler([&](qint64 received, qint64, qint64 bytesPerSecond) {
        progress.emplace_back(received, bytesPerSecond);
        // The first 2 bytes plus ten pieces of 64, so 642 bytes, which takes about half a second.
        // The flag keeps cancel() to one call even if progress is reported again afterwards.
        if (received >= 2 + 64 * 10 && !cancelled) {
            cancelled = true;
            updater.cancel();
        }
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(updater.run(), Updater::Result::Cancelled);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_GE(progress.size(), 5u);
    // Strictly greater: a report that brings no new bytes would fail here.
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_GT(progress.back().second, 0) << "the rate";
    EXPECT_TRUE(folderEntries().isEmpty()) << qPrintable(folderEntries().join(QLatin1Char(' ')));
    EXPECT_TRUE(events.isEmpty()) << qPrintable(events.join(QLatin1Char('|')));
    // A total of -1 stands for an unknown size, and the text then leaves out the "de" part.
    EXPECT_EQ(Updater::progressText(1234, 5678, 99),
        QStringLiteral("Baixando o atualizador: 1234 de 5678 bytes (99 bytes/s)"));
    EXPECT_EQ(
        Updater::progressText(12, -1, 3), QStringLiteral("Baixando o atualizador: 12 bytes (3 bytes/s)"));
}

// Without a bound on what the network layer reads ahead, an endless answer grew the
// process towards 2 GB before the size cap refused it.
TEST_F(UpdaterTest, EndlessDownloadStaysSmallInMemoryAndIsRefusedAtTheCap)
{
    const QByteArray piece(qsizetype(64) * 1024, 'x');
    qint64 sent = 0;
    serve({ .contentType = "application/octet-stream", .body = piece, .more = [&] {
               sent += piece.size();
               return QByteArray(piece);
           } });
    // The peak is reset before the baseline is read, so the growth covers this download and not
    // what earlier tests used.
    ASSERT_TRUE(PeakMemory::reset());
    const qint64 before = PeakMemory::currentBytes();

    EXPECT_EQ(run(), Updater::Result::Failed);

    const qint64 growth = PeakMemory::peakBytes() - before;
    std::cout << "endless download: " << sent / (qint64(1024) * 1024) << " MiB sent, peak memory +"
              << growth / (qint64(1024) * 1024) << " MiB (cap "
              << Updater::MaxDownloadBytes / (qint64(1024) * 1024) << " MiB)" << std::endl;
    // Shows that the size cap ended the download: a failure for another reason could come before
    // this many bytes were sent.
    EXPECT_GE(sent, Updater::MaxDownloadBytes);
    if (PeakMemory::kMeaningful) {
        EXPECT_LT(growth, 48LL * 1024 * 1024);
    }
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(QLatin1Char(' ')).toStdString();
}

} // namespace
