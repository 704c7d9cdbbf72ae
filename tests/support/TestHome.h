#pragma once

#include "app/InstallPaths.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A throw-away install folder with a configuration file written by the test.
class TestHome
{
public:
    TestHome();
    InstallPaths paths() const { return InstallPaths(m_dir.path()); }
    QString path() const { return m_dir.path(); }
    // Writes ConnectionDefs_Orvalinte.ini: {"Miro42", {{"Database", "..."}, ...}}.
    void writeConfig(const QMap<QString, QMap<QString, QString>>& sections, const QByteArray& encoding = "UTF-8");
    void writeFile(const QString& relative, const QByteArray& bytes);

private:
    QTemporaryDir m_dir;
};
