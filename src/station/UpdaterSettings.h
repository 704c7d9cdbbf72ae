#pragma once

#include <QString>

// Section Updater of the configuration file: where the updater program is fetched
// from (https only) and the SHA-256 digest it must have (64 hexadecimal digits).
// There are no defaults; without both the download is refused.
struct UpdaterSettings {
    QString DownloadUrl;
    QString Sha256;
};
