#pragma once

#include <QString>

// Fixed-length text columns come back padded with blanks; the station works with them
// as the back office means them, without the padding.
inline QString withoutPadding(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == text.size() ? text : text.left(n);
}
