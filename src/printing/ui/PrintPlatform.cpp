/*
 * Fills QT_QPA_PLATFORM only when it is unset or empty, as Qt reads it while building the
 * application object.
 */
#include "printing/ui/PrintPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace PrintPlatform {

void select(const char* elsewhere)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
#ifdef Q_OS_WIN
    Q_UNUSED(elsewhere)
    qputenv("QT_QPA_PLATFORM", "windows:nodirectwrite");
#else
    if (elsewhere)
        qputenv("QT_QPA_PLATFORM", elsewhere);
#endif
}

}
