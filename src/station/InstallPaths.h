#pragma once

#include <QString>

// The install folder and the files the station keeps in it. The folder is fixed
// ("C:\Orvalinte" on Windows, /opt/orvalinte elsewhere); ORVALINTE_HOME overrides it
// for tests and the demo.
class InstallPaths {
public:
    explicit InstallPaths(const QString& root);
    static InstallPaths fromEnvironment();

    const QString& root() const { return m_root; }
    QString configFile() const; // ConnectionDefs_Orvalinte.ini
    // FireBird_5_0/fbclient.dll (64-bit Windows), FireBird_5_0/WOW64/fbclient.dll (32-bit Windows),
    // or FireBird_5_0/lib/libfbclient.so.
    QString preferredClientLibrary() const;
    QString localFolder() const; // TMP
    QString localFile() const; // TMP/Orvalocal.db3
    QString logoFile() const; // Imagens/Lumi.bmp
    QString translationsFolder() const; // translations (Qt's own, shipped with a Windows install)
    QString updaterProgram() const; // FTPOrvalinte(.exe)
    // A path inside the folder as the user should read it (native separators).
    static QString display(const QString& path);

private:
    QString file(const QString& relative) const;
    QString m_root;
};
