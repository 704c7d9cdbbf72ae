// The stores run Brazilian Portuguese regional settings: the C library then writes and
// reads decimal commas. Every test runs under them (see tests/CMakeLists.txt); the first
// test here makes sure that condition has not silently gone away.
#include "station/Numbers.h"

#include <QLocale>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

TEST(RegionalSettings, TheTestsRunUnderBrazilianPortuguese)
{
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    // Windows names the same settings after the language and the country.
    ASSERT_TRUE(numeric.rfind("pt_BR", 0) == 0 || numeric.rfind("Portuguese_Brazil", 0) == 0)
        << "LC_NUMERIC is " << numeric
        << ": compile the locale (localedef -i pt_BR -f UTF-8 pt_BR.UTF-8) and run the tests under "
           "LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8";
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    char written[16];
    std::snprintf(written, sizeof written, "%.2f", 36.9);
    EXPECT_STREQ(written, "36,90") << "the hazard the number conversions must not depend on";
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
}

TEST(RegionalSettings, RoundingDoesNotDependOnTheCLibrarysDecimalSeparator)
{
    struct Case {
        double value;
        int decimals;
        bool halfEven;
        double rounded;
    } cases[] = {
        { 36.9, 2, false, 36.9 },
        { 36.9, 0, false, 37 },
        { 2.675, 2, false, 2.68 },
        { -1.005, 2, false, -1.01 },
        { 1.3333 * 3, 4, false, 3.9999 },
        { 123456789.125, 2, false, 123456789.13 },
        { 1.5e20, 2, false, 1.5e20 },
        { 4.4e-7, 4, false, 0 },
        { 12.5, 6, true, 12.5 },
        { 12.6, 6, true, 12.6 },
        { 2.5000005, 6, true, 2.5 },
        { 2.5000015, 6, true, 2.500002 },
        { -0.125, 2, true, -0.12 },
    };
    for (const Case& c : cases) {
        const double r
            = c.halfEven ? Numbers::roundHalfEven(c.value, c.decimals) : Numbers::round(c.value, c.decimals);
        EXPECT_DOUBLE_EQ(r, c.rounded) << c.value << " at " << c.decimals << (c.halfEven ? " half-even" : "");
    }
    // The stock check compares such values; 12,5 against 12,6 once came out as 1 against 1.
    EXPECT_LT(Numbers::roundHalfEven(12.5, 6), Numbers::roundHalfEven(12.6, 6));

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(Numbers::format2(36.9), QStringLiteral("36,90"));
    EXPECT_EQ(Numbers::format4(0.125 * 8.8), QStringLiteral("1,1000"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(Numbers::parse(QStringLiteral("36,90"), &ok), 36.9);
    EXPECT_TRUE(ok);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Numbers::format2(36.9), QStringLiteral("36.90"));
}
