/*
 * Starts the updater program from the install folder, downloading it first when no such file
 * exists. run() makes that choice and reports the outcome; download() streams the reply to a
 * temporary file while hashing it, and gives the file its final name only when the digest matches.
 * The download waits in a nested event loop, so timers, the progress handler and cancel() run in
 * the middle of it. They end it by aborting the reply, whose finished signal quits the loop;
 * `refused` and m_cancelled then tell download() to discard the file.
 */
#include "options/Updater.h"

#include "data/Log.h"
#include "station/Interaction.h"
#include "station/ReplyReadLimit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QScopedPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

namespace {

const QString FailureMessage = QStringLiteral("Não foi possível fazer a atualização!");

// The status is invalid when no HTTP answer arrived, for instance after a failed connection. 200
// to 299 pass; a 302 or a 404 does not.
bool IsSuccess(const QVariant& status)
{
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

} // namespace

Updater::Updater(
    QNetworkAccessManager& network, Interaction& interaction, QString installFolder, UpdaterSettings settings)
    : m_network(network)
    , m_interaction(interaction)
    , m_installFolder(std::move(installFolder))
    , m_settings(std::move(settings))
{
}

QString Updater::programFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("FTPOrvalinte.exe");
#else
    return QStringLiteral("FTPOrvalinte");
#endif
}

QString Updater::programPath() const { return QDir(m_installFolder).filePath(programFileName()); }

bool Updater::startDetached(const QString& programPath)
{
#ifdef Q_OS_WIN
    // The shell's "open" action, as a double-click would: an updater whose manifest asks for
    // administrator rights gets the elevation prompt, where CreateProcess would refuse it.
    const QString file = QDir::toNativeSeparators(programPath);
    const QString folder = QDir::toNativeSeparators(QFileInfo(programPath).absolutePath());
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof info;
    // NOASYNC makes the call wait until the launch has been carried out, so its result can be
    // relied on. NO_UI suppresses the shell's own error box, leaving the message to run().
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    // `info` keeps bare pointers into `file` and `folder`, so both strings must live until the
    // call returns.
    info.lpFile = reinterpret_cast<LPCWSTR>(file.utf16());
    info.lpDirectory = reinterpret_cast<LPCWSTR>(folder.utf16());
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
#else
    return QProcess::startDetached(programPath, {}, QFileInfo(programPath).absolutePath());
#endif
}

// Upper and lower case digits are accepted, and surrounding blanks are dropped. The digits are
// checked here because fromHex() silently skips characters that are not hexadecimal. A pair such
// as "0A" becomes one byte, 10, so 64 digits give 32 bytes; download() takes an empty result as a
// refusal.
QByteArray Updater::parseDigest(const QString& text)
{
    const QString digest = text.trimmed();
    if (digest.size() != 64)
        return {};
    for (const QChar c : digest) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return {};
    }
    return QByteArray::fromHex(digest.toLatin1());
}

Updater::Result Updater::run()
{
    const QString program = programPath();
    if (QFileInfo(program).isFile()) {
        const bool launched = m_launch(program);
        qCInfo(lcUpdater) << (launched ? "started" : "could not start") << program;
        return launched ? Result::LaunchedExisting : fail();
    }

    if (m_busy)
        m_busy(true);
    const bool ready = download();
    const bool launched = ready && m_launch(program);
    // A program that will not start would be started again at every press, unchecked
    // from then on: the next press downloads and verifies a fresh one instead.
    if (ready && !launched)
        QFile::remove(program);
    if (m_busy)
        m_busy(false);
    // A cancelled download also comes back as not ready, so this test precedes the failure branch,
    // which would show the message.
    if (m_cancelled) {
        qCInfo(lcUpdater) << "download cancelled";
        return Result::Cancelled;
    }
    if (!launched) {
        qCWarning(lcUpdater) << (ready ? "downloaded program would not start" : "download refused or failed");
        return fail();
    }
    qCInfo(lcUpdater) << "downloaded, verified and started" << program;
    return Result::LaunchedDownloaded;
}

// A total of zero or less counts as unknown: 500 received of -1 reads "500 bytes", of 2000 it
// reads "500 de 2000 bytes".
QString Updater::progressText(qint64 received, qint64 total, qint64 bytesPerSecond)
{
    const QString got = total > 0 ? QStringLiteral("%1 de %2 bytes").arg(received).arg(total)
                                  : QStringLiteral("%1 bytes").arg(received);
    return QStringLiteral("Baixando o atualizador: %1 (%2 bytes/s)").arg(got).arg(bytesPerSecond);
}

// Aborting makes the reply finish and so ends the wait in download(). m_reply is set only while a
// request is under way, hence the test.
void Updater::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

Updater::Result Updater::fail()
{
    m_interaction.message(FailureMessage);
    return Result::Failed;
}

bool Updater::download()
{
    // Without a usable digest nothing could be verified, so neither the network nor the disk is
    // touched.
    const QByteArray expected = parseDigest(m_settings.Sha256);
    if (expected.isEmpty())
        return false;
    // Only a verified server may hand us a program to run.
    const QUrl url(m_settings.DownloadUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty())
        return false;

    // The bytes go to a temporary file beside the program; it takes the program's
    // name only after the digest matched, so a bad download never sits there as
    // "the updater" for the next press to start unchecked.
    // The program's path is a link to nowhere (isFile() said no): writing would follow
    // it to wherever it points.
    if (QFileInfo(programPath()).isSymLink())
        return false;
    QSaveFile file(programPath());
    // Without this, a folder that refuses the temporary file would make QSaveFile write straight
    // onto the program's path, before the digest is known. Now open() fails instead.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!m_extraCas.isEmpty())
        tls.addCaCertificates(m_extraCas);
    request.setSslConfiguration(tls);
    // One GET: a redirect is an answer other than success, not a second request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Restarts whenever bytes move; a silent connection is aborted and ends the loop like any
    // other network error.
    request.setTransferTimeout(m_idleTimeoutMs);
    const QScopedPointer<QNetworkReply, QScopedPointerDeleteLater> reply(m_network.get(request));
    limitReplyReadBuffer(reply.data(), ReadBufferBytes);
    m_reply = reply.data();
    // Declared after `reply`, so on every return it clears m_reply before the reply is released,
    // and cancel() cannot reach a dead one.
    struct Forget {
        QNetworkReply*& reply;
        ~Forget() { reply = nullptr; }
    } forget { m_reply };
    QElapsedTimer took;
    took.start();

    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool refused = false;
    // The context of every connection below. Its destruction on return disconnects the handlers,
    // which hold references to these locals, while the reply itself lives on until deleteLater()
    // takes effect.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        refused = true;
        reply->abort();
    });
    deadline.start(m_deadlineMs);
    QTimer rate;
    qint64 receivedAtWindowStart = 0;
    QObject::connect(&rate, &QTimer::timeout, &loop, [&] {
        // With the defaults, 2048 * 30000 / 1000 = 61440 bytes must arrive in each window. Going
        // from 100000 to 161439 is one byte short and ends the download.
        const qint64 minimum = m_minimumBytesPerSecond * m_rateWindowMs / 1000;
        if (received - receivedAtWindowStart < minimum) {
            refused = true;
            reply->abort();
        }
        receivedAtWindowStart = received;
    });
    if (m_minimumBytesPerSecond > 0 && m_rateWindowMs > 0)
        rate.start(m_rateWindowMs);
    QObject::connect(reply.data(), &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        // Counted before the status is looked at, so an endless error page also runs into the size
        // limit. Exactly MaxDownloadBytes is still accepted.
        received += chunk.size();
        if (received > MaxDownloadBytes) {
            refused = true;
            reply->abort();
            return;
        }
        // An error page is not the program: read past it, keep nothing.
        if (refused || !IsSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute))) {
            refused = true;
            return;
        }
        // A short write, as on a full disk, would leave a file that differs from what was hashed.
        if (file.write(chunk) != chunk.size()) {
            refused = true;
            reply->abort();
            return;
        }
        hash.addData(chunk);
        if (m_progress) {
            // At least 1 ms, to avoid dividing by zero. 1048576 bytes after 4000 ms give 262144
            // bytes per second.
            const qint64 ms = std::max<qint64>(took.elapsed(), 1);
            const QVariant total = reply->header(QNetworkRequest::ContentLengthHeader);
            m_progress(received, total.isValid() ? total.toLongLong() : -1, received * 1000 / ms);
        }
    });
    QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, and the loop would wait for
    // nothing.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    rate.stop();

    // The status is tested besides the error because an unfollowed redirect ends with NoError.
    if (m_cancelled || refused || reply->error() != QNetworkReply::NoError
        || !IsSuccess(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute))) {
        qCWarning(lcUpdater) << "download from" << url.host() << "failed: HTTP"
                             << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                             << reply->errorString() << (refused ? "(refused)" : "");
        file.cancelWriting();
        return false;
    }
    // Bytes still buffered when the reply finished; they pass the same size limit, write check and
    // hash as the chunks before them.
    const QByteArray rest = reply->readAll();
    if (received + rest.size() > MaxDownloadBytes || file.write(rest) != rest.size()) {
        file.cancelWriting();
        return false;
    }
    hash.addData(rest);
    if (hash.result() != expected) {
        qCWarning(lcUpdater) << "downloaded program does not match its SHA-256; discarded";
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
#ifndef Q_OS_WIN
    // A newly created file has no execute permission here, so it could not be started. If it
    // cannot be granted, the program is removed, or the next run() would find it and try to launch
    // it.
    if (!QFile::setPermissions(programPath(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther)) {
        QFile::remove(programPath());
        return false;
    }
#endif
    return true;
}
