#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A private CUPS scheduler for one test program, run through scripts/cups-test-env.sh:
// raw queues keep every job as a file, driver queues keep their last job as a PDF.
// CUPS_SERVER and XDG_RUNTIME_DIR point at it from start() on, before any libcups call.
class CupsTestServer {
public:
    // Where cupsd is, or empty when it is not installed (the only reason to skip).
    static QString cupsd();

    // For a suite's set-up: a server, started (else `error` says why), or null when cupsd is
    // not installed.
    static CupsTestServer* startForSuite(QString& error);

    CupsTestServer();
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Empty on success, else what went wrong.
    QString start();
    void addRawQueue(const QString& name);
    void addPdfQueue(const QString& name);
    void setDefault(const QString& name);
    void rejectJobs(const QString& name);
    // Stops the queue (printer off or out of paper): it takes jobs and keeps them pending.
    void disableQueue(const QString& name);
    void enableQueue(const QString& name);
    // Deletes the queue, as when a printer is removed from the system.
    void removeQueue(const QString& name);
    // lpadmin -o on the queue, "name=value".
    void setOption(const QString& name, const QString& option);
    // Stops the scheduler (start() brings it back with its queues); empty on success.
    QString stop();
    // Ids of the jobs still pending, held or printing on `queue`.
    QList<int> activeJobs(const QString& queue) const;
    // Until the scheduler has finished every job.
    void waitIdle();
    // Cancels every job and forgets the job files.
    void purge();

    // The jobs a raw queue received, in the order they were taken.
    QList<QByteArray> rawJobs(const QString& queue) const;
    // The last PDF a driver queue wrote, empty when none.
    QByteArray pdf(const QString& queue) const;
    QString pdfPath(const QString& queue) const;
    QString root() const { return m_dir.path(); }

private:
    QString run(const QStringList& args);
    void runOrFail(const QStringList& args);

    QTemporaryDir m_dir;
    QString m_script;
    bool m_started = false;
};

// The scheduler of one test suite, kept in a static member:
//   SetUpTestSuite: server.start([](CupsTestServer& s) { s.addRawQueue(...); });
//   TearDownTestSuite: server.stop();
//   SetUp: server.beginTest(); then return if IsSkipped() or HasFatalFailure().
class SuiteScheduler {
public:
    // Starts the scheduler, then lets `queues` set up the suite's queues.
    void start(const std::function<void(CupsTestServer&)>& queues);
    void stop();
    // Brings a stopped scheduler back for the tests that follow; empty on success, else what
    // went wrong (the tests that follow then fail too).
    QString restart();
    // Skips the running test where cupsd is not installed and fails it where the scheduler
    // did not start; else forgets the jobs of the tests before.
    void beginTest();

    CupsTestServer* operator->() const { return m_server.get(); }
    CupsTestServer& operator*() const { return *m_server; }

private:
    std::unique_ptr<CupsTestServer> m_server;
    QString m_startError;
};
