/*
 * Builds random numbers with correct check digits for each Brazilian state's rule, as input for
 * tests. A builder draws the body digits, weighs them with sumWeights, reduces the sum to a digit,
 * appends it and turns the digits into text; where there are two check digits, the second sum
 * covers the first, so the order counts. forms() lists the builders by state. All draws come from
 * one engine, so the numbers depend on the seed and on the order of the calls.
 */
#include "IeGenerator.h"

namespace {

using V = std::vector<int>;

// The weights set how many digits are read, starting at from; digits must hold at least from +
// weights.size() entries, which is not checked.
int sumWeights(const V& digits, const V& weights, size_t from = 0)
{
    int s = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        s += digits[from + i] * weights[i];
    return s;
}

// "11 - r, with 10 and 11 becoming 0"
int m11(int s)
{
    int d = 11 - s % 11;
    return d >= 10 ? 0 : d;
}

// The outer % 10 turns 10 into 0 when the sum is a multiple of ten: 77 gives 3, 80 gives 0.
int m10(int s) { return (10 - s % 10) % 10; }

// Takes a by value, so the caller's digits stay as they were; buildBA relies on this to use its
// body twice.
V concat(V a, const V& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QString text(const V& digits)
{
    // Each entry must be 0 to 9, since it is added to the character '0'.
    QString t;
    for (int d : digits)
        t.append(QChar(u'0' + d));
    return t;
}

const V w9 { 9, 8, 7, 6, 5, 4, 3, 2 };

// Two prefix digits and six random ones match the eight weights. Prefix 24 with six zeros gives 2
// * 9 + 4 * 8 = 50; 50 % 11 is 6, so the digit is 5 and the number 240000005.
QString w9With(IeGenerator& g, int prefix, const V& allowed)
{
    V d = concat(g.prefixDigits(prefix, allowed), g.randomDigits(6));
    d.push_back(m11(sumWeights(d, w9)));
    return text(d);
}

QString plainW9(IeGenerator& g, int) { return w9With(g, -1, {}); }

QString thirteen(IeGenerator& g, int prefix, const V& allowed)
{
    // Eleven body digits for the first list of weights; the second list has twelve because it also
    // weighs the first check digit.
    V d = concat(g.prefixDigits(prefix, allowed), g.randomDigits(9));
    d.push_back(m11(sumWeights(d, { 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })));
    d.push_back(m11(sumWeights(d, { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildAP(IeGenerator& g, int prefix)
{
    V d;
    long n = 0;
    do {
        d = concat(g.prefixDigits(prefix, { 3 }), g.randomDigits(6));
        // Bodies in the two low ranges are rare at random; aim there a third of the time each.
        if (prefix < 0) {
            // The third outcome, 2, keeps the general body drawn above. A caller's own prefix is
            // left alone.
            const int pick = g.between(0, 2);
            if (pick == 0)
                d = concat({ 0, 3, 0, 0 }, g.randomDigits(4)); // 0300xxxx: the p=5 range
            else if (pick == 1)
                d = concat({ 0, 3, 0, 1, 7 }, g.randomDigits(3)); // 03017xxx: the p=9 range but one
        }
        n = 0;
        for (int x : d)
            n = n * 10 + x;
    } while (n == 3000000);
    int p = 0, dd = 0;
    // p is added to the weighted sum, and dd is the digit used when the result is 11. Body
    // 03017010 lies in the second range: 68 + 9 = 77, 77 % 11 is 0, the result is 11 and the digit
    // becomes dd, here 1. Outside both ranges p and dd are 0.
    if (n >= 3000001 && n <= 3017000)
        p = 5;
    else if (n >= 3017001 && n <= 3019022)
        p = 9, dd = 1;
    int c = 11 - (p + sumWeights(d, w9)) % 11;
    c = c == 10 ? 0 : c == 11 ? dd : c;
    d.push_back(c);
    return text(d);
}

QString buildBA(IeGenerator& g, int length)
{
    V body = g.randomDigits(length - 2);
    // One body digit picks the modulus: the first in the 8-digit form, the second in the 9-digit
    // form. 6, 7 and 9 mean modulo 11, the rest modulo 10.
    const int chooser = length == 8 ? body[0] : body[1];
    const bool eleven = chooser == 6 || chooser == 7 || chooser == 9;
    auto digitOf = [eleven](int s) { return eleven ? m11(s) : m10(s); };
    V wLast, wFirst;
    for (int w = length - 1; w >= 2; --w)
        wLast.push_back(w);
    for (int w = length; w >= 2; --w)
        wFirst.push_back(w);
    // The last digit is computed before the one that stands in front of it, which weighs it too.
    // For body 123456 the sum is 77, so last is 3; the next sum is 98 + 3 * 2 = 104, so first is
    // 6, and the number is 12345663.
    const int last = digitOf(sumWeights(body, wLast));
    const int first = digitOf(sumWeights(concat(body, { last }), wFirst));
    return text(concat(body, { first, last }));
}

QString buildGO(IeGenerator& g, int prefix)
{
    static const V allowed { 10, 11, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29 };
    for (;;) {
        V d;
        // About one body in four is aimed at the range where the rule for remainder 1 differs;
        // random bodies would seldom land there. A given prefix turns this off.
        if (prefix < 0 && g.between(0, 3) == 0) {
            // Aim at the old exception range 10103105-10119997 now and then.
            const int n = g.between(10103105, 10119997);
            for (int div = 10000000; div > 0; div /= 10)
                d.push_back(n / div % 10);
        } else {
            d = concat(g.prefixDigits(prefix, allowed), g.randomDigits(6));
        }
        long n = 0;
        for (int x : d)
            n = n * 10 + x;
        if (n == 11094402)
            continue; // both digits accepted there: not a useful case for the loops
        const int r = sumWeights(d, w9) % 11;
        // Body 10103105 sums to 45, remainder 1, and lies in the range, so its digit is 1; outside
        // the range remainder 1 gives 0.
        int c = r == 0 ? 0 : r == 1 ? ((n >= 10103105 && n <= 10119997) ? 1 : 0) : 11 - r;
        d.push_back(c);
        return text(d);
    }
}

QString buildMT(IeGenerator& g, int)
{
    V d = g.randomDigits(10);
    d.push_back(m11(sumWeights(d, { 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildMTShort(IeGenerator& g, int)
{
    // Leading zeros left out when typed.
    V d = concat({ 0, 0 }, g.randomDigits(8));
    // The first digit kept must not be 0, or the typed number would have fewer than nine digits.
    // The two zeros in front add nothing to the sum; they just keep the digits lined up with the
    // weights.
    d[2] = g.between(1, 9);
    d.push_back(m11(sumWeights(d, { 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(V(d.begin() + 2, d.end()));
}

QString buildMG(IeGenerator& g, int)
{
    V d = g.randomDigits(11);
    // The first check digit is computed with an extra 0 after the third digit, which shifts the
    // alternating weights 1 and 2 for the rest. The second uses the number without that 0.
    V withZero { d[0], d[1], d[2], 0 };
    withZero.insert(withZero.end(), d.begin() + 3, d.end());
    int s = 0;
    for (size_t i = 0; i < withZero.size(); ++i) {
        int product = withZero[i] * (i % 2 ? 2 : 1);
        // 7 * 2 = 14 counts as 1 + 4 = 5, the same as 14 - 9.
        s += product >= 10 ? product - 9 : product; // digit sum of a product up to 18
    }
    d.push_back((10 - s % 10) % 10);
    d.push_back(m11(sumWeights(d, { 3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildPR(IeGenerator& g, int)
{
    V d = g.randomDigits(8);
    d.push_back(m11(sumWeights(d, { 3, 2, 7, 6, 5, 4, 3, 2 })));
    d.push_back(m11(sumWeights(d, { 4, 3, 2, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildPE9(IeGenerator& g, int)
{
    V d = g.randomDigits(7);
    d.push_back(m11(sumWeights(d, { 8, 7, 6, 5, 4, 3, 2 })));
    d.push_back(m11(sumWeights(d, w9)));
    return text(d);
}

// Differs from m11 in one case: a result of 11 becomes 1 and not 0, while 10 becomes 0 in both.
int minus10(int s)
{
    int d = 11 - s % 11;
    return d > 9 ? d - 10 : d;
}

QString buildPE14(IeGenerator& g, int)
{
    V d = g.randomDigits(13);
    d.push_back(minus10(sumWeights(d, { 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildRN10(IeGenerator& g, int prefix)
{
    V d = concat(g.prefixDigits(prefix, { 20 }), g.randomDigits(7));
    d.push_back(m11(sumWeights(d, { 10, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildRS(IeGenerator& g, int)
{
    V d = g.randomDigits(9);
    d.push_back(m11(sumWeights(d, { 2, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildRJ(IeGenerator& g, int)
{
    V d = g.randomDigits(7);
    d.push_back(m11(sumWeights(d, { 2, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildRO14(IeGenerator& g, int)
{
    V d = g.randomDigits(13);
    d.push_back(minus10(sumWeights(d, { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildRO9(IeGenerator& g, int)
{
    V d = g.randomDigits(8);
    // Starts at index 3, so the first three digits have no influence on the check digit.
    d.push_back(minus10(sumWeights(d, { 6, 5, 4, 3, 2 }, 3)));
    return text(d);
}

QString buildRR(IeGenerator& g, int prefix)
{
    V d = concat(g.prefixDigits(prefix, { 24 }), g.randomDigits(6));
    // The remainder of 9 is itself the digit, so it runs from 0 to 8. Body 24000000 gives 2 + 8 =
    // 10 and the digit 1.
    d.push_back(sumWeights(d, { 1, 2, 3, 4, 5, 6, 7, 8 }) % 9);
    return text(d);
}

// A remainder of 10 becomes 0; the others stay as they are.
int spDigit(int s) { return s % 11 % 10; }

QString buildSP(IeGenerator& g, int)
{
    V d = g.randomDigits(8);
    d.push_back(spDigit(sumWeights(d, { 1, 3, 4, 5, 6, 7, 8, 10 })));
    // The first check digit stands inside the number, at index 8. Two more random digits follow
    // it, and the second check digit weighs all eleven.
    d = concat(d, g.randomDigits(2));
    d.push_back(spDigit(sumWeights(d, { 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2 })));
    return text(d);
}

QString buildSPRural(IeGenerator& g, int)
{
    V d = concat({ 0 }, g.randomDigits(7));
    d.push_back(spDigit(sumWeights(d, { 1, 3, 4, 5, 6, 7, 8, 10 })));
    // The last three digits are covered by no check digit. The leading P moves the check digit
    // from index 8 to 9, the position forms() gives.
    return QStringLiteral("P") + text(concat(d, g.randomDigits(3)));
}

QString buildTO11(IeGenerator& g, int typeCode)
{
    static const V codes { 1, 2, 3, 99 };
    const int code = typeCode >= 0 ? typeCode : codes[g.between(0, 3)];
    V d = concat(g.randomDigits(2), { code / 10, code % 10 });
    d = concat(d, g.randomDigits(6));
    // The type code at indexes 2 and 3 is left out of the sum. For 29 01 022783 the digits
    // 29022783 give 170; 170 % 11 is 5, so the check digit is 6. Changing the code alone leaves it
    // at 6.
    V forSum { d[0], d[1] };
    forSum.insert(forSum.end(), d.begin() + 4, d.end());
    d.push_back(m11(sumWeights(forSum, w9)));
    return text(d);
}

} // namespace

IeGenerator::IeGenerator(unsigned seed)
    : m_engine(seed)
{
}

int IeGenerator::digit() { return between(0, 9); }

// Both ends are included, so callers pass size - 1 for an index.
int IeGenerator::between(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

std::vector<int> IeGenerator::randomDigits(int count)
{
    std::vector<int> d;
    d.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        d.push_back(digit());
    return d;
}

std::vector<int> IeGenerator::prefixDigits(int prefix, const std::vector<int>& allowed)
{
    // A negative prefix means a free choice: from the allowed list, or 00 to 99 when that is
    // empty. A given prefix is used without a look at the list, which lets a caller ask for one
    // that is not allowed. It must be below 100 to split into two digits.
    if (prefix < 0)
        prefix = allowed.empty() ? between(0, 99) : allowed[between(0, int(allowed.size()) - 1)];
    return { prefix / 10, prefix % 10 };
}

// Each row gives the state, a label, the allowed prefixes, the check digits' positions in the
// finished text counted from 0, and the builder. A state with several forms has several rows. The
// table is built on the first call and shared after that; positions must be kept in step with the
// builders.
const std::vector<IeGenerator::Form>& IeGenerator::forms()
{
    static const std::vector<Form> all {
        { "AC", "13 dígitos", { 1 }, { 11, 12 },
            [](IeGenerator& g, int p) { return thirteen(g, p, { 1 }); } },
        { "AL", "9 dígitos", { 24 }, { 8 }, [](IeGenerator& g, int p) { return w9With(g, p, { 24 }); } },
        { "AP", "9 dígitos", { 3 }, { 8 }, buildAP },
        { "AM", "9 dígitos", {}, { 8 }, plainW9 },
        { "BA", "8 dígitos", {}, { 6, 7 }, [](IeGenerator& g, int) { return buildBA(g, 8); } },
        { "BA", "9 dígitos", {}, { 7, 8 }, [](IeGenerator& g, int) { return buildBA(g, 9); } },
        { "CE", "9 dígitos", {}, { 8 }, plainW9 },
        { "DF", "13 dígitos", {}, { 11, 12 }, [](IeGenerator& g, int) { return thirteen(g, -1, {}); } },
        { "ES", "9 dígitos", {}, { 8 }, plainW9 },
        { "GO", "9 dígitos", { 10, 11, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29 }, { 8 }, buildGO },
        { "MA", "9 dígitos", { 12 }, { 8 }, [](IeGenerator& g, int p) { return w9With(g, p, { 12 }); } },
        { "MT", "11 dígitos", {}, { 10 }, buildMT },
        { "MT", "sem zeros à esquerda", {}, { 8 }, buildMTShort },
        { "MS", "9 dígitos", { 28 }, { 8 }, [](IeGenerator& g, int p) { return w9With(g, p, { 28 }); } },
        { "MG", "13 dígitos", {}, { 11, 12 }, buildMG },
        { "PA", "9 dígitos", { 15, 75, 76, 77, 78, 79 }, { 8 },
            [](IeGenerator& g, int p) {
                return w9With(g, p, { 15, 75, 76, 77, 78, 79 });
            } },
        { "PB", "9 dígitos", {}, { 8 }, plainW9 },
        { "PR", "10 dígitos", {}, { 8, 9 }, buildPR },
        { "PE", "e-Fisco 9 dígitos", {}, { 7, 8 }, buildPE9 },
        { "PE", "CACEPE 14 dígitos", {}, { 13 }, buildPE14 },
        { "PI", "9 dígitos", {}, { 8 }, plainW9 },
        { "RN", "9 dígitos", { 20 }, { 8 }, [](IeGenerator& g, int p) { return w9With(g, p, { 20 }); } },
        { "RN", "10 dígitos", { 20 }, { 9 }, buildRN10 },
        { "RS", "10 dígitos", {}, { 9 }, buildRS },
        { "RJ", "8 dígitos", {}, { 7 }, buildRJ },
        { "RO", "14 dígitos", {}, { 13 }, buildRO14 },
        { "RO", "9 dígitos antigo", {}, { 8 }, buildRO9 },
        { "RR", "9 dígitos", { 24 }, { 8 }, buildRR },
        { "SC", "9 dígitos", {}, { 8 }, plainW9 },
        { "SP", "12 dígitos", {}, { 8, 11 }, buildSP },
        { "SP", "produtor rural", {}, { 9 }, buildSPRural },
        { "SE", "9 dígitos", {}, { 8 }, plainW9 },
        { "TO", "9 dígitos", {}, { 8 }, plainW9 },
        { "TO", "11 dígitos antigo", {}, { 10 }, buildTO11 },
    };
    return all;
}

// Counts digits, so the P of the rural SP form is not included in its 12. MT takes 9 to 11 because
// leading zeros may be left out. States not named here fall through to 9, and so does an unknown
// or lower-case code.
std::vector<int> IeGenerator::acceptedLengths(const QString& uf)
{
    if (uf == u"AC" || uf == u"DF" || uf == u"MG")
        return { 13 };
    if (uf == u"BA")
        return { 8, 9 };
    if (uf == u"MT")
        return { 9, 10, 11 };
    if (uf == u"PR" || uf == u"RS")
        return { 10 };
    if (uf == u"PE" || uf == u"RO")
        return { 9, 14 };
    if (uf == u"RN")
        return { 9, 10 };
    if (uf == u"RJ")
        return { 8 };
    if (uf == u"SP")
        return { 12 };
    if (uf == u"TO")
        return { 9, 11 };
    return { 9 };
}
