#pragma once

#include "data/FbConnection.h"
#include "station/InstallPaths.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A throw-away install folder with a configuration file written by the test.
class TestHome {
public:
    using Config = QMap<QString, QMap<QString, QString>>;
    // The Miro42 and PDV sections for two databases, with the system's client library.
    static Config stationConfig(const FbConnectParams& backOffice, const FbConnectParams& pdv);
    // The same with the back office at `host` (one that never answers, say) and the connect
    // time-out in seconds.
    static Config unansweredBackOfficeConfig(
        const QString& host, const FbConnectParams& pdv, int connectTimeout);

    TestHome();
    InstallPaths paths() const { return InstallPaths(m_dir.path()); }
    QString path() const { return m_dir.path(); }
    // Writes ConnectionDefs_Orvalinte.ini: {"Miro42", {{"Database", "..."}, ...}}.
    void writeConfig(const Config& sections, const QByteArray& encoding = "UTF-8");
    void writeFile(const QString& relative, const QByteArray& bytes);

private:
    QTemporaryDir m_dir;
};
