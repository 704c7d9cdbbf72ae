/*
 * Loads one Qt translation into the application by trying two folders in turn; a miss in both is
 * logged and the function still returns normally.
 */
#include "app/QtTranslations.h"

#include "data/Log.h"
#include "station/InstallPaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

QString installQtTranslations(QCoreApplication& app, const InstallPaths& paths)
{
    const QString name = QStringLiteral("qtbase_pt_BR");
    const QString folders[]
        = { paths.translationsFolder(), QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>(&app);
        if (translator->load(name, folder)) {
            QString file = translator->filePath();
            // The application, as parent, deletes the translator from here on. release() empties
            // the pointer, so filePath() is read first; after a failed load the unique_ptr deletes
            // the translator instead.
            app.installTranslator(translator.release());
            return file;
        }
    }
    qCWarning(lcStartup,
        "Traduções do Qt (%s.qm) não encontradas em %s nem em %s: os diálogos do Qt ficam em inglês",
        qUtf8Printable(name), qUtf8Printable(folders[0]), qUtf8Printable(folders[1]));
    return {};
}
