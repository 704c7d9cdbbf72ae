#include "clients/MaskedText.h"

namespace MaskedText {

bool holdsDigit(const QString& maskedText)
{
    // Separators are fixed and the masks take no blanks, so anything else was typed.
    for (const QChar c : maskedText)
        if (c != u' ' && c != u'.' && c != u'-' && c != u'/' && c != u'_')
            return true;
    return false;
}

}
