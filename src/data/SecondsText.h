#pragma once

#include <QLocale>
#include <QString>

// A span of seconds in words for the messages: "1 segundo", "2 segundos", "1,5 segundos",
// the number in the regional settings' general format.
inline QString secondsText(double seconds)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(seconds, 'g', 15)
        + (seconds == 1 ? QStringLiteral(" segundo") : QStringLiteral(" segundos"));
}
