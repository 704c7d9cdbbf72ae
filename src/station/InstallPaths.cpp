/*
 * Builds the full path of each file the station uses from one root folder, which the constructor
 * normalises once and file() prefixes to a fixed relative name. The work is on text alone: the
 * disk is not consulted, so a returned path may not exist.
 */
#include "station/InstallPaths.h"

#include <QDir>

// cleanPath drops a trailing slash, so "/opt/x/" plus "TMP" gives "/opt/x/TMP", without a doubled
// separator.
InstallPaths::InstallPaths(const QString& root)
    : m_root(QDir::cleanPath(root))
{
}

InstallPaths InstallPaths::fromEnvironment()
{
    const QString home = qEnvironmentVariable("ORVALINTE_HOME");
    // A variable set to nothing counts as unset; an empty root would give "/TMP".
    if (!home.isEmpty())
        return InstallPaths(home);
#ifdef Q_OS_WIN
    return InstallPaths(QStringLiteral("C:/Orvalinte"));
#else
    return InstallPaths(QStringLiteral("/opt/orvalinte"));
#endif
}

QString InstallPaths::file(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

QString InstallPaths::configFile() const { return file(QStringLiteral("ConnectionDefs_Orvalinte.ini")); }

QString InstallPaths::preferredClientLibrary() const
{
#if defined(Q_OS_WIN) && defined(Q_PROCESSOR_X86_64)
    // A 64-bit station cannot load the 32-bit client that a Firebird install keeps in WOW64;
    // its own client sits at the install's root.
    return file(QStringLiteral("FireBird_5_0/fbclient.dll"));
#elif defined(Q_OS_WIN)
    return file(QStringLiteral("FireBird_5_0/WOW64/fbclient.dll"));
#else
    return file(QStringLiteral("FireBird_5_0/lib/libfbclient.so"));
#endif
}

QString InstallPaths::localFolder() const { return file(QStringLiteral("TMP")); }

// Repeats the folder name of localFolder(), so the two must change together.
QString InstallPaths::localFile() const { return file(QStringLiteral("TMP/Orvalocal.db3")); }

QString InstallPaths::logoFile() const { return file(QStringLiteral("Imagens/Lumi.bmp")); }

QString InstallPaths::translationsFolder() const { return file(QStringLiteral("translations")); }

QString InstallPaths::updaterProgram() const
{
#ifdef Q_OS_WIN
    return file(QStringLiteral("FTPOrvalinte.exe"));
#else
    return file(QStringLiteral("FTPOrvalinte"));
#endif
}

QString InstallPaths::display(const QString& path) { return QDir::toNativeSeparators(path); }
