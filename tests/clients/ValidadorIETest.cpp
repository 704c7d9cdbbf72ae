/*
 * Checks the validator of state registrations against numbers whose check digits IeGenerator
 * computes, then against fixed examples. Most tests walk through the generator's forms, make a
 * number that is right for the state, and spoil one thing at a time: a check digit, the prefix, or
 * a single character. Where the validator gives a reason, several tests also look for a word in
 * it, so a number refused for the wrong cause still fails. Each test has its own generator with
 * the same default seed, so its numbers do not depend on which other tests ran.
 */
#include "clients/ValidadorIE.h"
#include "IeGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Numbers made per form in the two broadest tests. With two check positions, the check digit test
// tries 40 x 2 x 9 = 720 wrong numbers for one form.
constexpr int kPerForm = 40;

// The explicit QString makes a real string of the sum even when Qt's string builder gives a
// temporary of another type.
std::string show(const QString& uf, const QString& ie) { return QString(uf + u' ' + ie).toStdString(); }

bool isValid(const QString& uf, const QString& ie) { return ValidadorIE().validate(uf, ie).valid; }

} // namespace

TEST(ValidadorIE, KnowsAllTwentySevenStates)
{
    const QStringList states = ValidadorIE::states();
    EXPECT_EQ(states.size(), 27);
    // A state may have several forms, and the set folds them into one entry. A state added to the
    // validator without a form in the generator fails here, since the other tests would pass
    // without trying it.
    std::set<QString> covered;
    for (const auto& form : IeGenerator::forms())
        covered.insert(QString::fromLatin1(form.uf));
    for (const QString& uf : states)
        EXPECT_TRUE(covered.count(uf)) << "no generated numbers for " << uf.toStdString();
}

TEST(ValidadorIE, SkipsExemptEmptyRegistrationOrEmptyUf)
{
    struct Case {
        const char* uf;
        const char* ie;
    };
    // A skipped check counts as valid, so both flags are expected. The pair XX and ISENTO shows
    // that the exempt word is looked at before the UF: with a number, XX is refused.
    const Case skipped[] = { { "SP", "ISENTO" }, { "SP", "ISENTA" }, { "SP", "" }, { "", "123" }, { "", "" },
        { "XX", "ISENTO" } };
    for (const Case& c : skipped) {
        const IeResult r = ValidadorIE().validate(QString::fromUtf8(c.uf), QString::fromUtf8(c.ie));
        EXPECT_TRUE(r.valid) << c.uf << " " << c.ie;
        EXPECT_TRUE(r.skipped) << c.uf << " " << c.ie;
    }
    // Only the exact words skip the check.
    const Case checked[] = { { "SP", "ISENTO " }, { "SP", " ISENTO" }, { "SP", "ISENTOS" },
        { "SP", "ISENTA1" }, { "SP", "isento" }, { "MG", "ISENT" } };
    // These fall through to the ordinary check and fail there, so the match with the exempt words
    // is exact in case, spaces and length.
    for (const Case& c : checked) {
        const IeResult r = ValidadorIE().validate(QString::fromUtf8(c.uf), QString::fromUtf8(c.ie));
        EXPECT_FALSE(r.skipped) << c.uf << " [" << c.ie << "]";
        EXPECT_FALSE(r.valid) << c.uf << " [" << c.ie << "]";
        EXPECT_FALSE(r.reason.isEmpty());
    }
}

TEST(ValidadorIE, UnknownStateIsInvalid)
{
    IeGenerator gen;
    // The number is right for the first form's state, so it gives no cause of its own for refusal.
    // The reason must name the UF, even for "SP ", which differs from a known state only by a
    // space.
    const QString number = gen.make(IeGenerator::forms().front());
    for (const char* uf : { "EX", "XX", "S", "SPA", "SP " }) {
        const IeResult r = ValidadorIE().validate(QString::fromLatin1(uf), number);
        EXPECT_FALSE(r.valid) << uf;
        EXPECT_TRUE(r.reason.contains(u"UF")) << r.reason.toStdString();
    }
}

TEST(ValidadorIE, GeneratedNumbersAreValidWithOrWithoutSeparators)
{
    IeGenerator gen;
    const QString separators = QStringLiteral("./-");
    for (const auto& form : IeGenerator::forms()) {
        const QString uf = QString::fromLatin1(form.uf);
        for (int i = 0; i < kPerForm; ++i) {
            const QString ie = gen.make(form);
            const IeResult r = ValidadorIE().validate(uf, ie);
            EXPECT_TRUE(r.valid) << form.name << ": " << show(uf, ie) << " -> " << r.reason.toStdString();
            EXPECT_FALSE(r.skipped);
            EXPECT_TRUE(r.reason.isEmpty());
            EXPECT_TRUE(ValidadorIE().errorText(uf, ie).isEmpty());

            // The separators go between the first and the last character, so a leading P stays in
            // front. The upper bound is taken again on each pass because the text grows by one
            // each time, and two separators may end up side by side.
            QString punctuated = ie;
            for (int k = 0; k < 3; ++k)
                punctuated.insert(gen.between(1, int(punctuated.size()) - 1), separators[gen.between(0, 2)]);
            EXPECT_TRUE(isValid(uf, punctuated)) << show(uf, punctuated);
            EXPECT_TRUE(isValid(uf.toLower(), ie)) << "lower-case UF " << show(uf, ie);
        }
    }
}

TEST(ValidadorIE, AnyOtherCheckDigitIsInvalid)
{
    IeGenerator gen;
    for (const auto& form : IeGenerator::forms()) {
        const QString uf = QString::fromLatin1(form.uf);
        for (int i = 0; i < kPerForm; ++i) {
            const QString ie = gen.make(form);
            // Every check position is tried with the nine digits other than the right one. The
            // form must list all its check positions, as one left out would go untested.
            for (int position : form.checkPositions) {
                for (char16_t other = u'0'; other <= u'9'; ++other) {
                    if (ie[position] == QChar(other))
                        continue;
                    // A fresh copy each time keeps the other digits right, so one digit alone is
                    // to blame for the refusal.
                    QString wrong = ie;
                    wrong[position] = QChar(other);
                    const IeResult r = ValidadorIE().validate(uf, wrong);
                    EXPECT_FALSE(r.valid)
                        << form.name << ": " << show(uf, wrong) << " (from " << ie.toStdString() << ")";
                    EXPECT_FALSE(r.reason.isEmpty());
                }
            }
        }
    }
}

TEST(ValidadorIE, WrongLengthIsInvalid)
{
    IeGenerator gen;
    for (const QString& uf : ValidadorIE::states()) {
        const std::vector<int> accepted = IeGenerator::acceptedLengths(uf);
        for (int length = 1; length <= 16; ++length) {
            // Accepted lengths are left out because a random number of such a length could happen
            // to be valid.
            if (std::find(accepted.begin(), accepted.end(), length) != accepted.end())
                continue;
            for (int i = 0; i < 10; ++i) {
                QString ie;
                for (int d : gen.randomDigits(length))
                    ie.append(QChar(u'0' + d));
                const IeResult r = ValidadorIE().validate(uf, ie);
                EXPECT_FALSE(r.valid) << show(uf, ie);
                // Random digits are likely to break the prefix and check digit rules too, yet the
                // reason must be the length. The length therefore has to be judged before those
                // rules.
                EXPECT_TRUE(r.reason.contains(u"tamanho")) << show(uf, ie) << " " << r.reason.toStdString();
            }
        }
        // Text that is empty only once its separators are removed is invalid, unlike a
        // registration typed as empty, which is skipped.
        EXPECT_FALSE(isValid(uf, QStringLiteral("./-"))) << "nothing but separators for " << uf.toStdString();
    }
}

TEST(ValidadorIE, WrongPrefixIsInvalidEvenWithRightCheckDigits)
{
    IeGenerator gen;
    for (const auto& form : IeGenerator::forms()) {
        // An empty list means that any prefix is allowed, so there is no wrong one to try.
        if (form.prefixes.empty())
            continue;
        const QString uf = QString::fromLatin1(form.uf);
        for (int prefix = 0; prefix <= 99; ++prefix) {
            if (std::find(form.prefixes.begin(), form.prefixes.end(), prefix) != form.prefixes.end())
                continue;
            // The generator computes the check digits for the forbidden prefix as well. That
            // leaves the prefix as the only fault, and the reason must say so.
            const QString ie = gen.make(form, prefix);
            const IeResult r = ValidadorIE().validate(uf, ie);
            EXPECT_FALSE(r.valid) << form.name << ": " << show(uf, ie);
            EXPECT_TRUE(r.reason.contains(u"prefixo")) << show(uf, ie) << " " << r.reason.toStdString();
        }
    }
}

TEST(ValidadorIE, TocantinsOldFormNeedsAKnownTypeCode)
{
    const auto& forms = IeGenerator::forms();
    // The state has more than one form. A first check position of 10 picks the one with eleven
    // digits, since positions count from 0. QByteArray makes the comparison one of text rather
    // than of pointers.
    const auto old = std::find_if(forms.begin(), forms.end(), [](const IeGenerator::Form& f) {
        return QByteArray(f.uf) == "TO" && f.checkPositions.front() == 10;
    });
    ASSERT_NE(old, forms.end());
    IeGenerator gen;
    for (int code = 0; code <= 99; ++code) {
        const QString ie = gen.make(*old, code);
        // Of the hundred codes tried, 1, 2, 3 and 99 must pass and the other 96 must fail,
        // although the generator computes the check digit for all of them.
        const bool known = code == 1 || code == 2 || code == 3 || code == 99;
        EXPECT_EQ(isValid(QStringLiteral("TO"), ie), known) << ie.toStdString();
    }
}

TEST(ValidadorIE, LettersAndSpacesWhereNoneBelongAreInvalid)
{
    IeGenerator gen;
    for (const auto& form : IeGenerator::forms()) {
        const QString uf = QString::fromLatin1(form.uf);
        for (int i = 0; i < 10; ++i) {
            const QString ie = gen.make(form);
            // Keeps the P of the rural form out of the replacements, so they fall on digits. The
            // foreign digit below also needs this, as it is computed from an ASCII digit.
            const int first = ie.startsWith(u'P') ? 1 : 0;
            QString withLetter = ie;
            withLetter[gen.between(first, int(ie.size()) - 1)] = QChar(u"AXZO"[gen.between(0, 3)]);
            EXPECT_FALSE(isValid(uf, withLetter)) << show(uf, withLetter);
            // Spaces are not among the ignored characters.
            QString withSpace = ie;
            withSpace.insert(gen.between(1, int(ie.size()) - 1), u' ');
            EXPECT_FALSE(isValid(uf, withSpace)) << show(uf, withSpace);
            EXPECT_FALSE(isValid(uf, ie + u' ')) << show(uf, ie) << " with a trailing space";
            // Digits of other scripts are not digits here.
            QString foreignDigit = ie;
            const int at = gen.between(first, int(ie.size()) - 1);
            // Keeps the digit's value and changes only its script: 7 becomes 0x0660 + 7 = 0x0667.
            // A test with QChar::isDigit would accept it, so the validator has to compare with 0
            // to 9.
            foreignDigit[at] = QChar(char16_t(0x0660 + (ie[at].unicode() - u'0')));
            EXPECT_FALSE(isValid(uf, foreignDigit)) << show(uf, ie) << " with an Arabic-Indic digit";
        }
    }
}

TEST(ValidadorIE, SaoPauloRuralForm)
{
    IeGenerator gen;
    const auto& forms = IeGenerator::forms();
    const auto rural = std::find_if(forms.begin(), forms.end(),
        [](const IeGenerator::Form& f) { return QByteArray(f.name) == "produtor rural"; });
    ASSERT_NE(rural, forms.end());
    for (int i = 0; i < 10; ++i) {
        // Thirteen characters: the P, eight digits, the check digit at position 9 and three more
        // digits. The slices below rely on this layout.
        const QString ie = gen.make(*rural);
        // Typed the way the state prints it: P-01100424.3/002
        const QString typed = ie.left(1) + u'-' + ie.mid(1, 8) + u'.' + ie.mid(9, 1) + u'/' + ie.mid(10);
        EXPECT_TRUE(isValid(QStringLiteral("SP"), typed)) << typed.toStdString();
        EXPECT_TRUE(isValid(QStringLiteral("SP"), ie.toLower())) << "lower-case p";
        // The last three digits are not checked.
        QString tail = ie;
        // Adds one to the last digit and wraps round, so 2 becomes 3 and 9 becomes 0. The digit
        // always changes and stays a digit.
        tail[12] = QChar(u'0' + (tail[12].unicode() - u'0' + 1) % 10);
        EXPECT_TRUE(isValid(QStringLiteral("SP"), tail)) << tail.toStdString();
        // Only São Paulo has it, and only with the P in front.
        EXPECT_FALSE(isValid(QStringLiteral("MG"), ie));
        // Moves the P to the end, keeping the same characters and the same length.
        EXPECT_FALSE(isValid(QStringLiteral("SP"), ie.mid(1) + u'P'));
        EXPECT_FALSE(isValid(QStringLiteral("SP"), QStringLiteral("Q") + ie.mid(1)));
        EXPECT_FALSE(isValid(QStringLiteral("SP"), ie.left(12))) << "P with 11 digits";
    }
}

TEST(ValidadorIE, SpecialCasesOfTheRules)
{
    struct Case {
        const char* uf;
        const char* ie;
        bool valid;
        const char* why;
    };
    // The Amapá body comes with three different last digits, so its refusal does not hang on one
    // check digit. The shorter Mato Grosso numbers are the full one less its leading zeros:
    // 00250921723 without two of them is 250921723.
    const Case cases[] = {
        // Goiás: 11094402 takes either digit; r = 1 gives 0 outside the old range.
        { "GO", "110944020", true, "GO 11094402 with 0" },
        { "GO", "110944021", true, "GO 11094402 with 1" },
        { "GO", "110944022", false, "GO 11094402 with 2" },
        // Amapá: 03000000 lies below every published range.
        { "AP", "030000000", false, "AP body 03000000" },
        { "AP", "030000001", false, "AP body 03000000" },
        { "AP", "030000005", false, "AP body 03000000" },
        // Mato Grosso typed without leading zeros, but not shorter than 9 digits.
        { "MT", "00250921723", true, "MT full" },
        { "MT", "0250921723", true, "MT 10 digits" },
        { "MT", "250921723", true, "MT 9 digits" },
        // Numbers of one repeated digit follow the arithmetic like any other.
        { "SC", "000000000", true, "all zeros, M11 digit 0" },
        { "RJ", "00000000", true, "all zeros" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValid(QString::fromLatin1(c.uf), QString::fromLatin1(c.ie)), c.valid) << c.why;
}

// The made-up examples of the state-rule notes, cross-checked there with independent
// validators: they guard against the generator and the validator sharing one misreading.
TEST(ValidadorIE, ExamplesOfTheStateRuleNotes)
{
    struct Case {
        const char* uf;
        const char* ie;
    };
    // All 27 states appear, several with more than one length. Some pairs are related: 29010254590
    // without the 01 in its third and fourth places is 290254590, and Rondônia's 00000000471925
    // and 101471925 end in the same six digits.
    const Case cases[] = {
        { "AC", "0175649130438" },
        { "AC", "0114290285000" },
        { "AL", "240215249" },
        { "AL", "243141106" },
        { "AP", "030156489" },
        { "AP", "030171221" },
        { "AP", "033756422" },
        { "AM", "053337212" },
        { "BA", "40242648" },
        { "BA", "72722806" },
        { "BA", "285778247" },
        { "BA", "673584416" },
        { "CE", "069877874" },
        { "DF", "0780840562627" },
        { "DF", "0813008155103" },
        { "ES", "948949724" },
        { "GO", "115060561" },
        { "GO", "106300571" },
        { "GO", "101031051" },
        { "MA", "120491770" },
        { "MT", "00250921723" },
        { "MT", "04067991273" },
        { "MS", "282455230" },
        { "MG", "0014275780175" },
        { "MG", "4662207710155" },
        { "PA", "156311500" },
        { "PB", "166292672" },
        { "PR", "7267976257" },
        { "PE", "240255933" },
        { "PE", "18148840687531" },
        { "PI", "199518092" },
        { "RN", "203495977" },
        { "RN", "2029919322" },
        { "RS", "0392070677" },
        { "RS", "2167621978" },
        { "RJ", "13331707" },
        { "RO", "07865620225215" },
        { "RO", "00000000471925" },
        { "RO", "101471925" },
        { "RR", "242806485" },
        { "SC", "751843784" },
        { "SP", "806758808790" },
        { "SP", "P056820909921" },
        { "SP", "P-01100424.3/002" },
        { "SE", "274888050" },
        { "TO", "29037355600" },
        { "TO", "29010254590" },
        { "TO", "290254590" },
    };
    for (const Case& c : cases) {
        const IeResult r = ValidadorIE().validate(QString::fromLatin1(c.uf), QString::fromLatin1(c.ie));
        EXPECT_TRUE(r.valid) << c.uf << " " << c.ie << " -> " << r.reason.toStdString();
    }
}
