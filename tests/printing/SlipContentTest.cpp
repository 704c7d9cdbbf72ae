/*
 * Checks the slip's building blocks without a print queue: accent folding, the choice of printer
 * language, the slip's text items, the raw text and logo streams, and the bitmap reader. The slip
 * tests turn session and record values into positioned items, and the renderer tests turn items
 * into rows or bytes. The logo tests share one dot pattern: it is written as bitmap files that the
 * reader must turn back into the same dots, and as printer jobs that LogoDecoder must read back.
 * Files that Qt cannot supply are assembled byte by byte, so the tests depend on exact header
 * offsets and little-endian fields.
 */
#include "LogoDecoder.h"
#include "SlipSample.h"

#include "printing/BmpReader.h"
#include "printing/ImprimirGeral.h"
#include "printing/PrintFailure.h"
#include "printing/PrinterLanguageTable.h"
#include "printing/RawLogoRenderer.h"
#include "printing/RawSlipRenderer.h"
#include "printing/SemAcento.h"
#include "station/SessionState.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

TEST(SemAcento, PrintsPlainLettersForAccentsAndOrdinals)
{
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
    // The order of the default lines is part of what is tested. "Emilia PCL" gives Rima although
    // "Laser PCL5" gives HP, so the line that matches the first name must stay ahead of the PCL
    // one. A name that matches no line, such as "Sala dos fundos", falls back to Grafico.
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
    // For "Epson FX" the first usable line is "  epson = rima ": spaces around both parts and
    // letter case do not count, and the later EPSON=EPSON is not reached. An empty keyword is
    // contained in every name, so if "=HP" were accepted, "Okidata" would come out as HP instead
    // of the Grafico fallback.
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
    // The default locale belongs to the whole process, so it is put back to C to keep Brazilian
    // formatting out of the tests that run next.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static SessionState session(const char* code) { return SlipSample::session(QString::fromLatin1(code)); }
    // Flattens each item to "line,column text", so one list comparison covers position, text,
    // order and number of items. The text goes in with the last arg(), so a percent sign in it
    // cannot be taken for a placeholder.
    static QStringList texts(const QList<TextPage::Item>& items)
    {
        QStringList out;
        for (const auto& item : items)
            out << QStringLiteral("%1,%2 %3").arg(item.line).arg(item.column).arg(item.text);
        return out;
    }
};

TEST_F(SlipContent, HeaderAndDatePerOperationCode)
{
    // The sample holds different numbers and dates for the two documents, which makes a read from
    // the wrong one visible: CF must show 125 and 08/03, the other codes 07/03. An empty or
    // unlisted code such as FO loses its label and number but keeps the separator and the client.
    const SlipRecords records = SlipSample::records();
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
        // The seller and the closing dot do not depend on the code. "JOSÉ" still has its accent
        // here, because folding to plain letters is not part of building the content.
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
    // A null integer QVariant converts to 0, so a missing null check would print "Nº Cliente: 0".
    // The 812 still appears because it does not come from the three values given to fromValues.
    const QStringList lines = texts(slipContent(session("NF"), records));
    EXPECT_EQ(lines.value(0), QStringLiteral("3,1 PNF Nº: 812 | Nº Cliente: "));
    EXPECT_EQ(lines.value(1), QStringLiteral("5,1 Emissao: "));
}

TEST_F(SlipContent, DateTimeColumnsPrintTheirDateOnly)
{
    // The second value is the date the PD slip prints and the third the one CF prints. The times
    // sit at the two ends of a day, 23:59 and 00:00, so a shift in either direction would change a
    // printed date.
    const SlipRecords records = SlipRecords::fromValues(
        37, QDateTime(QDate(2024, 12, 31), QTime(23, 59)), QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    EXPECT_EQ(texts(slipContent(session("PD"), records)).value(1), QStringLiteral("5,1 Emissao: 31/12/2024"));
    EXPECT_EQ(texts(slipContent(session("CF"), records)).value(1), QStringLiteral("5,1 Emissao: 02/01/2025"));
}

TEST_F(SlipContent, ReadsOnlyTheDatasetOfItsCode)
{
    // A coupon slip reads the pre-sale alone; the sale document's dataset may be closed.
    SlipRecords cupom;
    // Only the pre-sale date gets a reader. CF must manage with that one, while NF must throw as
    // soon as it needs a column of the sale; an eager read of all columns would break the CF case.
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
    EXPECT_EQ(RawSlipRenderer::grid(page, page.columns), QStringList({ "", "XY aZc", "", "       123", "" }));
}

TEST(RawSlipRenderer, RollPrinterContinuesLongRowsAtFortyColumnsAndFeedsOutToTheCut)
{
    // The page claims 63 columns but the roll takes 40, so the 50 characters become rows of 40 and
    // 10. Row 2 is empty and "fim" follows it, one paper line lower than its number because of the
    // continuation. In the expected bytes the escape "\x1b" is kept apart from "d", which C++
    // would otherwise read as another hex digit.
    TextPage page;
    page.language = PrinterLanguage::Bobina;
    page.columns = 63;
    page.lines = 1;
    page.items = { { 1, 1, QString(50, QLatin1Char('x')) }, { 3, 1, QStringLiteral("fim") } };
    // After the page length's line feed: four more lines (ESC d 4) take the last line past the
    // tear bar, and a partial cut (GS V 1) that printers without a cutter ignore.
    const QByteArray expected = QByteArray("\x1b@") + QByteArray(40, 'x') + "\n" + QByteArray(10, 'x') + "\n"
        + "\n" + "fim\n" + "\n"
        + QByteArray("\x1b"
                     "d\x04\x1dV\x01",
            6);
    EXPECT_EQ(RawSlipRenderer::render(page), expected);
}

namespace {

// Dots as text rows, "#" black: the pictures below are easier to read so.
MonoBitmap dotsFrom(const QStringList& rows)
{
    // The first row sets the width for the whole bitmap, so the other rows must not be longer. An
    // empty list gives a 0 x 0 bitmap.
    MonoBitmap bitmap = MonoBitmap::blank(rows.isEmpty() ? 0 : int(rows.first().size()), int(rows.size()));
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            bitmap.setBlack(x, y, rows[y][x] == QLatin1Char('#'));
    return bitmap;
}

// An uneven pattern of 13 x 7 dots: odd width and height show row padding and band ends.
bool patternDot(int x, int y) { return (x * 3 + y * 5) % 7 < 3 || x == 12; }

MonoBitmap pattern()
{
    // 13 dots take one full byte and 5 bits of a second, and 7 rows do not fill an 8-dot band. The
    // last column is all black, so a reader or renderer that drops the leftover bits fails the
    // comparison.
    MonoBitmap bitmap = MonoBitmap::blank(13, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            bitmap.setBlack(x, y, patternDot(x, y));
    return bitmap;
}

QByteArray bmpOf(const QImage& image)
{
    // The buffer writes straight into `bytes`, which is declared first so that it outlives it. The
    // check is EXPECT_TRUE because ASSERT_TRUE can only be used in functions that return void.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// Low byte first, as bitmap files store numbers: put32 of 54 appends 36 00 00 00 in hex. Higher
// bits are masked off, so put16 silently keeps only the low 16.
void put16(QByteArray& b, quint32 v) { b += char(v & 0xff), b += char((v >> 8) & 0xff); }
void put32(QByteArray& b, quint32 v) { put16(b, v & 0xffff), put16(b, v >> 16); }

// A bitmap file made by hand, for the headers and masks Qt does not write. `pixel` gives the
// bytes of one dot of the pattern; rows are padded to four bytes.
QByteArray handMade(int headerSize, int bpp, quint32 compression, bool topDown, const QList<quint32>& masks,
    const std::function<QByteArray(bool black)>& pixel)
{
    // The pixels are built before the headers, because both the image size and the file size
    // depend on their length.
    const MonoBitmap dots = pattern();
    QByteArray pixels;
    for (int row = 0; row < dots.height; ++row) {
        // Bitmap rows normally run from the bottom up, so the first row in the file is y = 6 of
        // the 7. In a top-down file it is y = 0, and the negative height written below tells the
        // reader so.
        const int y = topDown ? row : dots.height - 1 - row;
        QByteArray line;
        for (int x = 0; x < dots.width; ++x)
            line += pixel(dots.black(x, y));
        // At 24 bits, 13 dots are 39 bytes and get one zero; at 16 bits, 26 become 28; at 32 bits,
        // 52 need none.
        while (line.size() % 4)
            line += '\0';
        pixels += line;
    }
    QByteArray header;
    put32(header, quint32(headerSize));
    // The 12-byte header has 16-bit sizes and no field for compression, and its height cannot be
    // negative here. Callers must therefore pass topDown as false and compression as 0 with it.
    if (headerSize == 12) {
        put16(header, quint32(dots.width)), put16(header, quint32(dots.height)), put16(header, 1),
            put16(header, bpp);
    } else {
        put32(header, quint32(dots.width));
        // For a top-down file -7 is stored in two's complement, as F9 FF FF FF.
        put32(header, quint32(topDown ? -dots.height : dots.height));
        put16(header, 1), put16(header, quint32(bpp)), put32(header, compression);
        put32(header, quint32(pixels.size()));
        for (int i = 0; i < 4; ++i)
            put32(header, 0);
    }
    QByteArray masksBytes;
    for (quint32 mask : masks)
        put32(masksBytes, mask);
    // Headers longer than 40 bytes hold the masks inside themselves, from byte 40 on, and the rest
    // is filled with zeros: 40 + 16 + 68 = 124. The separate copy is cleared so the masks are
    // neither written twice nor counted twice in the offset. With a 40-byte header they stay
    // between header and pixels.
    if (headerSize > 40) {
        header += masksBytes;
        masksBytes.clear();
        header += QByteArray(headerSize - header.size(), '\0');
    }
    QByteArray file = "BM";
    // Counted from the start of the file, with its 14-byte file header: 14 + 40 + 12 = 66 for the
    // 5-6-5 case, where three masks follow the header.
    const quint32 offset = quint32(14 + header.size() + masksBytes.size());
    put32(file, offset + quint32(pixels.size()));
    put32(file, 0);
    put32(file, offset);
    return file + header + masksBytes + pixels;
}

} // namespace

TEST(BmpReader, ReadsEveryDepthQtWritesAsDarkAndLightDots)
{
    const struct {
        const char* name;
        QImage::Format format;
        QRgb dark;
        QRgb light;
    } cases[] = {
        { "1 bit", QImage::Format_Mono, qRgb(0, 0, 0), qRgb(255, 255, 255) },
        { "4 bits", QImage::Format_Indexed8, qRgb(0, 0, 128), qRgb(255, 255, 0) },
        { "8 bits", QImage::Format_Grayscale8, qRgb(40, 40, 40), qRgb(220, 220, 220) },
        { "24 bits", QImage::Format_RGB32, qRgb(120, 20, 20), qRgb(200, 220, 255) },
    };
    // The colours are mostly neither black nor white, so the reader has to judge by lightness:
    // dark blue against yellow must give the same dots as black against white.
    for (const auto& c : cases) {
        QImage image(13, 7, QImage::Format_RGB32);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                image.setPixel(x, y, patternDot(x, y) ? c.dark : c.light);
        // Qt writes an 8-bit indexed image with 16 colours or fewer at 4 bits, so the short colour
        // table is what produces that depth.
        image = image.convertToFormat(c.format, { c.dark, c.light, qRgb(0, 128, 0) });
        EXPECT_EQ(BmpReader::read(bmpOf(image)), pattern()) << c.name;
    }
}

TEST(BmpReader, ReadsCoreHeadersTopDownRowsAndColourMasks)
{
    // The black dot is really a very dark blue. Its length is given explicitly because the literal
    // contains zero bytes, at which QByteArray would otherwise stop and return one byte instead of
    // three.
    const auto bgr
        = [](bool black) { return black ? QByteArray("\x10\x00\x00", 3) : QByteArray("\xff\xff\xff"); };
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        { "core header", handMade(12, 24, 0, false, {}, bgr) },
        { "top-down", handMade(40, 24, 0, true, {}, bgr) },
        { "16 bits 5-6-5 after the header",
            handMade(40, 16, 3, false, { 0xf800, 0x07e0, 0x001f },
                [](bool black) { return black ? QByteArray(2, '\0') : QByteArray("\xff\xff"); }) },
        // Light dots drawn black but fully transparent: paper.
        { "32 bits with alpha in a v5 header",
            handMade(124, 32, 3, false, { 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000 },
                [](bool black) { return black ? QByteArray("\0\0\0\xff", 4) : QByteArray(4, '\0'); }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BmpReader::read(c.file), pattern()) << c.name;
}

TEST(BmpReader, RefusesWhatIsNotAPlainBitmap)
{
    // Each broken file is a copy of this valid one with a single thing changed, so the message has
    // to name that fault and no other.
    const QByteArray good = handMade(40, 24, 0, false, {},
        [](bool black) { return black ? QByteArray(3, '\0') : QByteArray("\xff\xff\xff"); });
    QByteArray rle = good;
    // Bytes are counted from the start of the file: compression is at 30, width at 18, height at
    // 22 and bits per dot at 28. The values written are below 256, so changing the low byte is
    // enough.
    rle[30] = 1;
    QByteArray empty = good;
    empty[18] = 0;
    QByteArray huge = good;
    // 40000 is 9C40 in hex, stored as 40 9C 00 00. One replacement covers both width and height,
    // and the explicit length keeps the zero bytes.
    huge.replace(18, 8, QByteArray("\x40\x9c\x00\x00\x40\x9c\x00\x00", 8)); // 40000 x 40000
    QByteArray twoBits = good;
    twoBits[28] = 2;
    const struct {
        const char* name;
        QByteArray file;
        const char* says;
    } cases[] = {
        { "not a bitmap", QByteArray("GIF89a"), "não começa por \"BM\"" },
        { "header cut", good.left(20), "arquivo truncado" },
        { "pixels cut", good.chopped(5), "arquivo truncado" },
        { "run-length", rle, "compressão RLE" },
        { "no width", empty, "tamanho 0 x 7" },
        { "huge", huge, "tamanho 40000 x 40000" },
        { "2 bits", twoBits, "2 bits por ponto" },
    };
    for (const auto& c : cases) {
        try {
            // Returning normally reaches ADD_FAILURE, so a file that is wrongly accepted fails the
            // test. An exception of another type is not caught here and fails it too.
            BmpReader::read(c.file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const PrintFailure& failure) {
            EXPECT_TRUE(failure.message().contains(QString::fromUtf8(c.says)))
                << c.name << ": " << failure.message().toStdString();
        }
    }
}

namespace {

// A bitmap file of `size` bytes whose header comes from `head` and whose pixels are zeros
// made up on demand, counting what the reader takes from it.
class CountingBitmap : public QIODevice {
public:
    CountingBitmap(QByteArray head, qint64 size)
        : m_head(std::move(head))
        , m_size(size)
    {
        // Opened in the constructor so it can be handed to the reader at once. The mode is
        // buffered, so QIODevice may ask readData for larger blocks than the reader requested.
        open(QIODevice::ReadOnly);
    }
    // Reports the length without any data behind it, so a reader can compare it with what the
    // header promises before touching the pixels.
    qint64 size() const override { return m_size; }
    // Counts the bytes handed to QIODevice, read-ahead included, which is why the test allows more
    // than the 54 header bytes.
    qint64 taken = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // Limited to what is left of the pretended size, so a read at the end returns 0. Positions
        // past `m_head` are filled with zeros as they are asked for, and even a file of hundreds
        // of megabytes takes no memory.
        const qint64 n = std::min(max, m_size - pos());
        for (qint64 i = 0; i < n; ++i)
            data[i] = pos() + i < m_head.size() ? m_head[qsizetype(pos() + i)] : '\0';
        taken += std::max<qint64>(n, 0);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_size;
};

// The 54 bytes before the pixels of an uncompressed 24-bit bitmap of width x height.
QByteArray bitmapHead(quint32 width, quint32 height)
{
    // Rounds a row up to whole groups of four bytes: for 13 dots, (312 + 31) / 32 * 4 = 40. For
    // 8400 dots it is exactly 25200, so the size given in the test agrees with this header.
    const quint32 stride = (width * 24 + 31) / 32 * 4;
    QByteArray head = "BM";
    put32(head, 54 + stride * height), put32(head, 0), put32(head, 54);
    put32(head, 40), put32(head, width), put32(head, height), put16(head, 1), put16(head, 24);
    put32(head, 0), put32(head, stride * height);
    for (int i = 0; i < 4; ++i)
        put32(head, 0);
    return head;
}

} // namespace

// A logo refused for its size or for missing pixels is refused on its header: a 209 MB file
// is not read into memory to learn what its first 54 bytes say.
TEST(BmpReader, RefusesOnTheHeaderBeforeReadingThePixels)
{
    // The first file is as long as its header says, so only the number of dots, 8400 x 8300, can
    // be the reason to refuse it. The second has an acceptable size but 1000 bytes of pixels where
    // 48 million are due.
    const struct {
        const char* name;
        quint32 width, height;
        qint64 size; // of the file
        const char* says;
    } cases[] = {
        { "too many dots (209 MB)", 8400, 8300, 54 + qint64(8400 * 3) * 8300, "grande demais" },
        { "shorter than its header says", 4000, 4000, 54 + 1000, "arquivo truncado" },
    };
    for (const auto& c : cases) {
        CountingBitmap file(bitmapHead(c.width, c.height), c.size);
        try {
            BmpReader::read(file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const PrintFailure& failure) {
            EXPECT_TRUE(failure.message().contains(QString::fromUtf8(c.says)))
                << c.name << ": " << failure.message().toStdString();
        }
        // What one buffered read of the header takes, no more.
        EXPECT_LE(file.taken, 64 * 1024) << c.name;
    }
    // One that fits is read: its zeros are black dots.
    CountingBitmap fits(bitmapHead(13, 7), 54 + 40 * 7);
    // Shows that the refusals above come from the sizes and not from the device itself. The length
    // is 54 + 40 * 7 = 334 bytes, just what the header declares.
    const MonoBitmap read = BmpReader::read(fits);
    EXPECT_EQ(read.width, 13);
    EXPECT_EQ(read.height, 7);
    EXPECT_TRUE(read.black(12, 6));
}

TEST(RawLogoRenderer, PlacesThePictureAsTheCanvasStretchesIt)
{
    // A single black dot in one corner gives every flip a different picture. The page reaches from
    // the origin to the larger edge: 1 to 5 stretches each dot to 2 x 2 on a 5 x 5 page, and -1 to
    // 1 loses the black column and leaves one white column.
    const MonoBitmap corner = dotsFrom({ "#.", ".." });
    const struct {
        const char* name;
        int left, top, right, bottom;
        QStringList page;
    } cases[] = {
        { "as it is", 0, 0, 2, 2, { "#.", ".." } },
        { "right edge first: mirrored", 2, 0, 0, 2, { ".#", ".." } },
        { "bottom edge first: upside down", 0, 2, 2, 0, { "..", "#." } },
        { "stretched and moved", 1, 1, 5, 5, { ".....", ".##..", ".##..", ".....", "....." } },
        { "left of the page", -1, 0, 1, 2, { ".", "." } },
    };
    // Compared as text pictures, so a failure prints both pages row by row.
    for (const auto& c : cases)
        EXPECT_EQ(LogoDecoder::picture(RawLogoRenderer::place(corner, c.left, c.top, c.right, c.bottom)),
            LogoDecoder::picture(dotsFrom(c.page)))
            << c.name;
}

TEST(RawLogoRenderer, EachLanguageDecodesBackToThePage)
{
    const MonoBitmap page = pattern();
    const struct {
        PrinterLanguage language;
        MonoBitmap (*decode)(const QByteArray&);
    } cases[] = {
        { PrinterLanguage::Epson, LogoDecoder::escp },
        { PrinterLanguage::Rima, LogoDecoder::escp },
        { PrinterLanguage::Grafico, LogoDecoder::escp },
        { PrinterLanguage::Bobina, LogoDecoder::escPos },
        { PrinterLanguage::HP, LogoDecoder::pcl },
    };
    for (const auto& c : cases) {
        // A printer language sends whole bytes or bands, so the decoded bitmap may be larger than
        // the page, for instance 8 rows for 7. Cropping lets the page be compared exactly.
        const MonoBitmap decoded = c.decode(RawLogoRenderer::render(c.language, page));
        EXPECT_EQ(LogoDecoder::crop(decoded, page.width, page.height), page)
            << printerLanguageName(c.language).toStdString();
        // Completes the cropped comparison, which would not notice black dots printed to the right
        // of the page or below it.
        EXPECT_TRUE(LogoDecoder::blankBeyond(decoded, page.width, page.height));
    }
}
