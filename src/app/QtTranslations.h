#pragma once

#include <QString>

class QCoreApplication;
class InstallPaths;

// Qt's own texts (the standard buttons of message and input boxes, the printer dialog)
// in Brazilian Portuguese, as the rest of the station speaks. qtbase_pt_BR.qm is taken
// from the install folder's "translations" (where a Windows install ships it), else from
// Qt's own translations folder (on Debian, the package qt6-translations-l10n). Returns
// the file loaded; empty, and a warning in the log, when neither has it.
QString installQtTranslations(QCoreApplication& app, const InstallPaths& paths);
