#include "clients/Comum.h"

#include <QList>
#include <QStringView>

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Check digit of the taxpayer numbers: 11 - (sum mod 11), where 10 and 11 become 0.
int checkDigit(int sum)
{
    const int c = 11 - sum % 11;
    return c >= 10 ? 0 : c;
}

bool checkDigitsMatch(QStringView text, int position, int c1, int c2)
{
    const QChar expected[2] = { QChar(u'0' + c1), QChar(u'0' + c2) };
    return text.mid(position, 2) == QStringView(expected, 2);
}

} // namespace

bool CpfIsValid(const QString& cpf)
{
    if (cpf.size() < 11)
        return false;
    int d[9];
    for (int i = 0; i < 9; ++i) {
        if (!isAsciiDigit(cpf[i]))
            return false;
        d[i] = cpf[i].unicode() - u'0';
    }
    int s1 = 0;
    int s2 = 0;
    for (int i = 0; i < 9; ++i) {
        s1 += (10 - i) * d[i];
        s2 += (11 - i) * d[i];
    }
    const int c1 = checkDigit(s1);
    const int c2 = checkDigit(s2 + 2 * c1);
    return checkDigitsMatch(cpf, 9, c1, c2);
}

bool CnpjIsValid(const QString& cnpj)
{
    if (cnpj.size() < 14)
        return false;
    // Since the alphanumeric CNPJ every base character counts as its code minus 48,
    // which keeps digits at their value and puts A..Z at 17..42.
    int d[12];
    for (int i = 0; i < 12; ++i) {
        const QChar c = cnpj[i];
        if (!isAsciiDigit(c) && !(c >= u'A' && c <= u'Z'))
            return false;
        d[i] = c.unicode() - 48;
    }
    static constexpr int weights1[12] = { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    static constexpr int weights2[12] = { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3 };
    int s1 = 0;
    int s2 = 0;
    for (int i = 0; i < 12; ++i) {
        s1 += weights1[i] * d[i];
        s2 += weights2[i] * d[i];
    }
    const int c1 = checkDigit(s1);
    const int c2 = checkDigit(s2 + 2 * c1);
    return checkDigitsMatch(cnpj, 12, c1, c2);
}

bool HasNoLetter(const QString& text)
{
    // Walk code points, not UTF-16 units, so letters outside the basic plane count too.
    const auto points = text.toUcs4();
    for (uint point : points) {
        if (QChar::isLetter(char32_t(point)))
            return false;
    }
    return true;
}

QString StripPunctuation(const QString& text)
{
    static const QString removed = QStringLiteral(",;^~\u00B4`_\\.-/: ");
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!removed.contains(c))
            result.append(c);
    }
    return result;
}

QString DelimitedField(int index, const QString& delimiter, const QString& text)
{
    if (index < 1)
        return {};
    // Each delimiter becomes a CR LF pair: a lone CR or LF beside it then still counts as
    // a break of its own instead of merging with the delimiter into one break.
    QString lines = text;
    if (!delimiter.isEmpty())
        lines.replace(delimiter, QStringLiteral("\r\n"), Qt::CaseInsensitive);

    int line = 1;
    qsizetype start = 0;
    const qsizetype size = lines.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && lines[end] != u'\r' && lines[end] != u'\n')
            ++end;
        if (line == index)
            return lines.mid(start, end - start);
        if (end < size && lines[end] == u'\r' && end + 1 < size && lines[end + 1] == u'\n')
            ++end;
        start = end + 1;
        ++line;
    }
    return {};
}
