/*
 * Drives a private CUPS scheduler by running a script with a command and a temporary folder, then
 * reads results from that folder or through libcups. start() sets the environment before the
 * script runs, so libcups calls and child processes reach this scheduler. Script failures travel
 * as text, empty meaning success: start() and stop() return it, while the queue commands turn it
 * into a test failure. SuiteScheduler keeps one server for a suite and holds back a start error
 * until beginTest() can report it.
 */
#include "CupsTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cups/cups.h>
#include <gtest/gtest.h>

QString CupsTestServer::cupsd()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
    // The sbin folders are often absent from an ordinary user's PATH, so they are searched
    // separately.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
    return found;
}

CupsTestServer* CupsTestServer::startForSuite(QString& error)
{
    // `error` is left untouched here; the null pointer alone tells the caller to skip.
    if (cupsd().isEmpty())
        return nullptr;
    // The caller owns the server, also when starting it failed.
    auto* server = new CupsTestServer;
    error = server->start();
    return server;
}

CupsTestServer::CupsTestServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/orvalinte-cups-XXXXXX"))
{
    // ctest names the source folder; run by hand, the one this was built from.
    QString source = qEnvironmentVariable("ORVALINTE_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(ORVALINTE_SOURCE_DIR_DEFAULT);
    m_script = QDir(source).filePath(QStringLiteral("scripts/cups-test-env.sh"));
}

CupsTestServer::~CupsTestServer()
{
    // Runs while the temporary folder still exists, as m_dir is destroyed after this body. After a
    // failed start or an earlier stop() there is nothing to do.
    if (m_started)
        run({ QStringLiteral("stop") });
}

QString CupsTestServer::run(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The folder goes between the command and its arguments: {"option", "q", "a=b"} runs the
    // script with "option <folder> q a=b". `args` must hold at least the command.
    QStringList all { m_script, args.first(), m_dir.path() };
    all += args.mid(1);
    process.start(QStringLiteral("bash"), all);
    if (!process.waitForFinished(60000))
        return QStringLiteral("cups-test-env.sh ") + args.join(QLatin1Char(' ')) + QStringLiteral(" hung");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("cups-test-env.sh ") + args.join(QLatin1Char(' ')) + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(process.readAll());
    return {};
}

QString CupsTestServer::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    if (!QFile::exists(m_script))
        return QStringLiteral("missing ") + m_script + QStringLiteral(" (ORVALINTE_SOURCE_DIR unset?)");
    // Never the workstation's own CUPS.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.path() + QStringLiteral("/cups.sock")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/xdg")));
    QString error = run({ QStringLiteral("start") });
    // Set only on success, and set again when start() is called after stop().
    m_started = error.isEmpty();
    return error;
}

void CupsTestServer::runOrFail(const QStringList& args)
{
    const QString error = run(args);
    // ASSERT_TRUE returns from this function only, so the calling test goes on unless it checks
    // HasFatalFailure().
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void CupsTestServer::addRawQueue(const QString& name) { runOrFail({ QStringLiteral("add-raw"), name }); }
void CupsTestServer::addPdfQueue(const QString& name) { runOrFail({ QStringLiteral("add-pdf"), name }); }
void CupsTestServer::setDefault(const QString& name) { runOrFail({ QStringLiteral("default"), name }); }
void CupsTestServer::rejectJobs(const QString& name) { runOrFail({ QStringLiteral("reject"), name }); }
void CupsTestServer::disableQueue(const QString& name) { runOrFail({ QStringLiteral("disable"), name }); }
void CupsTestServer::enableQueue(const QString& name) { runOrFail({ QStringLiteral("enable"), name }); }
void CupsTestServer::removeQueue(const QString& name) { runOrFail({ QStringLiteral("remove"), name }); }
void CupsTestServer::setOption(const QString& name, const QString& option)
{
    runOrFail({ QStringLiteral("option"), name, option });
}
void CupsTestServer::waitIdle() { runOrFail({ QStringLiteral("wait") }); }
void CupsTestServer::purge() { runOrFail({ QStringLiteral("purge") }); }

QString CupsTestServer::stop()
{
    QString error = run({ QStringLiteral("stop") });
    // Cleared even when stopping failed, so the destructor does not try a second time.
    m_started = false;
    return error;
}

QList<int> CupsTestServer::activeJobs(const QString& queue) const
{
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the current one. On an error the count is
    // negative: the test fails and the list stays empty.
    const int count
        = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    EXPECT_GE(count, 0) << cupsLastErrorString();
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << jobs[i].id;
    cupsFreeJobs(count, jobs);
    return ids;
}

QList<QByteArray> CupsTestServer::rawJobs(const QString& queue) const
{
    QDir dir(m_dir.path() + QStringLiteral("/jobs/") + queue);
    QStringList files = dir.entryList({ QStringLiteral("job-*.prn") }, QDir::Files);
    // Job ids grow; compare them as numbers so that job-10 follows job-9.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        // For "job-10.prn", mid(4) leaves "10.prn" and chopped(4) leaves "10".
        return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
    });
    QList<QByteArray> jobs;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            jobs << file.readAll();
    }
    return jobs;
}

QString CupsTestServer::pdfPath(const QString& queue) const
{
    return m_dir.path() + QStringLiteral("/out/") + queue + QStringLiteral(".pdf");
}

QByteArray CupsTestServer::pdf(const QString& queue) const
{
    QFile file(pdfPath(queue));
    // A missing file and one that cannot be opened both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SuiteScheduler::start(const std::function<void(CupsTestServer&)>& queues)
{
    m_server.reset(CupsTestServer::startForSuite(m_startError));
    // Queues are added only to a scheduler that runs; otherwise each would add its own failure to
    // the start error.
    if (m_server && m_startError.isEmpty())
        queues(*m_server);
}

void SuiteScheduler::stop()
{
    // Destroying the server stops it. The error is cleared too, since a later start() without
    // cupsd would not overwrite it.
    m_server.reset();
    m_startError.clear();
}

QString SuiteScheduler::restart()
{
    // Needs the server made by start(); the same object is reused, so its folder and paths stay
    // the same.
    m_startError = m_server->start();
    return m_startError;
}

void SuiteScheduler::beginTest()
{
    // Comes first because the lines below need a server.
    if (!m_server)
        GTEST_SKIP() << "cupsd is not installed (apt-get install cups)";
    ASSERT_TRUE(m_startError.isEmpty()) << m_startError.toStdString();
    m_server->purge();
}
