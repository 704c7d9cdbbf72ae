// The configuration file's reader and the number conversions, which need no server.
#include "station/Configuration.h"
#include "station/InstallLock.h"
#include "station/Numbers.h"
#include "station/StorableText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Only the first "=" of a line separates name from value, so "Password=a=b=c" gives "a=b=c". Line
// ends may be CRLF or LF, even mixed in one file. A missing key, section or file is no error: it
// reads as empty.
TEST(Configuration, SectionsAndKeysIgnoreCaseAndValuesTakeTheRestOfTheLine)
{
    const Configuration c = Configuration::parse(
        "[miro42]\r\nDATABASE=C:\\Dados\\MIRO.FDB\r\nPassword=a=b=c\r\n[PDV]\nhostname=192.0.2.1\n");
    EXPECT_EQ(
        c.value(QStringLiteral("Miro42"), QStringLiteral("Database")), QStringLiteral("C:\\Dados\\MIRO.FDB"));
    EXPECT_EQ(c.value(QStringLiteral("MIRO42"), QStringLiteral("password")), QStringLiteral("a=b=c"));
    EXPECT_EQ(c.value(QStringLiteral("pdv"), QStringLiteral("HostName")), QStringLiteral("192.0.2.1"));
    EXPECT_EQ(c.value(QStringLiteral("PDV"), QStringLiteral("Password")), QString());
    EXPECT_EQ(c.value(QStringLiteral("Updater"), QStringLiteral("Sha256")), QString());
    EXPECT_TRUE(Configuration::load(QStringLiteral("/nonexistent/ConnectionDefs_Orvalinte.ini")).isEmpty());
}

// Spaces and tabs are dropped inside the section's brackets and on both sides of "=". A value made
// of blanks alone therefore reads the same as a missing one.
TEST(Configuration, BlanksAroundNamesAndValuesAreNotPartOfThem)
{
    const Configuration c
        = Configuration::parse("[ Miro42 ]\r\n  Database = /dados/miro.fdb \t\r\nHostName\t=\t::1\r\n"
                               "Password =   \r\n");
    EXPECT_EQ(
        c.value(QStringLiteral("Miro42"), QStringLiteral("Database")), QStringLiteral("/dados/miro.fdb"));
    EXPECT_EQ(c.value(QStringLiteral("Miro42"), QStringLiteral("HostName")), QStringLiteral("::1"));
    EXPECT_EQ(c.value(QStringLiteral("Miro42"), QStringLiteral("Password")), QString());
}

TEST(Configuration, ReadsAnsiUtf8AndUtf16Files)
{
    // "Não" saved by Notepad in the ANSI code page, as UTF-8 with and without BOM, and as
    // "Unicode" and "Unicode big endian" (UTF-16 with its byte-order mark).
    const QString text = QStringLiteral("[CEPService]\r\nUserName=João\r\n");
    // Both start with their byte-order mark, and each character adds two bytes: "ã" is U+00E3, so
    // E3 00 in the first and 00 E3 in the second.
    QByteArray utf16le("\xff\xfe");
    QByteArray utf16be("\xfe\xff");
    for (const QChar c : text) {
        utf16le += char(c.unicode() & 0xff);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xff);
    }
    // In the first array the byte E3 is followed by a plain "o", which is not valid UTF-8, so the
    // reader has to fall back to the ANSI code page. The second has no mark and must be recognised
    // as UTF-8 by its bytes.
    for (const QByteArray& bytes : { QByteArray("[CEPService]\r\nUserName=Jo\xe3o\r\n"),
             QByteArray("[CEPService]\r\nUserName=Jo\xc3\xa3o\r\n"),
             QByteArray("\xef\xbb\xbf[CEPService]\r\nUserName=Jo\xc3\xa3o\r\n"), utf16le, utf16be }) {
        EXPECT_EQ(Configuration::parse(bytes).value(QStringLiteral("CEPService"), QStringLiteral("UserName")),
            QStringLiteral("João"));
    }
}

// The message lists each refused character once, in order of first appearance, with blanks between
// them. "ŁÓDŹ Ω" shows "Ł Ź Ω", since Ó and D can be stored. An emoji takes two QChars and must
// still be shown whole, and only once although typed twice.
TEST(StorableText, RefusesWhatTheBackOfficeCodePageHasNotAndShowsIt)
{
    struct Case {
        QString typed;
        QString shown; // empty: stored as typed
    } cases[] = {
        { QStringLiteral("CAFÉ AÇÚCAR ÑÃO ĞŞİ € “X” ½"), QString() },
        { QStringLiteral("BOLO 😀 DE 😀 FESTA"), QStringLiteral("😀") },
        { QStringLiteral("中文 ★ ✓"), QStringLiteral("中 文 ★ ✓") },
        { QStringLiteral("ŁÓDŹ Ω"), QStringLiteral("Ł Ź Ω") },
    };
    for (const Case& c : cases) {
        const QString message = StorableText::refusal(QStringLiteral("Nome / Razão Social"), c.typed);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(message.isEmpty()) << qPrintable(c.typed);
            continue;
        }
        EXPECT_EQ(message,
            QStringLiteral(
                "O campo \"Nome / Razão Social\" tem caracteres que o banco de dados não guarda: %1\r\r"
                "Apague-os ou troque-os por outros.")
                .arg(c.shown))
            << qPrintable(c.typed);
    }
}

// Rounding follows the decimal number as written, not its binary value: 1.005 is stored slightly
// below the half, yet gives "1,01". A result of zero loses its sign, so -0.001 gives "0,00", and
// no thousands separator is put in.
TEST(Numbers, FormatsRoundHalvesAwayFromZeroWithTheRegionalSeparator)
{
    // The default locale belongs to the whole process, so it is set back further down; the checks
    // between do not leave the test early.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        { 1.005, 2, "1,01" },
        { 2.675, 2, "2,68" },
        { -1.005, 2, "-1,01" },
        { 0.125, 2, "0,13" },
        { 3.9999, 2, "4,00" },
        { 1.3333 * 3, 4, "3,9999" },
        { 1234.5, 2, "1234,50" },
        { 0, 2, "0,00" },
        { -0.001, 2, "0,00" },
        { 99.995, 2, "100,00" },
        { 1e-7, 4, "0,0000" },
        { 123456789.125, 2, "123456789,13" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::format(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value;
    EXPECT_DOUBLE_EQ(Numbers::round(1.3333 * 3, 4), 3.9999);
    // An exact half goes to the even last digit: 2.5000005 falls back to 2.500000, while 2.5000015
    // rises to 2.500002.
    EXPECT_DOUBLE_EQ(Numbers::roundHalfEven(2.5000005, 6), 2.5);
    EXPECT_DOUBLE_EQ(Numbers::roundHalfEven(2.5000015, 6), 2.500002);

    bool ok = false;
    EXPECT_DOUBLE_EQ(Numbers::parse(QStringLiteral("2,5"), &ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(Numbers::parse(QStringLiteral("1234,50"), &ok), 1234.5);
    // Empty text, letters, a thousands point and trailing characters are refused through `ok`; the
    // number returned is not looked at.
    for (const char* bad : { "", "abc", "1.234,5", "2,5x" }) {
        Numbers::parse(QString::fromUtf8(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
    // With this locale the decimal sign becomes a point, but the empty total keeps its comma
    // because it does not follow the locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Numbers::format(1.005, 2), QStringLiteral("1.01"));
    EXPECT_EQ(Numbers::emptyTotal(), QStringLiteral("0,00"));
}

// A lock file left by a station that died, naming the id this process now has (Wine gives a new
// process the id of the one before): the install is free. One held by a live lock is not.
TEST(InstallLock, AFileNamingThisProcessIsTakenOverAndALiveHolderIsNot)
{
    QTemporaryDir dir;
    const InstallPaths paths(dir.path());
    // Opening a file for writing does not create its folder.
    QDir().mkpath(paths.localFolder());
    QFile file(InstallLock(paths).lockFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three lines: process id, application name and host name, all of them true of this very
    // process.
    file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    file.close();

    InstallLock first(paths);
    EXPECT_EQ(first.take(), InstallLock::Result::Taken);
    // `first` is still alive and has the same process id, so the id alone cannot tell a leftover
    // from a held lock.
    InstallLock second(paths);
    EXPECT_EQ(second.take(), InstallLock::Result::HeldByAnother);
}
