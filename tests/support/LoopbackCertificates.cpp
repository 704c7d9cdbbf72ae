/*
 * Runs three openssl commands in a temporary folder and loads the PEM files they leave into Qt
 * certificate and key objects. The order of the steps matters: the last one signs, and it reads
 * the authority's pair and the server's request that the two before it wrote. The first failure
 * ends the work with its text in `error`. The folder and its key files go when generate() returns,
 * so the result lives in memory alone.
 */
#include "LoopbackCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Returns an empty string on success, otherwise the arguments followed by what openssl printed. It
// blocks the calling thread for up to 60 seconds.
QString RunOpenssl(const QString& folder, const QStringList& args)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    // waitForFinished() is also false when the program could not be started; the message then
    // holds the arguments and no output.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1: %2")
            .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(openssl.readAll()));
    return {};
}

// A file that cannot be opened gives an empty array. The certificate or key built from it is null,
// which isValid() catches at the end of generate().
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

LoopbackCertificates LoopbackCertificates::generate()
{
    LoopbackCertificates result;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        result.error = QStringLiteral("no temporary folder");
        return result;
    }
    QFile extensions(folder.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("cannot write server.ext");
        return result;
    }
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=critical,CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk, where openssl, a process of its own, reads it in the third
    // step.
    extensions.close();

    // With -nodes the keys are written unencrypted, so openssl asks for no passphrase and QSslKey
    // needs none.
    const QStringList ec = { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    const QList<QStringList> steps = {
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ec
            + QStringList { QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=Orvalinte Loopback Test CA"),
                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") },
        QStringList { QStringLiteral("req") } + ec
            + QStringList { QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1") },
        QStringList { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
            QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
            QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
            QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext") },
    };
    for (const QStringList& step : steps) {
        result.error = RunOpenssl(folder.path(), step);
        if (!result.error.isEmpty())
            return result;
    }
    result.authority = QSslCertificate(ReadAll(folder.filePath(QStringLiteral("ca.pem"))), QSsl::Pem);
    result.server = QSslCertificate(ReadAll(folder.filePath(QStringLiteral("server.pem"))), QSsl::Pem);
    result.serverKey = QSslKey(ReadAll(folder.filePath(QStringLiteral("server.key"))), QSsl::Ec, QSsl::Pem);
    if (!result.isValid())
        result.error = QStringLiteral("openssl output could not be loaded");
    return result;
}
