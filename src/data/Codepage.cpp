/*
 * Converts between QString and single-byte text through 256-entry tables indexed by the byte. The
 * 1254 table is the 1252 one with eight positions replaced, and the way back is a hash map built
 * from it, so both directions agree. Tables and map are built on first use and then shared. The
 * check for missing characters uses the same map as the encoder, so it reports what would become
 * "?".
 */
#include "data/Codepage.h"

#include <array>
#include <unordered_map>

namespace {

using Table = std::array<char16_t, 256>;

// 0x80..0x9F of code page 1252; undefined positions keep their C1 code point so that
// they survive a round trip.
constexpr char16_t k1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

Table make1252()
{
    Table t {};
    for (int i = 0; i < 256; ++i)
        t[i] = char16_t(i);
    // Bytes outside 0x80..0x9F equal their Unicode code point; only this block is overlaid, so
    // 0x80 gives U+20AC while 0xE7 stays U+00E7.
    for (int i = 0; i < 32; ++i)
        t[0x80 + i] = k1252High[i];
    return t;
}

Table make1254()
{
    Table t = make1252();
    // 1252 has Ž and ž here; 1254 leaves both positions undefined, so they go back to their C1
    // code points.
    t[0x8E] = 0x008E;
    t[0x9E] = 0x009E;
    t[0xD0] = 0x011E; // Ğ
    t[0xDD] = 0x0130; // İ
    t[0xDE] = 0x015E; // Ş
    t[0xF0] = 0x011F; // ğ
    t[0xFD] = 0x0131; // ı
    t[0xFE] = 0x015F; // ş
    return t;
}

const Table& table1254()
{
    static const Table t = make1254();
    return t;
}

const Table& table1252()
{
    static const Table t = make1252();
    return t;
}

const std::unordered_map<char16_t, unsigned char>& reverse1254()
{
    static const auto map = [] {
        std::unordered_map<char16_t, unsigned char> m;
        const Table& t = table1254();
        for (int i = 0; i < 256; ++i)
            m.emplace(t[i], static_cast<unsigned char>(i));
        return m;
    }();
    return map;
}

QString decode(const Table& t, const char* data, int size)
{
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    // char may be signed: without the cast, byte 0xE7 would turn into the index -25.
    for (int i = 0; i < size; ++i)
        dst[i] = QChar(t[static_cast<unsigned char>(data[i])]);
    return out;
}

}

namespace Codepage {

QByteArray toWin1254(const QString& text)
{
    const auto& rev = reverse1254();
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        auto it = rev.find(u);
        out.append(it != rev.end() ? char(it->second) : '?');
    }
    return out;
}

QString notInWin1254(const QString& text)
{
    const auto& rev = reverse1254();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || rev.count(u) != 0)
            continue;
        // A surrogate pair is one character.
        const qsizetype n
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, n);
        // The loop's own ++i steps over the first unit; this skips the second one of a pair.
        i += n - 1;
        if (!out.contains(ch))
            out += ch;
    }
    return out;
}

QString fromWin1254(const char* data, int size) { return decode(table1254(), data, size); }

QString fromWin1254(const QByteArray& bytes)
{
    return decode(table1254(), bytes.constData(), int(bytes.size()));
}

QString fromWin1252(const QByteArray& bytes)
{
    return decode(table1252(), bytes.constData(), int(bytes.size()));
}

}
