#include "clients/ValidadorIE.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace {

using Digits = std::vector<int>;
using Weights = std::vector<int>;
// A state's algorithm of its own, run once length and prefix are right: an error text,
// empty when the check digits hold.
using Check = QString (*)(const Digits& digits);

const QString kNotDigit = QStringLiteral("caractere não numérico");
const QString kWrongDigit = QStringLiteral("dígito verificador inválido");
const QString kWrongPrefix = QStringLiteral("prefixo inválido");

QString wrongLength(std::size_t size) { return QStringLiteral("tamanho inválido (%1 dígitos)").arg(size); }

bool toDigits(QStringView text, Digits& digits)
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

// How a weighted sum becomes a check digit.
enum class Reduce {
    Mod11, // 11 - r, 0 when r is 0 or 1
    Mod11Minus10, // 11 - r where 10 and 11 become 0 and 1 (Pernambuco's old form, Rondônia)
    LastDigitOfRemainder, // the rightmost digit of r: 10 becomes 0 (São Paulo)
    Mod9, // the remainder of the sum by 9 itself (Roraima)
};

int reduce(Reduce how, int sum)
{
    switch (how) {
    case Reduce::Mod11:
        return mod11(sum);
    case Reduce::Mod11Minus10: {
        const int c = 11 - sum % 11;
        return c > 9 ? c - 10 : c;
    }
    case Reduce::LastDigitOfRemainder:
        return sum % 11 % 10;
    case Reduce::Mod9:
        return sum % 9;
    }
    return -1;
}

int number(const Digits& d, int first, int count)
{
    int n = 0;
    for (int i = first - 1; i < first - 1 + count; ++i)
        n = n * 10 + d[i];
    return n;
}

int prefixOf(const Digits& d) { return d[0] * 10 + d[1]; }

// One way a state writes its registrations, told apart from the state's other forms by the
// number of digits (and a leading letter). Most states compute every check digit the same
// way: a weighted sum of the positions before it, reduced to one digit.
struct Form {
    int length;
    std::vector<int> prefixes {}; // allowed values of positions 1-2; empty: any
    // One list per check digit, weighting positions 1.. in order; the digit stands right
    // after its weights. A weight of 0 leaves a position out of the sum.
    std::vector<Weights> checkDigits {};
    Reduce reduce = Reduce::Mod11;
    Check own = nullptr; // instead of the weights, where the state's algorithm differs
    char16_t lead = 0; // a letter in front of the digits
    int shortest = 0; // also typed without leading zeros down to this many digits
};

const Weights kW9 { 9, 8, 7, 6, 5, 4, 3, 2 };

// The common nine-digit form: weights 9..2 on positions 1-8, modulo 11, digit at 9.
Form nineDigits(std::vector<int> prefixes = {}) { return { 9, std::move(prefixes), { kW9 } }; }

// Acre and Distrito Federal: 13 digits, two check digits modulo 11.
const std::vector<Weights> kThirteen { { 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 },
    { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 } };

QString checkAP(const Digits& d)
{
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

QString checkBA(const Digits& d)
{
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

QString checkGO(const Digits& d)
{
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

QString checkMG(const Digits& d)
{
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

// Tocantins' old form carries a type code at positions 3-4 that is left out of the sum.
QString checkTOOld(const Digits& d)
{
    const int type = d[2] * 10 + d[3];
    if (type != 1 && type != 2 && type != 3 && type != 99)
        return QStringLiteral("código de tipo inválido");
    if (mod11(weighted(d, 1, { 9, 8, 0, 0, 7, 6, 5, 4, 3, 2 })) != d[10])
        return kWrongDigit;
    return {};
}

struct StateRule {
    const char16_t* uf;
    std::vector<Form> forms;
};

const std::array<StateRule, 27> kRules { {
    { u"AC", { { .length = 13, .prefixes = { 1 }, .checkDigits = kThirteen } } },
    { u"AL", { nineDigits({ 24 }) } },
    { u"AM", { nineDigits() } },
    { u"AP", { { .length = 9, .prefixes = { 3 }, .own = checkAP } } },
    { u"BA", { { .length = 8, .own = checkBA }, { .length = 9, .own = checkBA } } },
    { u"CE", { nineDigits() } },
    { u"DF", { { .length = 13, .checkDigits = kThirteen } } },
    { u"ES", { nineDigits() } },
    { u"GO",
        { { .length = 9,
            .prefixes = { 10, 11, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29 },
            .own = checkGO } } },
    { u"MA", { nineDigits({ 12 }) } },
    { u"MG", { { .length = 13, .own = checkMG } } },
    { u"MS", { nineDigits({ 28 }) } },
    // Numbers are often written without their leading zeros; padding keeps the check digit.
    { u"MT", { { .length = 11, .checkDigits = { { 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 } }, .shortest = 9 } } },
    { u"PA", { nineDigits({ 15, 75, 76, 77, 78, 79 }) } },
    { u"PB", { nineDigits() } },
    { u"PE",
        { { .length = 9, .checkDigits = { { 8, 7, 6, 5, 4, 3, 2 }, kW9 } },
            { .length = 14,
                .checkDigits = { { 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2 } },
                .reduce = Reduce::Mod11Minus10 } } },
    { u"PI", { nineDigits() } },
    { u"PR",
        { { .length = 10, .checkDigits = { { 3, 2, 7, 6, 5, 4, 3, 2 }, { 4, 3, 2, 7, 6, 5, 4, 3, 2 } } } } },
    { u"RJ", { { .length = 8, .checkDigits = { { 2, 7, 6, 5, 4, 3, 2 } } } } },
    { u"RN",
        { nineDigits({ 20 }),
            { .length = 10, .prefixes = { 20 }, .checkDigits = { { 10, 9, 8, 7, 6, 5, 4, 3, 2 } } } } },
    // The form before August 2000: municipality (3), company (5), digit over the company only.
    { u"RO",
        { { .length = 14,
              .checkDigits = { { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 } },
              .reduce = Reduce::Mod11Minus10 },
            { .length = 9,
                .checkDigits = { { 0, 0, 0, 6, 5, 4, 3, 2 } },
                .reduce = Reduce::Mod11Minus10 } } },
    { u"RR",
        { { .length = 9,
            .prefixes = { 24 },
            .checkDigits = { { 1, 2, 3, 4, 5, 6, 7, 8 } },
            .reduce = Reduce::Mod9 } } },
    { u"RS", { { .length = 10, .checkDigits = { { 2, 9, 8, 7, 6, 5, 4, 3, 2 } } } } },
    { u"SC", { nineDigits() } },
    { u"SE", { nineDigits() } },
    // Industry and commerce, then the rural producer: P + 12 digits, one check digit after
    // the first 8; the last 3 are not checked.
    { u"SP",
        { { .length = 12,
              .checkDigits = { { 1, 3, 4, 5, 6, 7, 8, 10 }, { 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2 } },
              .reduce = Reduce::LastDigitOfRemainder },
            { .length = 12,
                .checkDigits = { { 1, 3, 4, 5, 6, 7, 8, 10 } },
                .reduce = Reduce::LastDigitOfRemainder,
                .lead = u'P' } } },
    { u"TO", { nineDigits(), { .length = 11, .own = checkTOOld } } },
} };

bool fits(const Form& form, char16_t lead, std::size_t size)
{
    const auto length = std::size_t(form.length);
    return form.lead == lead
        && (size == length || (form.shortest > 0 && size >= std::size_t(form.shortest) && size < length));
}

// The state's form for the normalised registration, which must be digits after the form's
// letter: length, then prefix, then the check digits.
QString check(const std::vector<Form>& forms, QStringView text)
{
    char16_t lead = 0;
    if (!text.isEmpty() && std::any_of(forms.begin(), forms.end(), [&](const Form& f) {
            return f.lead && f.lead == text.front();
        })) {
        lead = text.front().unicode();
        text = text.mid(1);
    }
    Digits d;
    if (!toDigits(text, d))
        return kNotDigit;
    const auto form
        = std::find_if(forms.begin(), forms.end(), [&](const Form& f) { return fits(f, lead, d.size()); });
    if (form == forms.end())
        return wrongLength(d.size());
    // Leading zeros left out do not change the check digits.
    d.insert(d.begin(), form->length - d.size(), 0);
    if (!form->prefixes.empty()
        && std::find(form->prefixes.begin(), form->prefixes.end(), prefixOf(d)) == form->prefixes.end())
        return kWrongPrefix;
    if (form->own)
        return form->own(d);
    for (const Weights& weights : form->checkDigits) {
        int sum = 0;
        for (std::size_t i = 0; i < weights.size(); ++i)
            sum += d[i] * weights[i];
        if (reduce(form->reduce, sum) != d[weights.size()])
            return kWrongDigit;
    }
    return {};
}

const StateRule* ruleFor(const QString& uf)
{
    for (const StateRule& entry : kRules) {
        if (uf.compare(QStringView(entry.uf), Qt::CaseInsensitive) == 0)
            return &entry;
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
    const StateRule* rule = ruleFor(uf);
    if (!rule)
        return { false, false, QStringLiteral("UF desconhecida: ") + uf };
    QString normalised = ie.toUpper();
    normalised.remove(u'.');
    normalised.remove(u'/');
    normalised.remove(u'-');
    const QString error = check(rule->forms, normalised);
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
