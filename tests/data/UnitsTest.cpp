#include "data/Codepage.h"
#include "data/ScriptRunner.h"
#include "data/SecondsText.h"
#include "data/SqlText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <utility>

TEST(SqlText, NamedParametersBecomeMarkersOutsideLiteralsAndComments)
{
    const SqlText t = SqlText::parse(QStringLiteral(
        "SELECT ':Par9', \"A:B\" FROM X -- :Par8\nWHERE A = :Par1 AND /* :Par7 */ B = :Par0 AND C = :Par1"));
    EXPECT_EQ(t.sql,
        QStringLiteral(
            "SELECT ':Par9', \"A:B\" FROM X -- :Par8\nWHERE A = ? AND /* :Par7 */ B = ? AND C = ?"));
    EXPECT_EQ(t.paramIndex, (std::vector<int> { 1, 0, 1 }));
}

TEST(Codepage, Win1254RoundTripsEveryByteAndMapsItsOwnLetters)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(Codepage::toWin1254(Codepage::fromWin1254(all)), all);
    EXPECT_EQ(
        Codepage::toWin1254(QStringLiteral("ÇÃÉÍÓÚº€ğış")).toHex(), QByteArray("c7c3c9cdd3daba80f0fdfe"));
    EXPECT_EQ(Codepage::toWin1254(QStringLiteral("日")), QByteArray("?"));
    EXPECT_EQ(Codepage::fromWin1252(QByteArray("N\xe3o \xd0")), QStringLiteral("Não Ð"));
}

TEST(ScriptRunner, SplitsOnTheTerminatorAndFollowsSetTerm)
{
    const QStringList s = ScriptRunner::split(QStringLiteral(
        "-- comment\nCREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n"
        "SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 1;\nEND^\nSET TERM ; ^\n"
        "INSERT INTO A VALUES ('a;b');\n"));
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X INTEGER)"));
    EXPECT_TRUE(s[2].startsWith(QLatin1String("CREATE TRIGGER")));
    EXPECT_TRUE(s[2].endsWith(QLatin1String("END")));
    EXPECT_TRUE(s[2].contains(QLatin1String("NEW.X = 1;")));
}

TEST(SecondsText, OneTakesTheSingularAndTheNumberTheRegionalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const std::pair<double, const char*> cases[] = {
        { 1, "1 segundo" },
        { 2, "2 segundos" },
        { 0, "0 segundos" },
        { 0.5, "0,5 segundos" },
        { 1.5, "1,5 segundos" },
        { 30, "30 segundos" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(secondsText(value), QString::fromUtf8(text)) << value;
    QLocale::setDefault(QLocale::c());
}
