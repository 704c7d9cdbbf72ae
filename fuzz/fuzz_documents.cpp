// libFuzzer target over the document routines of Comum and the state registration check.
// Besides crashes and sanitizer reports it stops on broken properties that every caller
// relies on (see check()).
//
// Input: byte 0 picks the UF (0-26 a state, 27 none, above that a state in lower case; bit 7
// reads the text as UTF-16 instead of UTF-8), byte 1 the piece index for DelimitedField,
// byte 2 how many leading characters of the text form the delimiter; the rest is the text.

#include "clients/Comum.h"
#include "clients/ValidadorIE.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* property, const QString& text)
{
    if (condition)
        return;
    std::fprintf(stderr, "property broken: %s\ntext: %s\n", property, text.toUtf8().toHex().constData());
    std::abort();
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool allOf(const QString& text, qsizetype from, qsizetype to, bool (*test)(QChar))
{
    for (qsizetype i = from; i < to; ++i) {
        if (!test(text[i]))
            return false;
    }
    return true;
}

QString decode(const uint8_t* data, size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
    return text;
}

void fuzzComum(const QString& text, int index, const QString& delimiter)
{
    static const QString removed = QStringLiteral(",;^~\u00B4`_\\.-/: ");

    const QString stripped = StripPunctuation(text);
    for (QChar c : stripped)
        check(!removed.contains(c), "StripPunctuation leaves none of its characters", text);
    check(StripPunctuation(stripped) == stripped, "StripPunctuation is idempotent", text);
    // Removing punctuation never removes a letter.
    check(HasNoLetter(text) || !HasNoLetter(stripped), "StripPunctuation keeps letters", text);

    const bool cpf = CpfIsValid(text);
    check(cpf == CpfIsValid(text.left(11)), "CpfIsValid looks at 11 characters only", text);
    if (cpf)
        check(allOf(text, 0, 11, isAsciiDigit), "a valid CPF is 11 digits", text);

    const bool cnpj = CnpjIsValid(text);
    check(cnpj == CnpjIsValid(text.left(14)), "CnpjIsValid looks at 14 characters only", text);
    if (cnpj) {
        check(allOf(text, 0, 12, [](QChar c) { return isAsciiDigit(c) || (c >= u'A' && c <= u'Z'); }),
            "a valid CNPJ base is digits and capitals", text);
        check(allOf(text, 12, 14, isAsciiDigit), "CNPJ check digits are digits", text);
    }

    const QString piece = DelimitedField(index, delimiter, text);
    check(!piece.contains(u'\r') && !piece.contains(u'\n'), "a piece holds no line break", text);
    if (!delimiter.isEmpty())
        check(!piece.contains(delimiter, Qt::CaseInsensitive), "a piece holds no delimiter", text);
    if (index < 1)
        check(piece.isEmpty(), "no piece before the first", text);
    if (index == 1 && !text.contains(u'\r') && !text.contains(u'\n')
        && (delimiter.isEmpty() || !text.contains(delimiter, Qt::CaseInsensitive)))
        check(piece == text, "without breaks the first piece is the text", text);
}

void fuzzIe(const QString& uf, const QString& ie)
{
    const ValidadorIE validator;
    const IeResult result = validator.validate(uf, ie);
    check(result.valid || !result.reason.isEmpty(), "an invalid answer has a reason", ie);
    check(!result.valid || result.reason.isEmpty(), "a valid answer has no reason", ie);
    check(validator.errorText(uf, ie) == result.reason, "errorText is the reason", ie);
    check(result.skipped == ValidadorIE::isSkipped(uf, ie), "skipped as isSkipped says", ie);
    if (result.skipped)
        return;

    // Points, slashes and dashes anywhere never change the answer.
    for (const char16_t separator : { u'.', u'/', u'-' }) {
        QString punctuated = ie;
        punctuated.insert(ie.size() / 2, separator);
        check(validator.validate(uf, punctuated).valid == result.valid, "separators are ignored", ie);
    }
    if (result.valid) {
        QString bare = ie.toUpper();
        bare.remove(u'.');
        bare.remove(u'/');
        bare.remove(u'-');
        const qsizetype first = bare.startsWith(u'P') ? 1 : 0;
        check(bare.size() >= 8 && bare.size() <= 14, "a valid registration has 8 to 14 digits", ie);
        check(allOf(bare, first, bare.size(), isAsciiDigit), "a valid registration is digits", ie);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const QStringList states = ValidadorIE::states();
    const uint8_t pick = data[0] & 0x7F;
    QString uf;
    if (pick < 27)
        uf = states[pick];
    else if (pick > 27)
        uf = states[pick % 27].toLower();
    const int index = int(int8_t(data[1]));
    const QString text = decode(data + 3, size - 3, data[0] & 0x80);
    const QString delimiter = text.left(data[2] % 4);

    fuzzComum(text, index, delimiter);
    fuzzIe(uf, text);
    return 0;
}
