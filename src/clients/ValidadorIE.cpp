#include "clients/ValidadorIE.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace {

using Digits = std::vector<int>;
// Each state's rule answers an error text, empty when the registration is valid.
using Rule = QString (*)(const QString& normalised);

const QString kNotDigit = QStringLiteral("caractere não numérico");
const QString kWrongDigit = QStringLiteral("dígito verificador inválido");
const QString kWrongPrefix = QStringLiteral("prefixo inválido");

QString wrongLength(std::size_t size) { return QStringLiteral("tamanho inválido (%1 dígitos)").arg(size); }

bool toDigits(const QString& text, Digits& digits)
{
    digits.clear();
    digits.reserve(text.size());
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        digits.push_back(c.unicode() - u'0');
    }
    return true;
}

// Weighted sum over consecutive positions starting at 1-based position first.
int weighted(const Digits& d, int first, std::initializer_list<int> weights)
{
    int sum = 0;
    int position = first - 1;
    for (int w : weights)
        sum += d[position++] * w;
    return sum;
}

int mod11(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

int mod10(int sum)
{
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

// 11 - r where 10 and 11 become 0 and 1 (Pernambuco's old form, Rondônia).
int mod11Minus10(int sum)
{
    const int c = 11 - sum % 11;
    return c > 9 ? c - 10 : c;
}

int number(const Digits& d, int first, int count)
{
    int n = 0;
    for (int i = first - 1; i < first - 1 + count; ++i)
        n = n * 10 + d[i];
    return n;
}

bool startsWith(const Digits& d, int prefix) { return d[0] * 10 + d[1] == prefix; }

// The common nine-digit form: weights 9..2 on positions 1-8, modulo 11, digit at 9.
QString nineDigitsW9(const QString& n, int prefix = -1)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 9)
        return wrongLength(d.size());
    if (prefix >= 0 && !startsWith(d, prefix))
        return kWrongPrefix;
    if (mod11(weighted(d, 1, { 9, 8, 7, 6, 5, 4, 3, 2 })) != d[8])
        return kWrongDigit;
    return {};
}

// Acre and Distrito Federal: 13 digits, two check digits modulo 11.
QString thirteenDigits(const Digits& d)
{
    if (mod11(weighted(d, 1, { 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[11])
        return kWrongDigit;
    if (mod11(weighted(d, 1, { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[12])
        return kWrongDigit;
    return {};
}

QString ruleAC(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 13)
        return wrongLength(d.size());
    if (!startsWith(d, 1))
        return kWrongPrefix;
    return thirteenDigits(d);
}

QString ruleAL(const QString& n) { return nineDigitsW9(n, 24); }

QString ruleAP(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 9)
        return wrongLength(d.size());
    if (!startsWith(d, 3))
        return kWrongPrefix;
    const int body = number(d, 1, 8);
    int p = 0;
    int dd = 0;
    if (body >= 3000001 && body <= 3017000) {
        p = 5;
    } else if (body >= 3017001 && body <= 3019022) {
        p = 9;
        dd = 1;
    } else if (body < 3019023) {
        // 03000000 lies below every published range.
        return QStringLiteral("fora das faixas de numeração");
    }
    int c = 11 - (p + weighted(d, 1, { 9, 8, 7, 6, 5, 4, 3, 2 })) % 11;
    if (c == 10)
        c = 0;
    else if (c == 11)
        c = dd;
    return c == d[8] ? QString() : kWrongDigit;
}

QString ruleAM(const QString& n) { return nineDigitsW9(n); }

QString ruleBA(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 8 && d.size() != 9)
        return wrongLength(d.size());
    const int chooser = d.size() == 8 ? d[0] : d[1];
    const bool useMod11 = chooser == 6 || chooser == 7 || chooser == 9;
    const auto digitOf = [useMod11](int sum) { return useMod11 ? mod11(sum) : mod10(sum); };
    // Bahia computes the last check digit first and the one before it over the body plus it.
    if (d.size() == 8) {
        const int last = digitOf(weighted(d, 1, { 7, 6, 5, 4, 3, 2 }));
        Digits withLast(d.begin(), d.begin() + 6);
        withLast.push_back(last);
        const int first = digitOf(weighted(withLast, 1, { 8, 7, 6, 5, 4, 3, 2 }));
        return first == d[6] && last == d[7] ? QString() : kWrongDigit;
    }
    const int last = digitOf(weighted(d, 1, { 8, 7, 6, 5, 4, 3, 2 }));
    Digits withLast(d.begin(), d.begin() + 7);
    withLast.push_back(last);
    const int first = digitOf(weighted(withLast, 1, { 9, 8, 7, 6, 5, 4, 3, 2 }));
    return first == d[7] && last == d[8] ? QString() : kWrongDigit;
}

QString ruleCE(const QString& n) { return nineDigitsW9(n); }

QString ruleDF(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 13)
        return wrongLength(d.size());
    return thirteenDigits(d);
}

QString ruleES(const QString& n) { return nineDigitsW9(n); }

QString ruleGO(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 9)
        return wrongLength(d.size());
    const int prefix = d[0] * 10 + d[1];
    if (prefix != 10 && prefix != 11 && prefix != 15 && (prefix < 20 || prefix > 29))
        return kWrongPrefix;
    const int body = number(d, 1, 8);
    // Old rule texts accept both digits for this one number.
    if (body == 11094402)
        return d[8] == 0 || d[8] == 1 ? QString() : kWrongDigit;
    const int r = weighted(d, 1, { 9, 8, 7, 6, 5, 4, 3, 2 }) % 11;
    int c = 0;
    if (r >= 2)
        c = 11 - r;
    else if (r == 1 && body >= 10103105 && body <= 10119997)
        c = 1;
    return c == d[8] ? QString() : kWrongDigit;
}

QString ruleMA(const QString& n) { return nineDigitsW9(n, 12); }

QString ruleMT(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    // Numbers are often written without their leading zeros; padding keeps the check digit.
    if (d.size() < 9 || d.size() > 11)
        return wrongLength(d.size());
    d.insert(d.begin(), 11 - d.size(), 0);
    if (mod11(weighted(d, 1, { 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[10])
        return kWrongDigit;
    return {};
}

QString ruleMS(const QString& n) { return nineDigitsW9(n, 28); }

QString ruleMG(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 13)
        return wrongLength(d.size());
    // First digit: a 0 goes in after the municipality code, then weights 1 2 1 2 ... and the
    // digits of the products are added up.
    Digits padded(d.begin(), d.begin() + 3);
    padded.push_back(0);
    padded.insert(padded.end(), d.begin() + 3, d.begin() + 11);
    int sum = 0;
    for (size_t i = 0; i < padded.size(); ++i) {
        const int product = padded[i] * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    if ((10 - sum % 10) % 10 != d[11])
        return kWrongDigit;
    if (mod11(weighted(d, 1, { 3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[12])
        return kWrongDigit;
    return {};
}

QString rulePA(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 9)
        return wrongLength(d.size());
    const int prefix = d[0] * 10 + d[1];
    if (prefix != 15 && (prefix < 75 || prefix > 79))
        return kWrongPrefix;
    return nineDigitsW9(n);
}

QString rulePB(const QString& n) { return nineDigitsW9(n); }

QString rulePR(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 10)
        return wrongLength(d.size());
    if (mod11(weighted(d, 1, { 3, 2, 7, 6, 5, 4, 3, 2 })) != d[8])
        return kWrongDigit;
    if (mod11(weighted(d, 1, { 4, 3, 2, 7, 6, 5, 4, 3, 2 })) != d[9])
        return kWrongDigit;
    return {};
}

QString rulePE(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() == 9) {
        if (mod11(weighted(d, 1, { 8, 7, 6, 5, 4, 3, 2 })) != d[7])
            return kWrongDigit;
        if (mod11(weighted(d, 1, { 9, 8, 7, 6, 5, 4, 3, 2 })) != d[8])
            return kWrongDigit;
        return {};
    }
    if (d.size() == 14) {
        if (mod11Minus10(weighted(d, 1, { 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[13])
            return kWrongDigit;
        return {};
    }
    return wrongLength(d.size());
}

QString rulePI(const QString& n) { return nineDigitsW9(n); }

QString ruleRN(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 9 && d.size() != 10)
        return wrongLength(d.size());
    if (!startsWith(d, 20))
        return kWrongPrefix;
    if (d.size() == 9)
        return nineDigitsW9(n);
    if (mod11(weighted(d, 1, { 10, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[9])
        return kWrongDigit;
    return {};
}

QString ruleRS(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 10)
        return wrongLength(d.size());
    if (mod11(weighted(d, 1, { 2, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[9])
        return kWrongDigit;
    return {};
}

QString ruleRJ(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 8)
        return wrongLength(d.size());
    if (mod11(weighted(d, 1, { 2, 7, 6, 5, 4, 3, 2 })) != d[7])
        return kWrongDigit;
    return {};
}

QString ruleRO(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() == 14) {
        if (mod11Minus10(weighted(d, 1, { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[13])
            return kWrongDigit;
        return {};
    }
    // The form before August 2000: municipality (3), company (5), digit over the company only.
    if (d.size() == 9) {
        if (mod11Minus10(weighted(d, 4, { 6, 5, 4, 3, 2 })) != d[8])
            return kWrongDigit;
        return {};
    }
    return wrongLength(d.size());
}

QString ruleRR(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 9)
        return wrongLength(d.size());
    if (!startsWith(d, 24))
        return kWrongPrefix;
    if (weighted(d, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }) % 9 != d[8])
        return kWrongDigit;
    return {};
}

QString ruleSC(const QString& n) { return nineDigitsW9(n); }

QString ruleSP(const QString& n)
{
    // Rightmost digit of the remainder: 10 becomes 0.
    const auto digitOf = [](int sum) { return sum % 11 % 10; };
    Digits d;
    if (n.startsWith(u'P')) {
        // Rural producer: P + 12 digits, one check digit after the first 8; the last 3 are
        // not checked.
        if (!toDigits(n.mid(1), d))
            return kNotDigit;
        if (d.size() != 12)
            return wrongLength(d.size());
        if (digitOf(weighted(d, 1, { 1, 3, 4, 5, 6, 7, 8, 10 })) != d[8])
            return kWrongDigit;
        return {};
    }
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() != 12)
        return wrongLength(d.size());
    if (digitOf(weighted(d, 1, { 1, 3, 4, 5, 6, 7, 8, 10 })) != d[8])
        return kWrongDigit;
    if (digitOf(weighted(d, 1, { 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2 })) != d[11])
        return kWrongDigit;
    return {};
}

QString ruleSE(const QString& n) { return nineDigitsW9(n); }

QString ruleTO(const QString& n)
{
    Digits d;
    if (!toDigits(n, d))
        return kNotDigit;
    if (d.size() == 9)
        return nineDigitsW9(n);
    if (d.size() != 11)
        return wrongLength(d.size());
    // The old form carries a type code at positions 3-4 that is left out of the sum.
    const int type = d[2] * 10 + d[3];
    if (type != 1 && type != 2 && type != 3 && type != 99)
        return QStringLiteral("código de tipo inválido");
    const int sum = d[0] * 9 + d[1] * 8 + weighted(d, 5, { 7, 6, 5, 4, 3, 2 });
    if (mod11(sum) != d[10])
        return kWrongDigit;
    return {};
}

struct StateRule {
    const char16_t* uf;
    Rule rule;
};

constexpr std::array<StateRule, 27> kRules { {
    { u"AC", ruleAC },
    { u"AL", ruleAL },
    { u"AM", ruleAM },
    { u"AP", ruleAP },
    { u"BA", ruleBA },
    { u"CE", ruleCE },
    { u"DF", ruleDF },
    { u"ES", ruleES },
    { u"GO", ruleGO },
    { u"MA", ruleMA },
    { u"MG", ruleMG },
    { u"MS", ruleMS },
    { u"MT", ruleMT },
    { u"PA", rulePA },
    { u"PB", rulePB },
    { u"PE", rulePE },
    { u"PI", rulePI },
    { u"PR", rulePR },
    { u"RJ", ruleRJ },
    { u"RN", ruleRN },
    { u"RO", ruleRO },
    { u"RR", ruleRR },
    { u"RS", ruleRS },
    { u"SC", ruleSC },
    { u"SE", ruleSE },
    { u"SP", ruleSP },
    { u"TO", ruleTO },
} };

Rule ruleFor(const QString& uf)
{
    for (const StateRule& entry : kRules) {
        if (uf.compare(QStringView(entry.uf), Qt::CaseInsensitive) == 0)
            return entry.rule;
    }
    return nullptr;
}

} // namespace

bool ValidadorIE::isSkipped(const QString& uf, const QString& ie)
{
    return ie.isEmpty() || ie == u"ISENTO" || ie == u"ISENTA" || uf.isEmpty();
}

IeResult ValidadorIE::validate(const QString& uf, const QString& ie) const
{
    if (isSkipped(uf, ie))
        return { true, true, {} };
    const Rule rule = ruleFor(uf);
    if (!rule)
        return { false, false, QStringLiteral("UF desconhecida: ") + uf };
    QString normalised = ie.toUpper();
    normalised.remove(u'.');
    normalised.remove(u'/');
    normalised.remove(u'-');
    const QString error = rule(normalised);
    if (!error.isEmpty())
        return { false, false, error + QStringLiteral(" para ") + uf.toUpper() };
    return { true, false, {} };
}

QString ValidadorIE::errorText(const QString& uf, const QString& ie) const { return validate(uf, ie).reason; }

QStringList ValidadorIE::states()
{
    QStringList codes;
    for (const StateRule& entry : kRules)
        codes.append(QString::fromUtf16(entry.uf));
    return codes;
}
