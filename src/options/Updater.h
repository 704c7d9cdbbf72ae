#pragma once

#include "station/UpdaterSettings.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>

class Interaction;
class QNetworkAccessManager;
class QNetworkReply;

// "Atualizar Sistema": starts the updater program of the install folder and, when it
// is not there, downloads it first. A downloaded program is only ever put in place
// and started when its SHA-256 digest is the configured one; every failure ends in
// "Não foi possível fazer a atualização!" with no program file left behind (also a
// verified one that would not start). The download has an idle time-out, a minimum
// rate and a total deadline; a symbolic link at the program's path is never written
// through.
//
// The download waits in a local event loop so windows keep painting; the caller
// blocks input meanwhile through the busy handler (the options menu disables itself).
class Updater {
public:
    // Starts the program, detached, without arguments; false when it could not start.
    using Launcher = std::function<bool(const QString& programPath)>;
    // Called with true before the download starts and with false when it is over,
    // before any message is shown.
    using BusyHandler = std::function<void(bool busy)>;
    // While the download runs: the bytes received, the size the server announced (-1 when
    // it did not) and the mean rate so far, in bytes per second.
    using ProgressHandler = std::function<void(qint64 received, qint64 total, qint64 bytesPerSecond)>;

    enum class Result {
        LaunchedExisting,
        LaunchedDownloaded,
        Failed,
        // The salesperson cancelled the download: nothing is left of it, nothing is said.
        Cancelled,
    };

    // Without data for this long the download is given up.
    static constexpr int DefaultIdleTimeoutMs = 60000;
    // The whole download, however the server paces it, ends within this.
    static constexpr int DefaultDeadlineMs = 5 * 60 * 1000;
    // Slower than this over a whole window of time and the download is given up: a
    // server that trickles a byte now and then is not sending a program.
    static constexpr qint64 DefaultMinimumBytesPerSecond = 2048;
    static constexpr int DefaultRateWindowMs = 30000;
    // Far above any updater program; keeps a broken server from filling the disk.
    static constexpr qint64 MaxDownloadBytes = 256LL * 1024 * 1024;
    // What the network layer may hold of the answer before we take it: without a bound
    // it reads ahead of the disk as fast as the server sends.
    static constexpr qint64 ReadBufferBytes = qint64(1024) * 1024;

    Updater(QNetworkAccessManager& network, Interaction& interaction, QString installFolder,
        UpdaterSettings settings);

    // "FTPOrvalinte.exe" on Windows, "FTPOrvalinte" elsewhere.
    static QString programFileName();
    QString programPath() const;

    void setLauncher(Launcher launcher) { m_launch = std::move(launcher); }
    void setBusyHandler(BusyHandler handler) { m_busy = std::move(handler); }
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    // "Cancelar" while the download runs (from its progress window): it ends at once and the
    // partial file is removed.
    void cancel();
    // What the progress window says.
    static QString progressText(qint64 received, qint64 total, qint64 bytesPerSecond);
    // Certificate authorities trusted besides the system's (a test server's own CA).
    void addCaCertificates(const QList<QSslCertificate>& certificates) { m_extraCas += certificates; }
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    // 0 bytes per second: no rate check.
    void setMinimumRate(qint64 bytesPerSecond, int windowMs)
    {
        m_minimumBytesPerSecond = bytesPerSecond;
        m_rateWindowMs = windowMs;
    }

    Result run();

    // The normal launcher: QProcess::startDetached in the program's folder, no shell.
    static bool startDetached(const QString& programPath);
    // The configured digest as 32 bytes, or empty when it is not 64 hexadecimal digits.
    static QByteArray parseDigest(const QString& text);

private:
    // Fetches, verifies and puts the program in place; false on any failure.
    bool download();
    Result fail();

    QNetworkAccessManager& m_network;
    Interaction& m_interaction;
    QString m_installFolder;
    UpdaterSettings m_settings;
    Launcher m_launch = &Updater::startDetached;
    BusyHandler m_busy;
    ProgressHandler m_progress;
    QNetworkReply* m_reply = nullptr;
    bool m_cancelled = false;
    QList<QSslCertificate> m_extraCas;
    int m_idleTimeoutMs = DefaultIdleTimeoutMs;
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_minimumBytesPerSecond = DefaultMinimumBytesPerSecond;
    int m_rateWindowMs = DefaultRateWindowMs;
};
