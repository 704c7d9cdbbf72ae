/*
 * Checks the text helpers for CPF and CNPJ check digits, letters, punctuation and delimited
 * fields. Tables of hand-picked cases pin the edges, each failure printing its reason or its
 * input. Random tests then check the check-digit rules over many bases, using fixed seeds so that
 * a failure can be repeated. For numeric CNPJs a second, independent computation serves as the
 * reference.
 */
#include "clients/Comum.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One row for the yes-or-no helpers; why is printed when the row fails, so it should name the rule
// the row covers.
struct TextCase {
    QString text;
    bool expected;
    const char* why;
};

// The classic all-digit CNPJ computation, kept here to show the alphanumeric rule leaves
// numeric CNPJs exactly where they were.
bool numericCnpjReference(const QString& t)
{
    // For 24681357000140 the first weights give 172; 172 % 11 is 7, so the first digit is 4. The
    // second weights give 201 over the base plus 2 * 4 for that digit, 209 in all; 209 % 11 is 0,
    // which gives 11 and so 0. The text must hold at least 14 characters, all digits, as nothing
    // is checked here.
    static const int w1[] = { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    static const int w2[] = { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i)
        s1 += w1[i] * t[i].digitValue();
    int c1 = 11 - s1 % 11;
    // Remainders 0 and 1 give 11 and 10, which do not fit in one digit and become 0.
    c1 = c1 >= 10 ? 0 : c1;
    for (int i = 0; i < 12; ++i)
        s2 += w2[i] * t[i].digitValue();
    s2 += w2[12] * c1;
    int c2 = 11 - s2 % 11;
    c2 = c2 >= 10 ? 0 : c2;
    return t[12].digitValue() == c1 && t[13].digitValue() == c2;
}

QString randomText(std::mt19937& rng, const QString& alphabet, int length)
{
    QString t;
    // Both bounds are included, hence the minus 1; the alphabet must not be empty. The generator
    // comes in by reference, so successive calls go on through the same sequence.
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    for (int i = 0; i < length; ++i)
        t.append(alphabet[pick(rng)]);
    return t;
}

const QString kDigits = QStringLiteral("0123456789");
const QString kBaseCharacters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

} // namespace

TEST(Comum, CpfIsValid)
{
    // In 24681357928 the weights 10 down to 2 give 240 over the first nine digits; 240 % 11 is 9,
    // so the first check digit is 2. Weights 11 down to 2, with that digit included, give 289; 289
    // % 11 is 3, so the second is 8. The rows of equal digits are valid because just the
    // arithmetic counts, and digits of other scripts are refused although Unicode classes them as
    // digits.
    const TextCase cases[] = {
        { "24681357928", true, "worked example" },
        { "24681357929", false, "worked example, second digit off" },
        { "24681357938", false, "first digit off" },
        { "98765432100", true, "both remainders give 10 or 11" },
        { "00000000000", true, "eleven zeros" },
        { "11111111111", true, "eleven ones" },
        { "2468135", false, "partly typed" },
        { "2468135792", false, "ten characters" },
        { "", false, "empty" },
        { "24681357928999", true, "only the first 11 characters count" },
        { "246.813.579-28", false, "not stripped" },
        { "2468135A928", false, "letter in the base" },
        { "246813579AB", false, "letters as check digits" },
        { "2468135792 8", false, "space" },
        { QString::fromUtf8("٢٤٦٨١٣٥٧٩٢٨"), false, "Arabic-Indic digits" },
        { QString::fromUtf8("２４６８１３５７９２８"), false, "full-width digits" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CpfIsValid(c.text), c.expected) << c.why << ": " << c.text.toStdString();
}

TEST(Comum, CpfHasExactlyOneValidPairOfCheckDigitsPerBase)
{
    std::mt19937 rng(11);
    // The base fixes the first check digit, and base and first digit fix the second, so one of the
    // 100 pairs from 00 to 99 must pass. A count of 0 or 2 would show a digit that is rejected or
    // ignored by mistake.
    for (int i = 0; i < 300; ++i) {
        const QString base = randomText(rng, kDigits, 9);
        int valid = 0;
        for (int pair = 0; pair < 100; ++pair)
            valid += CpfIsValid(base + QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(valid, 1) << base.toStdString();
    }
}

TEST(Comum, CnpjIsValid)
{
    // With letters as code minus 48, A is 17 and E is 21. The base 12ABC34501DE sums to 459; 459 %
    // 11 is 8, so the first digit is 3. The second sum is 418 + 2 * 3 = 424; 424 % 11 is 6, so the
    // second is 5. The characters ':' and '@' would give 10 and 16 by the same subtraction, so
    // they have to be refused by what they are and not by their value.
    const TextCase cases[] = {
        { "24681357000140", true, "worked example" },
        { "24681357000141", false, "second digit off" },
        { "24681357000130", false, "first digit off" },
        { "00000000000000", true, "fourteen zeros" },
        { "2468135700014", false, "thirteen characters" },
        { "", false, "empty" },
        { "24681357000140XX", true, "only the first 14 characters count" },
        { "24.681.357/0001-40", false, "not stripped" },
        // Alphanumeric CNPJ: letters count as their code minus 48.
        { "12ABC34501DE35", true, "alphanumeric worked example" },
        { "12ABC34501DE36", false, "alphanumeric, second digit off" },
        { "12ABC34501DE45", false, "alphanumeric, first digit off" },
        { "12abc34501de35", false, "lower-case letters" },
        { "12ABC34501DE3F", false, "letter as check digit" },
        { "12ABC34501D:35", false, "':' sits between the digits and the letters" },
        { "12ABC34501D@35", false, "'@' sits just before A" },
        { QString::fromUtf8("12ÁBC34501DE35"), false, "accented letter" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CnpjIsValid(c.text), c.expected) << c.why << ": " << c.text.toStdString();
    // The check takes bare text, so a typed CNPJ goes through StripPunctuation first; the letters
    // must survive that step.
    EXPECT_TRUE(CnpjIsValid(StripPunctuation(QStringLiteral("12.ABC.345/01DE-35"))));
    EXPECT_TRUE(CnpjIsValid(StripPunctuation(QStringLiteral("24.681.357/0001-40"))));
}

TEST(Comum, NumericCnpjKeepsTheClassicResults)
{
    std::mt19937 rng(14);
    int valid = 0;
    for (int i = 0; i < 20000; ++i) {
        QString t = randomText(rng, kDigits, 14);
        // Of purely random texts about one in 100 would be valid, too few to test acceptance, so
        // every odd round is given matching check digits.
        if (i % 2) {
            // Half with right check digits, found by trying every pair.
            for (int pair = 0; pair < 100; ++pair) {
                t = t.left(12) + QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
                if (numericCnpjReference(t))
                    break;
            }
        }
        valid += numericCnpjReference(t);
        // ASSERT stops at the first difference instead of reporting up to 20000 of them.
        ASSERT_EQ(CnpjIsValid(t), numericCnpjReference(t)) << t.toStdString();
    }
    // The odd rounds alone give 10000 valid numbers. This guards the test itself: if the search
    // for a pair stopped working, nearly all the comparisons would be between two refusals.
    EXPECT_GT(valid, 9000);
}

TEST(Comum, AlphanumericCnpjHasExactlyOneValidPairOfCheckDigitsPerBase)
{
    std::mt19937 rng(26);
    for (int i = 0; i < 300; ++i) {
        // Draws from digits and capitals, so most bases hold letters; the check digits tried stay
        // numeric.
        const QString base = randomText(rng, kBaseCharacters, 12);
        int valid = 0;
        for (int pair = 0; pair < 100; ++pair)
            valid += CnpjIsValid(base + QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(valid, 1) << base.toStdString();
    }
}

TEST(Comum, HasNoLetter)
{
    // The last row is stored as two surrogates, neither of which is a letter by itself, so the
    // text has to be judged by code point and not by QChar.
    const TextCase cases[] = {
        { "", true, "empty" },
        { "125", true, "digits" },
        { "12.5", true, "point" },
        { "1 2", true, "space" },
        { "(11) 5-2/3;:", true, "punctuation" },
        { QString::fromUtf8("٣٤"), true, "Arabic-Indic digits are digits" },
        { QString::fromUtf8("😀"), true, "emoji is no letter" },
        { "3M", false, "digit then letter" },
        { QString::fromUtf8("É"), false, "accented capital alone" },
        { QString::fromUtf8("123ç"), false, "accented small letter last" },
        { QString::fromUtf8("λ"), false, "Greek" },
        { QString::fromUtf8("中"), false, "CJK" },
        { QString::fromUtf8("1\U0001D400"), false, "letter outside the basic plane" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasNoLetter(c.text), c.expected) << c.why;
}

TEST(Comum, StripPunctuation)
{
    struct Case {
        QString text;
        QString expected;
    };
    // Exactly the listed marks and the space go, wherever they stand. Brackets, the tab, the
    // diaeresis and accented letters stay, so the result is not certain to be letters and digits.
    const Case cases[] = {
        { "246.813.579-28", "24681357928" },
        { "12345-678", "12345678" },
        { "5.102", "5102" },
        { "24.681.357/0001-40", "24681357000140" },
        { QString::fromUtf8(",;^~\u00B4`_\\.-/: "), "" },
        { "(11) A-b", "(11)Ab" },
        { " 12 ", "12" },
        { QString::fromUtf8("a,b;c^d~e´f`g_h\\i.j-k/l:m n"), "abcdefghijklmn" },
        { QString::fromUtf8("ÁÉ¨'\"!?*+=()[]{}#\t"), QString::fromUtf8("ÁÉ¨'\"!?*+=()[]{}#\t") },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripPunctuation(c.text), c.expected) << c.text.toStdString();
}

TEST(Comum, DelimitedField)
{
    // An expected empty string can mean an empty piece or no piece at all, as the function returns
    // the same for both; why tells which one a row is about.
    struct Case {
        int index;
        QString delimiter;
        QString text;
        QString expected;
        const char* why;
    };
    // Pieces count from 1, and line breaks separate them as the delimiter does. "A\r,B" has the
    // pieces "A", "" and "B", because the CR and the comma each end one, while CR LF together end
    // a single piece. A separator at the very end opens no further piece, so "A,B," has two.
    const Case cases[] = {
        { 2, ",", "A, B,C", " B", "spaces stay" },
        { 3, ",", "A, B,C", "C", "last piece" },
        { 2, ",", "A,B,", "B", "before a trailing delimiter" },
        { 3, ",", "A,B,", "", "a trailing delimiter starts no piece" },
        { 2, ",", "A,,C", "", "empty piece between delimiters" },
        { 3, ",", "A,,C", "C", "after the empty piece" },
        { 1, ",", "ABC", "ABC", "no delimiter: the whole text" },
        { 2, ",", "ABC", "", "beyond the pieces" },
        { 1, ",", "", "", "empty text has no pieces" },
        { 1, ",", ",A", "", "leading delimiter" },
        { 0, ",", "A,B", "", "index 0" },
        { -1, ",", "A,B", "", "negative index" },
        { 3, "x", "1x2X3", "3", "delimiter compared without letter case" },
        { 2, "X", "1x2X3", "2", "upper-case delimiter splits at lower case too" },
        { 2, "--", "a--b-c", "b-c", "multi-character delimiter" },
        { 2, ",", "A\nB,C", "B", "a line feed in the text splits too" },
        { 2, ",", "A\r\nB", "B", "CR LF is one break" },
        { 2, ",", "A\rB", "B", "a lone CR splits" },
        { 2, ",", "A\n\nB", "", "two line feeds make an empty piece" },
        { 2, ",", "A\n", "", "a break at the end starts no piece" },
        { 2, ",", "A\r,B", "", "a CR before the delimiter is a break of its own" },
        { 3, ",", "A\r,B", "B", "a CR before the delimiter is a break of its own" },
        { 2, ",", "A,\nB", "", "a LF after the delimiter is a break of its own" },
        { 1, "", "A,B", "A,B", "empty delimiter splits nothing" },
        { 4, ",", "Rua das Flores,Centro,Campinas,SP", "SP", "address answer" },
        { 2, QString::fromUtf8("é"), QString::fromUtf8("aÉbéc"), "b", "accented delimiter, either case" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DelimitedField(c.index, c.delimiter, c.text), c.expected) << c.why;
}
