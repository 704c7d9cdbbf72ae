#pragma once

#include <QString>

// The application error box ends its text with a full stop when the last character
// sorts after "." (so a path or a word gets one, a text ending in "!" does not).
inline QString withFullStop(const QString& text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}
