/*
 * Builds the refusal from the characters the code page check reports; an empty report gives an
 * empty result.
 */
#include "station/StorableText.h"

#include "data/Codepage.h"

#include <QStringList>

namespace StorableText {

QString refusal(const QString& caption, const QString& text)
{
    const QString missing = Codepage::notInWin1254(text);
    if (missing.isEmpty())
        return {};
    QStringList shown;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        // A surrogate pair is one character in two units: at i = 0, n is 2, both are taken, and
        // the loop continues at 2.
        const qsizetype n = missing[i].isHighSurrogate() ? 2 : 1;
        shown << missing.mid(i, n);
        i += n - 1;
    }
    return QStringLiteral("O campo \"%1\" tem caracteres que o banco de dados não guarda: %2\r\r"
                          "Apague-os ou troque-os por outros.")
        .arg(caption, shown.join(QLatin1Char(' ')));
}

}
