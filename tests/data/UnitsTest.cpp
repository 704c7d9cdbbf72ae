/*
 * Checks the data layer's text and byte helpers and the refusal of files that are not a usable
 * client library, all without a database. Most cases are a table or a fixed text put through one
 * static call and compared with the exact result. Two reach outside their own variables: the
 * seconds test changes the process-wide default locale and sets it again at its end, and the
 * library test writes files to a temporary folder.
 */
#include "data/Codepage.h"
#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/ScriptRunner.h"
#include "data/SecondsText.h"
#include "data/SqlText.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

TEST(SqlText, NamedParametersBecomeMarkersOutsideLiteralsAndComments)
{
    // The quoted "A:B" holds a colon too, and the line comment has to end at the \n for the :Par1
    // after WHERE to count.
    const SqlText t = SqlText::parse(QStringLiteral(
        "SELECT ':Par9', \"A:B\" FROM X -- :Par8\nWHERE A = :Par1 AND /* :Par7 */ B = :Par0 AND C = :Par1"));
    EXPECT_EQ(t.sql,
        QStringLiteral(
            "SELECT ':Par9', \"A:B\" FROM X -- :Par8\nWHERE A = ? AND /* :Par7 */ B = ? AND C = ?"));
    // One entry per marker, in order of appearance: Par1, Par0, Par1 give 1, 0, 1, so a name used
    // twice takes two markers.
    EXPECT_EQ(t.paramIndex, (std::vector<int> { 1, 0, 1 }));
}

TEST(Codepage, Win1254RoundTripsEveryByteAndMapsItsOwnLetters)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(Codepage::toWin1254(Codepage::fromWin1254(all)), all);
    // The last three letters, ğış, land on F0, FD and FE, where Windows-1252 has ð, ý and þ.
    EXPECT_EQ(
        Codepage::toWin1254(QStringLiteral("ÇÃÉÍÓÚº€ğış")).toHex(), QByteArray("c7c3c9cdd3daba80f0fdfe"));
    EXPECT_EQ(Codepage::toWin1254(QStringLiteral("日")), QByteArray("?"));
    // Byte D0 tells the two decoders apart: Ð in 1252, Ğ in 1254.
    EXPECT_EQ(Codepage::fromWin1252(QByteArray("N\xe3o \xd0")), QStringLiteral("Não Ð"));
}

TEST(ScriptRunner, SplitsOnTheTerminatorAndFollowsSetTerm)
{
    const QStringList s = ScriptRunner::split(QStringLiteral(
        "-- comment\nCREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n"
        "SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 1;\nEND^\nSET TERM ; ^\n"
        "INSERT INTO A VALUES ('a;b');\n"));
    // Table, insert, trigger, insert: the SET TERM lines are not returned, and the semicolon
    // inside 'a;b' does not split.
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X INTEGER)"));
    EXPECT_TRUE(s[2].startsWith(QLatin1String("CREATE TRIGGER")));
    EXPECT_TRUE(s[2].endsWith(QLatin1String("END")));
    EXPECT_TRUE(s[2].contains(QLatin1String("NEW.X = 1;")));
}

TEST(SecondsText, OneTakesTheSingularAndTheNumberTheRegionalSeparator)
{
    // secondsText takes no locale, so the decimal comma has to come from the default one.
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

namespace {

// The first bytes of a Windows library for `machine`: a DOS header pointing at the PE header.
QByteArray peHeader(quint16 machine)
{
    QByteArray b(0x80, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[0x3C] = 0x40;
    // The explicit length keeps both NUL bytes; without it the array would end after "PE".
    b.replace(0x40, 4, QByteArray("PE\0\0", 4));
    // Low byte first: 0x8664 is stored as 64 86.
    b[0x44] = char(machine & 0xFF);
    b[0x45] = char(machine >> 8);
    return b;
}

}

// A store's LibraryLocation often names Firebird's WOW64 client, which a 64-bit station cannot
// load: the message says so. Any other file that does not load keeps the loader's own text.
TEST(FbClientLoad, ThirtyTwoBitLibraryIsNamedAsSuch)
{
    if (QT_POINTER_SIZE != 8)
        GTEST_SKIP() << "a 32-bit build loads the 32-bit client";
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        { "wow64.dll", peHeader(0x014C), "é de 32 bits (o cliente WOW64" },
        { "amd64.dll", peHeader(0x8664), "Não foi possível carregar a biblioteca cliente do Firebird" },
        { "text.dll", QByteArray("not a library\n"),
            "Não foi possível carregar a biblioteca cliente do Firebird" },
        { "missing.dll", QByteArray(), "Não foi possível carregar a biblioteca cliente do Firebird" },
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // Empty bytes mean no file is written, so missing.dll names a path that does not exist.
        if (!c.bytes.isEmpty()) {
            // Scoped to this block so that the file is flushed and closed before load opens it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        try {
            FbClient::load(path);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.name << ": " << qPrintable(e.message());
        }
    }
}
