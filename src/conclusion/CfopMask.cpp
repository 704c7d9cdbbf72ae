/*
 * Lays the point into a CFOP and lets an answer through only when it is four digits.
 */
#include "conclusion/CfopMask.h"

#include "clients/Comum.h"

namespace CfopMask {

QString format(const QString& text)
{
    if (text.isEmpty())
        return QString(5, QLatin1Char(' ')).replace(1, 1, QLatin1Char('.'));
    QString out = text.left(1) + QLatin1Char('.') + text.mid(1);
    if (text.size() < 4)
        out = out.leftJustified(5, QLatin1Char(' '));
    return out;
}

QString fromAnswer(const QString& answer)
{
    QString formatted = format(StripPunctuation(answer));
    const QString digits = StripPunctuation(formatted);
    if (digits.isEmpty() || formatted.size() != 5)
        return {};
    // "12" becomes "1.2" plus two blanks, five characters, so the length test above lets it pass.
    if (digits.size() != 4)
        return {};
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return formatted;
}

}
