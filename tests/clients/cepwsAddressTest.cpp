/*
 * Checks how CepAddressFromAnswer cuts a service answer into the five fields of a CepAddress. The
 * cases sit in one table, and each row becomes a test of its own that converts the answer once and
 * compares field by field. No network takes part, so a failure here points at the splitting alone.
 */
#include "clients/cepwsAddress.h"

#include <gtest/gtest.h>

namespace {

struct AnswerCase {
    const char* name;
    QString answer;
    CepAddress expected;
};

// gtest finds this overload by argument-dependent lookup; without it a failing case would print as
// the raw bytes of the struct.
void PrintTo(const AnswerCase& answerCase, std::ostream* os) { *os << answerCase.name; }

class CepAddressFromAnswerTest : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(CepAddressFromAnswerTest, SplitsTheAnswerIntoItsFivePieces)
{
    const CepAddress got = CepAddressFromAnswer(GetParam().answer);
    const CepAddress& want = GetParam().expected;
    // QString compares null and empty as equal, so {} in a case matches both a missing piece and
    // an empty one.
    EXPECT_EQ(got.logradouro, want.logradouro);
    EXPECT_EQ(got.bairro, want.bairro);
    EXPECT_EQ(got.cidade, want.cidade);
    EXPECT_EQ(got.uf, want.uf);
    EXPECT_EQ(got.codigoMunicipio, want.codigoMunicipio);
}

// Blanks and control characters go only from the front of a piece: "\t\x01 Centro " becomes
// "Centro ". "\r\n" counts as one break, or Centro in LineBreaksSplitToo would land in cidade
// instead of bairro.
const AnswerCase Cases[] = {
    { "FivePieces", QStringLiteral("Rua das Flores, Centro, Campinas, SP, 3509502"),
        { QStringLiteral("Rua das Flores"), QStringLiteral("Centro"), QStringLiteral("Campinas"),
            QStringLiteral("SP"), QStringLiteral("3509502") } },
    { "ThreePiecesEmptyTheRest", QStringLiteral("Rua A,Centro,Campinas"),
        { QStringLiteral("Rua A"), QStringLiteral("Centro"), QStringLiteral("Campinas"), {}, {} } },
    { "LeadingBlanksGoTrailingStay", QStringLiteral("  Rua A  ,\t\x01 Centro ,Campinas,SP ,   "),
        { QStringLiteral("Rua A  "), QStringLiteral("Centro "), QStringLiteral("Campinas"),
            QStringLiteral("SP "), {} } },
    { "NoCommaLandsWholeInTheStreet", QStringLiteral("CEP NAO ENCONTRADO"),
        { QStringLiteral("CEP NAO ENCONTRADO"), {}, {}, {}, {} } },
    { "EmptyAnswerEmptiesEverything", QString(), { {}, {}, {}, {}, {} } },
    { "EmptyPieceInTheMiddle", QStringLiteral("Rua A,,Campinas,SP,3509502"),
        { QStringLiteral("Rua A"), {}, QStringLiteral("Campinas"), QStringLiteral("SP"),
            QStringLiteral("3509502") } },
    { "SixthPieceIgnored", QStringLiteral("Rua A,Centro,Campinas,SP,3509502,extra"),
        { QStringLiteral("Rua A"), QStringLiteral("Centro"), QStringLiteral("Campinas"), QStringLiteral("SP"),
            QStringLiteral("3509502") } },
    // A line break splits like a comma; one at the very end starts no piece.
    { "LineBreaksSplitToo", QStringLiteral("Rua A\r\nCentro,Campinas\nSP\r"),
        { QStringLiteral("Rua A"), QStringLiteral("Centro"), QStringLiteral("Campinas"), QStringLiteral("SP"),
            {} } },
    { "AccentsKept", QStringLiteral("Praça da Sé, Sé, São Paulo, SP, 3550308"),
        { QStringLiteral("Praça da Sé"), QStringLiteral("Sé"), QStringLiteral("São Paulo"),
            QStringLiteral("SP"), QStringLiteral("3550308") } },
};

// gtest needs these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, CepAddressFromAnswerTest, ::testing::ValuesIn(Cases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
