/*
 * Rewrites named parameters as the "?" marks a statement takes, and records in paramIndex which
 * value each mark stands for. One pass copies quoted text and comments untouched, so a colon
 * inside them is no parameter. "A = :Par1 AND B = :Par0 AND C = :Par1" gives three marks and the
 * indexes 1, 0, 1.
 */
#include "data/SqlText.h"

#include <QHash>

SqlText SqlText::parse(const QString& text)
{
    SqlText out;
    out.sql.reserve(text.size());
    QHash<QString, int> otherNames;
    const int n = int(text.size());
    int i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar
        = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted name: copied as it stands, doubled quotes included.
            int j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // A doubled quote belongs to the text: in 'D''OESTE' the scan steps over both
                    // and ends at the last one. An unclosed quote runs to the end.
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += text.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            int j = int(text.indexOf(QLatin1Char('\n'), i));
            if (j < 0)
                j = n;
            out.sql += text.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int j = int(text.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out.sql += text.mid(i, j - i);
            // A colon must touch a letter or underscore to count; ": NAME", the form used inside
            // PSQL, is copied as it is.
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            const QString name = text.mid(i + 1, j - i - 1);
            int index = -1;
            // ":par3" gives 3; ":Param" has no number after "Par" and is treated as a plain name.
            if (name.size() > 3 && name.startsWith(QLatin1String("Par"), Qt::CaseInsensitive)) {
                bool ok = false;
                index = name.mid(3).toInt(&ok);
                if (!ok)
                    index = -1;
            }
            if (index < 0) {
                // Other names are numbered from 0 as they first appear, whatever their case: :Cod,
                // :Loja, :COD give 0, 1, 0.
                auto it = otherNames.find(name.toUpper());
                if (it == otherNames.end())
                    it = otherNames.insert(name.toUpper(), int(otherNames.size()));
                index = *it;
            }
            out.paramIndex.push_back(index);
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}
