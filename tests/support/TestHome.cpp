/*
 * Builds the station's connection settings as nested maps and writes them, or other bytes, below a
 * temporary folder. The config builders only return maps; nothing reaches the disk until
 * writeConfig turns one into INI text and hands it to writeFile.
 */
#include "TestHome.h"

#include "FbTestServer.h"

#include "data/Codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome() = default;

TestHome::Config TestHome::stationConfig(const FbConnectParams& b, const FbConnectParams& p)
{
    return {
        { QStringLiteral("Miro42"),
            { { QStringLiteral("Database"), b.database }, { QStringLiteral("HostName"), b.host },
                { QStringLiteral("Password"), b.password },
                { QStringLiteral("LibraryLocation"), FbTestServer::clientLibrary() } } },
        { QStringLiteral("PDV"),
            { { QStringLiteral("Database"), p.database }, { QStringLiteral("HostName"), p.host },
                { QStringLiteral("Password"), p.password } } },
    };
}

TestHome::Config TestHome::unansweredBackOfficeConfig(
    const QString& host, const FbConnectParams& pdv, int connectTimeout)
{
    // Database and password stay those of the PDV; only the host differs.
    FbConnectParams backOffice = pdv;
    backOffice.host = host;
    Config config = stationConfig(backOffice, pdv);
    config[QStringLiteral("Miro42")][QStringLiteral("ConnectTimeout")] = QString::number(connectTimeout);
    return config;
}

void TestHome::writeConfig(const Config& sections, const QByteArray& encoding)
{
    QString text;
    for (auto s = sections.begin(); s != sections.end(); ++s) {
        text += QLatin1Char('[') + s.key() + QStringLiteral("]\r\n");
        for (auto k = s->begin(); k != s->end(); ++k)
            text += k.key() + QLatin1Char('=') + k.value() + QStringLiteral("\r\n");
    }
    // Any encoding name other than exactly "UTF-8", "utf-8" included, gives Windows-1254 bytes.
    writeFile(QStringLiteral("ConnectionDefs_Orvalinte.ini"),
        encoding == "UTF-8" ? text.toUtf8() : Codepage::toWin1254(text));
}

void TestHome::writeFile(const QString& relative, const QByteArray& bytes)
{
    const QString file = m_dir.path() + QLatin1Char('/') + relative;
    // QFile creates no folders, so for "a/b.txt" the folder "a" must exist before the open.
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // WriteOnly truncates: writing the same path again replaces the earlier content.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
