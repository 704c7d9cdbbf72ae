/*
 * Checks, without a printer, how a slip becomes text and bytes. Session and records go through
 * slipContent(), which gives items of line, column and text with accents still in place;
 * RawSlipRenderer puts such items on a grid and turns a page into bytes, while the printer's name
 * decides its language through an ordered keyword table. The SlipContent fixture sets the
 * process-wide locale and puts C back after each test.
 */
#include "printing/ImprimirGeral.h"
#include "printing/PrinterLanguageTable.h"
#include "printing/RawSlipRenderer.h"
#include "printing/SemAcento.h"
#include "station/SessionState.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

TEST(SemAcento, PrintsPlainLettersForAccentsAndOrdinals)
{
    // In these cases one letter gives one letter, so a text keeps its length and the columns after
    // it do not move.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        { QStringLiteral("Nº Cliente"), QStringLiteral("No Cliente") },
        { QStringLiteral("1ª via"), QStringLiteral("1a via") },
        { QStringLiteral("AÇÃO ação"), QStringLiteral("ACAO acao") },
        { QStringLiteral("áàâãä éèêë íìîï óòôõö úùûü"), QStringLiteral("aaaaa eeee iiii ooooo uuuu") },
        { QStringLiteral("ÁÀÂÃÄ ÉÈÊË ÍÌÎÏ ÓÒÔÕÖ ÚÙÛÜ"), QStringLiteral("AAAAA EEEE IIII OOOOO UUUU") },
        { QStringLiteral("Ñandú niño"), QStringLiteral("Nandu nino") },
        // Only the listed letters change; the printer text turns the rest into "?".
        { QStringLiteral("R$ 10,00 € ß"), QStringLiteral("R$ 10,00 € ß") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SemAcento(c.in), c.out) << c.in.toStdString();
}

TEST(PrinterLanguageTable, FirstKeywordFoundInTheNameDecides)
{
    // The order of the table's lines decides, not the order of the words in the name: EPSON_USB_TM
    // is graphics although EPSON stands first in it. A name without a known keyword, such as "Sala
    // dos fundos", falls back to graphics.
    const QStringList table = PrinterLanguageTable::defaultLines();
    const struct {
        const char* printer;
        PrinterLanguage language;
    } cases[] = {
        { "EPSON_LX300_TEST", PrinterLanguage::Epson },
        { "Epson LX-300+ no balcão", PrinterLanguage::Epson },
        // The graphics lines come first: a USB or HP printer with EPSON in its name is graphics.
        { "EPSON_USB_TM", PrinterLanguage::Grafico },
        { "hp-epson-compat", PrinterLanguage::Grafico },
        { "Stylus Photo", PrinterLanguage::Grafico },
        { "Generic Text-Only", PrinterLanguage::Epson },
        { "OKIDATA ML320", PrinterLanguage::Epson },
        { "RIMA XT-180", PrinterLanguage::Rima },
        { "Emilia PCL", PrinterLanguage::Rima },
        { "Laser PCL5", PrinterLanguage::HP },
        { "BEMATECH MP-4200", PrinterLanguage::Bobina },
        { "Sweda SI-300", PrinterLanguage::Bobina },
        { "DARUMA FS700", PrinterLanguage::Bobina },
        // DR700 names a language this program does not drive.
        { "DR700 Caixa", PrinterLanguage::Grafico },
        { "Sala dos fundos", PrinterLanguage::Grafico },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrinterLanguageTable::languageFor(table, QString::fromUtf8(c.printer)), c.language)
            << c.printer;
}

TEST(PrinterLanguageTable, SkipsCommentsLinesWithoutEqualsAndEmptyKeywords)
{
    // The comment, the line without "=" and the empty keyword are passed over; an empty keyword
    // would otherwise be found in every name and make Okidata HP. The fourth line wins for "Epson
    // FX" with case and spaces ignored, and the fifth comes too late to matter.
    const QStringList table = {
        QStringLiteral("// EPSON=BOBINA"),
        QStringLiteral("EPSON BOBINA"),
        QStringLiteral("=HP"),
        QStringLiteral("  epson = rima "),
        QStringLiteral("EPSON=EPSON"),
    };
    EXPECT_EQ(PrinterLanguageTable::languageFor(table, QStringLiteral("Epson FX")), PrinterLanguage::Rima);
    EXPECT_EQ(PrinterLanguageTable::languageFor(table, QStringLiteral("Okidata")), PrinterLanguage::Grafico);
}

class SlipContent : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static SessionState session(const char* code)
    {
        SessionState s;
        s.OperationCode = QString::fromLatin1(code);
        s.NextPreSaleNumber = 125;
        s.NextSaleNumber = 812;
        s.SellerName = QStringLiteral("JOSÉ");
        return s;
    }
    static QStringList texts(const QList<TextPage::Item>& items)
    {
        QStringList out;
        // The text goes in last, so a percent sign in it cannot be taken for a placeholder.
        for (const auto& item : items)
            out << QStringLiteral("%1,%2 %3").arg(item.line).arg(item.column).arg(item.text);
        return out;
    }
};

TEST_F(SlipContent, HeaderAndDatePerOperationCode)
{
    // The two dates differ so that a swap shows: CF prints the last one, the other codes the
    // first.
    const SlipRecords records = SlipRecords::fromValues(37, QDate(2024, 3, 7), QDate(2024, 3, 8));
    const struct {
        const char* code;
        const char* line3;
        const char* line5;
    } cases[] = {
        { "CF", "3,1 VDC Nº: 125", "5,1 Emissao: 08/03/2024" },
        { "OR", "3,1 OR Nº: 812 | Nº Cliente: 37", "5,1 Emissao: 07/03/2024" },
        { "VL", "3,1 VL Nº: 812 | Nº Cliente: 37", "5,1 Emissao: 07/03/2024" },
        { "PD", "3,1 PD Nº: 812 | Nº Cliente: 37", "5,1 Emissao: 07/03/2024" },
        { "NF", "3,1 PNF Nº: 812 | Nº Cliente: 37", "5,1 Emissao: 07/03/2024" },
        { "", "3,1  | Nº Cliente: 37", "5,1 Emissao: 07/03/2024" },
        { "FO", "3,1  | Nº Cliente: 37", "5,1 Emissao: 07/03/2024" },
    };
    for (const auto& c : cases) {
        // An empty or unknown code loses its label and number but keeps the separator, the client
        // and the remaining lines.
        const QStringList expected = { QString::fromUtf8(c.line3), QString::fromUtf8(c.line5),
            QStringLiteral("7,1 Vendedor: JOSÉ"), QStringLiteral("9,1 .") };
        EXPECT_EQ(texts(slipContent(session(c.code), records)), expected) << c.code;
    }
}

TEST_F(SlipContent, NullColumnsPrintAsNothing)
{
    // A null integer column, as the SQL layer hands it over.
    const SlipRecords records
        = SlipRecords::fromValues(QVariant(QMetaType::fromType<int>()), QVariant(), QVariant());
    const QStringList lines = texts(slipContent(session("NF"), records));
    // A null integer converts to 0, so the null has to be noticed before conversion or the slip
    // would show client 0.
    EXPECT_EQ(lines.value(0), QStringLiteral("3,1 PNF Nº: 812 | Nº Cliente: "));
    EXPECT_EQ(lines.value(1), QStringLiteral("5,1 Emissao: "));
}

TEST_F(SlipContent, DateTimeColumnsPrintTheirDateOnly)
{
    const SlipRecords records = SlipRecords::fromValues(
        37, QDateTime(QDate(2024, 12, 31), QTime(23, 59)), QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    EXPECT_EQ(texts(slipContent(session("PD"), records)).value(1), QStringLiteral("5,1 Emissao: 31/12/2024"));
    EXPECT_EQ(texts(slipContent(session("CF"), records)).value(1), QStringLiteral("5,1 Emissao: 02/01/2025"));
}

TEST_F(SlipContent, ReadsOnlyTheDatasetOfItsCode)
{
    // A coupon slip reads the pre-sale alone; the sale document's dataset may be closed.
    SlipRecords cupom;
    // The other readers stay unset, and calling one throws, which is how the NF slip shows that it
    // needs them.
    cupom.preVendasDataEmissao = [] { return QVariant(QDate(2024, 3, 8)); };
    EXPECT_NO_THROW(slipContent(session("CF"), cupom));
    EXPECT_ANY_THROW(slipContent(session("NF"), cupom));
}

TEST(RawSlipRenderer, PlacesTextsAtTheirColumnsWithinTheWidth)
{
    TextPage page;
    page.columns = 10;
    page.items = {
        { 2, 4, QStringLiteral("abc") }, { 2, 1, QStringLiteral("XY") },
        { 2, 5, QStringLiteral("Z") }, // overwrites "b"
        { 4, 8, QStringLiteral("12345") }, // cut at the width
        { 5, 11, QStringLiteral("gone") }, // starts past the width
    };
    // Row 2 takes XY in columns 1 and 2 and abc in 4 to 6, then Z replaces the b. From column 8
    // only 123 fits in 10 columns, and row 5 stays as an empty row. Rows carry no trailing blanks.
    EXPECT_EQ(RawSlipRenderer::grid(page, page.columns), QStringList({ "", "XY aZc", "", "       123", "" }));
}

TEST(RawSlipRenderer, RollPrinterContinuesLongRowsAtFortyColumns)
{
    TextPage page;
    page.language = PrinterLanguage::Bobina;
    page.columns = 63;
    page.lines = 1;
    page.items = { { 1, 1, QString(50, QLatin1Char('x')) }, { 3, 1, QStringLiteral("fim") } };
    const QByteArray expected = QByteArray("\x1b@") + QByteArray(40, 'x') + "\n" + QByteArray(10, 'x') + "\n"
        + "\n" + "fim\n" + "\n";
    EXPECT_EQ(RawSlipRenderer::render(page), expected);
}
