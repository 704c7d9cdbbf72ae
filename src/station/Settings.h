/*
 * Copies two named sections of the loaded configuration into plain structs, one lookup per field,
 * so that their users need not know the section or key names.
 */
#pragma once

#include "station/Configuration.h"
#include "station/UpdaterSettings.h"
#include "station/cepwsSettings.h"

// The sections read at start-up for the postal-code service and the updater.
inline CepServiceSettings cepServiceSettings(const Configuration& c)
{
    const QString s = QStringLiteral("CEPService");
    CepServiceSettings out;
    out.ServiceUrl = c.value(s, QStringLiteral("ServiceUrl"));
    out.Namespace = c.value(s, QStringLiteral("Namespace"));
    out.UserName = c.value(s, QStringLiteral("UserName"));
    out.Password = c.value(s, QStringLiteral("Password"));
    return out;
}

// Nothing is checked here: an empty or malformed value passes on unchanged to the code that uses
// the struct.
inline UpdaterSettings updaterSettings(const Configuration& c)
{
    const QString s = QStringLiteral("Updater");
    UpdaterSettings out;
    out.DownloadUrl = c.value(s, QStringLiteral("DownloadUrl"));
    out.Sha256 = c.value(s, QStringLiteral("Sha256"));
    return out;
}
