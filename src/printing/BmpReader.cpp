/*
 * Turns an uncompressed BMP into a one-bit bitmap that is black where the picture is dark. The
 * overloads for a path and for bytes both end in the one for a device, which reads headers and
 * palette, checks size and format, and only then fetches the pixels in one piece. Palette entries
 * are judged dark or light once, before the pixel loop; 16- and 32-bit pixels go through channel
 * masks. Header fields and pixels are read with bounds checks, and unusable input ends in a
 * PrintFailure, to which the path overload adds the file name.
 */
#include "printing/BmpReader.h"

#include "printing/PrintFailure.h"

#include <QBuffer>
#include <QFile>
#include <array>
#include <bit>

namespace {

// What comes before the pixels: the file header, an info header, the colour masks and a
// 256-colour palette. The v5 info header (124 bytes) is the largest written; a larger one is
// read as far as it goes, up to a bound no bitmap comes near.
constexpr qint64 kPaletteRoom = 16 + 256 * 4;
// The first read is 14 + 124 + 1040 = 1178 bytes.
constexpr qint64 kHeadBytes = 14 + 124 + kPaletteRoom;
constexpr quint32 kLargestHeader = 64 * 1024;

constexpr quint32 kRgb = 0;
constexpr quint32 kRle8 = 1;
constexpr quint32 kRle4 = 2;
constexpr quint32 kBitFields = 3;
constexpr quint32 kAlphaBitFields = 6;

// Marked as never returning, so the cases that call it need no break after it.
[[noreturn]] void fail(const QString& why) { throw PrintFailure(QStringLiteral("bitmap inválido: ") + why); }

// Little-endian fields, each read only inside the file.
class Fields {
public:
    explicit Fields(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    void need(qint64 at, qint64 count) const
    {
        if (at < 0 || count < 0 || at + count > m_bytes.size())
            fail(QStringLiteral("arquivo truncado"));
    }
    quint8 u8(qint64 at) const
    {
        need(at, 1);
        return quint8(m_bytes[qsizetype(at)]);
    }
    quint16 u16(qint64 at) const { return quint16(u8(at) | u8(at + 1) << 8); }
    // Widened to 32 unsigned bits before the shift, so a high top byte cannot run into the sign of
    // an int.
    quint32 u32(qint64 at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
    qint32 s32(qint64 at) const { return qint32(u32(at)); }

private:
    // A reference, so the array has to outlive the reader. Bytes appended later are seen too,
    // which read() needs when it extends head.
    const QByteArray& m_bytes;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
class Channel {
public:
    Channel() = default;
    // The mask 0x03e0 gives shift 5 and 5 bits. A zero mask has 32 trailing zeros, too many for a
    // 32-bit shift, so it gets 0.
    explicit Channel(quint32 mask)
        : m_mask(mask)
        , m_shift(mask ? std::countr_zero(mask) : 0)
        , m_bits(std::popcount(mask))
    {
    }
    bool present() const { return m_mask != 0; }
    int value(quint32 pixel) const
    {
        if (!m_mask)
            return 0;
        // Wide channels drop their low bits: 1023 in 10 bits becomes 1023 >> 2 = 255. Narrow ones
        // are stretched: in 5 bits, 31 becomes 255 and 16 becomes 4080 / 31 = 131.
        const quint32 v = (pixel & m_mask) >> m_shift;
        if (m_bits >= 8)
            return int(v >> (m_bits - 8));
        return int(v * 255 / ((1u << m_bits) - 1));
    }

private:
    quint32 m_mask = 0;
    int m_shift = 0;
    int m_bits = 0;
};

// The weights add up to 1000, so this is brightness below 128 in whole numbers. Grey 127 is dark
// and 128 is not; pure red (76245) is dark, pure green (149685) is not.
bool dark(int red, int green, int blue) { return 299 * red + 587 * green + 114 * blue < 128 * 1000; }

} // namespace

QString BmpReader::tooLargeText(qint64 width, qint64 height)
{
    return QStringLiteral("tamanho %1 x %2 pontos, grande demais para um logotipo").arg(width).arg(height);
}

MonoBitmap BmpReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintFailure(
            QStringLiteral("logotipo ") + path + QStringLiteral(" ilegível: ") + file.errorString());
    try {
        return read(file);
    } catch (const PrintFailure& failure) {
        throw PrintFailure(QStringLiteral("logotipo ") + path + QStringLiteral(": ") + failure.message());
    }
}

MonoBitmap BmpReader::read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

MonoBitmap BmpReader::read(QIODevice& device)
{
    // The headers, the colour masks and a full palette come first; the pixels are read only
    // once the header has said how many there are and the file holds them all.
    QByteArray head = device.read(kHeadBytes);
    const Fields in(head);
    // The size test comes first, as head may hold fewer than two bytes. A short read is no error
    // yet: Fields reports it when a missing byte is asked for.
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M')
        fail(QStringLiteral("não começa por \"BM\""));
    const qint64 dataAt = in.u32(10);
    const quint32 headerSize = in.u32(14);
    qint64 paletteAt = 14 + qint64(headerSize);
    int paletteEntry = 4;
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bpp = 0;
    quint32 compression = kRgb;
    quint32 colorsUsed = 0;
    // The oldest header has 16-bit sizes and 3-byte palette entries. It has no compression or
    // colour count, so the defaults above stand, and its rows run bottom-up.
    if (headerSize == 12) {
        width = in.u16(18);
        height = in.u16(20);
        bpp = in.u16(24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= kLargestHeader) {
        width = in.s32(18);
        const qint64 rows = in.s32(22);
        // A negative height marks rows stored top-down. Negating in 64 bits also works for the
        // lowest 32-bit value.
        topDown = rows < 0;
        height = rows < 0 ? -rows : rows;
        bpp = in.u16(28);
        compression = in.u32(30);
        colorsUsed = in.u32(46);
    } else {
        fail(QStringLiteral("cabeçalho de %1 bytes").arg(headerSize));
    }
    // A 200-byte header puts the end at 14 + 200 + 1040 = 1254, so 76 more bytes are read. A first
    // read that came back short means the file has ended.
    if (const qint64 end = paletteAt + kPaletteRoom; end > head.size() && head.size() == kHeadBytes)
        head += device.read(end - head.size());
    if (width <= 0 || height <= 0)
        fail(QStringLiteral("tamanho %1 x %2").arg(width).arg(height));
    // The 64-bit product cannot overflow with sides of at most 2^31, and the limit is applied
    // before pixels are read or the bitmap is made.
    if (width * height > kMaxDots)
        fail(tooLargeText(width, height));

    Channel red, green, blue, alpha;
    switch (compression) {
    case kRgb:
        // Without masks in the file, 16-bit pixels hold 5 bits per channel and 32-bit ones hold 8,
        // with the fourth byte ignored.
        if (bpp == 16)
            red = Channel(0x7c00), green = Channel(0x03e0), blue = Channel(0x001f);
        else
            red = Channel(0xff0000), green = Channel(0x00ff00), blue = Channel(0x0000ff);
        break;
    case kBitFields:
    case kAlphaBitFields: {
        if (bpp != 16 && bpp != 32)
            fail(QStringLiteral("máscaras de cor com %1 bits por ponto").arg(bpp));
        // The masks sit inside the later headers, or right after the 40-byte one.
        const qint64 masksAt = 14 + 40;
        // Without a fourth mask, the bytes after the blue one mean something else and would make
        // pixels look transparent.
        const bool withAlpha = headerSize >= 56 || compression == kAlphaBitFields;
        if (headerSize == 40)
            paletteAt += withAlpha ? 16 : 12;
        red = Channel(in.u32(masksAt));
        green = Channel(in.u32(masksAt + 4));
        blue = Channel(in.u32(masksAt + 8));
        if (withAlpha)
            alpha = Channel(in.u32(masksAt + 12));
        break;
    }
    case kRle8:
    case kRle4:
        fail(QStringLiteral("compressão RLE não suportada; salve o logotipo sem compressão"));
    default:
        fail(QStringLiteral("compressão %1 não suportada").arg(compression));
    }

    std::array<bool, 256> paletteDark {};
    switch (bpp) {
    case 1:
    case 4:
    case 8: {
        const quint32 room = 1u << bpp;
        // A count of 0 means a full palette, 16 entries at 4 bits. A larger count is cut to the
        // room, which keeps i inside the array. Entries past the count stay light.
        const quint32 count = colorsUsed == 0 || colorsUsed > room ? room : colorsUsed;
        for (quint32 i = 0; i < count; ++i) {
            const qint64 at = paletteAt + qint64(i) * paletteEntry;
            // Entries are stored blue, green, red.
            paletteDark[i] = dark(in.u8(at + 2), in.u8(at + 1), in.u8(at));
        }
        break;
    }
    case 16:
    case 24:
    case 32:
        break;
    default:
        fail(QStringLiteral("%1 bits por ponto").arg(bpp));
    }

    // Rows are padded to 4 bytes: 3 pixels of 24 bits need 9 bytes and take (72 + 31) / 32 * 4 =
    // 12.
    const qint64 stride = (width * bpp + 31) / 32 * 4;
    // Checked before reading, so a header that promises more than the file holds does not cause a
    // large allocation.
    if ((!device.isSequential() && device.size() < dataAt + stride * height) || !device.seek(dataAt))
        fail(QStringLiteral("arquivo truncado"));
    const QByteArray pixels = device.read(stride * height);
    const Fields px(pixels);
    // Catches a read that came back short.
    px.need(0, stride * height);
    MonoBitmap bitmap = MonoBitmap::blank(int(width), int(height));
    for (qint64 row = 0; row < height; ++row) {
        const qint64 line = row * stride;
        // Bottom-up files store the lowest row first: with height 3, row 0 lands on y = 2.
        const int y = int(topDown ? row : height - 1 - row);
        for (qint64 x = 0; x < width; ++x) {
            bool black = false;
            switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 is in byte 1, shifted by 6.
                black = paletteDark[(px.u8(line + x / 8) >> (7 - x % 8)) & 1];
                break;
            case 4:
                // An even x is in the high half of the byte, an odd one in the low half.
                black = paletteDark[(px.u8(line + x / 2) >> (x % 2 ? 0 : 4)) & 0xf];
                break;
            case 8:
                black = paletteDark[px.u8(line + x)];
                break;
            case 24: {
                const qint64 at = line + x * 3;
                black = dark(px.u8(at + 2), px.u8(at + 1), px.u8(at));
                break;
            }
            default: {
                const quint32 pixel = bpp == 16 ? px.u16(line + x * 2) : px.u32(line + x * 4);
                // A pixel less than half opaque stays white, whatever its colour.
                const bool transparent = alpha.present() && alpha.value(pixel) < 128;
                black = !transparent && dark(red.value(pixel), green.value(pixel), blue.value(pixel));
                break;
            }
            }
            bitmap.setBlack(int(x), y, black);
        }
    }
    return bitmap;
}
