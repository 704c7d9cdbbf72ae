/*
 * Runs a private CUPS server for the printing tests by calling a shell script with a subcommand
 * and a temporary folder. start() has to succeed before queues are added or changed, since it
 * points the environment at that folder's socket. The calls that act on the server go through
 * run(), where an empty string means success and any other text is the error. Jobs and PDFs are
 * read straight from files in the folder, without asking CUPS.
 */
#include "CupsTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The sbin folders are often missing from an ordinary user's PATH, hence the second search. The
// result is empty if neither finds it.
QString CupsTestServer::cupsd()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
    return found;
}

CupsTestServer::CupsTestServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/orvalinte-cups-XXXXXX"))
{
    // ctest names the source folder; run by hand, the script is found beside this file.
    QString source = qEnvironmentVariable("ORVALINTE_SOURCE_DIR");
    if (source.isEmpty())
        source = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../.."));
    m_script = QDir(source).filePath(QStringLiteral("scripts/cups-test-env.sh"));
}

CupsTestServer::~CupsTestServer()
{
    // Members are destroyed after this body, so the temporary folder still exists while the script
    // stops the server.
    if (m_started)
        run({ QStringLiteral("stop") });
}

// The first argument is the subcommand and must be present; the folder is slipped in after it. So
// { "add-raw", "q" } runs as: bash script add-raw folder q.
QString CupsTestServer::run(const QStringList& args)
{
    QProcess process;
    // Merged so that what the script writes to stderr also appears in the error text below.
    process.setProcessChannelMode(QProcess::MergedChannels);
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
    // Both variables are set for the whole test process, and before the script runs, because it
    // inherits them.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/xdg")));
    QString error = run({ QStringLiteral("start") });
    m_started = error.isEmpty();
    return error;
}

// ASSERT_TRUE needs a void function and leaves only this one; the calling test goes on unless it
// checks for the failure itself. The same holds for the helpers below.
void CupsTestServer::addRawQueue(const QString& name)
{
    const QString error = run({ QStringLiteral("add-raw"), name });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void CupsTestServer::addPdfQueue(const QString& name)
{
    const QString error = run({ QStringLiteral("add-pdf"), name });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void CupsTestServer::setDefault(const QString& name)
{
    const QString error = run({ QStringLiteral("default"), name });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void CupsTestServer::rejectJobs(const QString& name)
{
    const QString error = run({ QStringLiteral("reject"), name });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void CupsTestServer::waitIdle()
{
    const QString error = run({ QStringLiteral("wait") });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void CupsTestServer::purge()
{
    const QString error = run({ QStringLiteral("purge") });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

QList<QByteArray> CupsTestServer::rawJobs(const QString& queue) const
{
    QDir dir(m_dir.path() + QStringLiteral("/jobs/") + queue);
    QStringList files = dir.entryList({ QStringLiteral("job-*.prn") }, QDir::Files);
    // Job ids grow; compare them as numbers so that job-10 follows job-9.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        // mid(4) drops "job-" and chopped(4) drops ".prn", so "job-10.prn" compares as 10. As text
        // it would sort before "job-9.prn".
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

// A file that is missing or cannot be opened gives an empty array, not a failure.
QByteArray CupsTestServer::pdf(const QString& queue) const
{
    QFile file(pdfPath(queue));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
