#include "app/StationApplication.h"

#include "data/Log.h"
#include "station/Interaction.h"

#include <QTimer>
#include <exception>

StationApplication::StationApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool StationApplication::notify(QObject* receiver, QEvent* event)
{
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const FlowStopped&) {
        // The program is ending; the flow has stopped where it was.
        return false;
    } catch (const std::exception& e) {
        // Every error type of the station carries its message as UTF-8.
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (text.trimmed().isEmpty())
        text = QStringLiteral("Ocorreu um erro inesperado.");
    qCCritical(lcStartup, "Erro não tratado em um evento: %s", qUtf8Printable(text));
    // Not from here: the event may be a paint or a focus change, where a modal box
    // would start a new event loop in the middle of the widget's work.
    if (showError)
        QTimer::singleShot(0, this, [this, text] { showError(text); });
    return false;
}
