#pragma once

#include <QString>

// Section CEPService of the configuration file. The system has no defaults for
// any of them: an empty ServiceUrl or Namespace makes every lookup fail.
struct CepServiceSettings {
    QString ServiceUrl;
    QString Namespace;
    QString UserName;
    QString Password;
};
