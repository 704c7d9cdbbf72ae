/*
 * Turns the bytes of a printed logo back into a bitmap, so a test can compare the dots on paper
 * with the picture it meant to print. The ESC/P and PCL readers walk the job command by command,
 * while the ESC/POS one expects a single fixed layout; all three mark dots on a Paper and take the
 * bitmap from it at the end. They accept only the commands and settings they know: anything else
 * goes through failed(), which records a test failure and gives an empty bitmap.
 */
#include "LogoDecoder.h"

#include "printing/RawSlipRenderer.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr char ESC = '\x1b';
constexpr char GS = '\x1d';

// Dots set at (x, y) as a decoder meets them, grown to fit.
class Paper {
public:
    void set(int x, int y)
    {
        m_dots[{ y, x }] = true;
        m_width = std::max(m_width, x + 1);
        m_height = std::max(m_height, y + 1);
    }
    // Makes room for an area without setting dots. Without it, white columns or rows at the right
    // and bottom edges would be lost from the size.
    void reach(int width, int height)
    {
        m_width = std::max(m_width, width);
        m_height = std::max(m_height, height);
    }
    MonoBitmap bitmap() const
    {
        MonoBitmap b = MonoBitmap::blank(m_width, m_height);
        // The keys are (row, column), so the pair is swapped back here.
        for (const auto& [at, black] : m_dots)
            b.setBlack(at.second, at.first, black);
        return b;
    }

private:
    std::map<std::pair<int, int>, bool> m_dots;
    int m_width = 0;
    int m_height = 0;
};

// Past the end the result is -1, which equals no byte, so header comparisons need no length check
// of their own. The cast keeps bytes from 0x80 up from turning negative.
int byteAt(const QByteArray& job, qsizetype at) { return at < job.size() ? quint8(job[at]) : -1; }

MonoBitmap failed(const QString& why, qsizetype at)
{
    // Not fatal: the test carries on with the empty bitmap, and the message gives the offset at
    // which decoding stopped.
    ADD_FAILURE() << why.toStdString() << " at byte " << at;
    return {};
}

} // namespace

// A line feed moves only down and a carriage return only to the left, so a band needs both to
// start at the left edge below the last one.
MonoBitmap LogoDecoder::escp(const QByteArray& job)
{
    Paper paper;
    int x = 0;
    int y = 0;
    int spacing = 0; // in 1/216"
    qsizetype i = 0;
    while (i < job.size()) {
        const char c = job[i];
        if (c == '\r') {
            x = 0;
            ++i;
        } else if (c == '\n') {
            if (spacing != 24)
                return failed(QStringLiteral("line feed without ESC 3 24"), i);
            y += 8; // 24/216" is 8 dot rows at 72 dpi
            ++i;
        } else if (c == ESC && byteAt(job, i + 1) == '@') {
            // The reset also clears the spacing, so ESC 3 24 has to come again after it before the
            // next line feed is accepted.
            spacing = 0;
            i += 2;
        } else if (c == ESC && byteAt(job, i + 1) == '3' && i + 2 < job.size()) {
            spacing = byteAt(job, i + 2);
            i += 3;
        } else if (c == ESC && byteAt(job, i + 1) == '*' && i + 4 < job.size()) {
            if (byteAt(job, i + 2) != 1)
                return failed(QStringLiteral("bit image mode %1").arg(byteAt(job, i + 2)), i);
            // Low byte first: 44 and 1 give 44 + 256 = 300 columns, with one data byte for each.
            const int columns = byteAt(job, i + 3) | byteAt(job, i + 4) << 8;
            i += 5;
            if (i + columns > job.size())
                return failed(QStringLiteral("short bit image"), i);
            for (int col = 0; col < columns; ++col, ++x) {
                const int pins = byteAt(job, i + col);
                // The highest bit is the top pin: 0x81 sets the dots at y and y + 7.
                for (int pin = 0; pin < 8; ++pin)
                    if (pins & (0x80 >> pin))
                        paper.set(x, y + pin);
            }
            // Bands count at their full 8 rows, even where the lower pins are blank.
            paper.reach(x, y + 8);
            i += columns;
        } else {
            return failed(QStringLiteral("unknown byte %1").arg(byteAt(job, i)), i);
        }
    }
    return paper.bitmap();
}

// The layout is ESC @ (2 bytes), GS v 0 with its mode and sizes (8 bytes), the raster from byte
// 10, then the feed and cut.
MonoBitmap LogoDecoder::escPos(const QByteArray& job)
{
    if (!job.startsWith(QByteArray("\x1b@")))
        return failed(QStringLiteral("no ESC @"), 0);
    const qsizetype at = 2;
    if (byteAt(job, at) != GS || byteAt(job, at + 1) != 'v' || byteAt(job, at + 2) != '0')
        return failed(QStringLiteral("no GS v 0"), at);
    if (byteAt(job, at + 3) != 0)
        return failed(QStringLiteral("raster scaled"), at + 3);
    // The width is given in bytes and the height in dots, both low byte first; a width of 2 is 16
    // dots.
    const int rowBytes = byteAt(job, at + 4) | byteAt(job, at + 5) << 8;
    const int rows = byteAt(job, at + 6) | byteAt(job, at + 7) << 8;
    const qsizetype data = at + 8;
    // The job ends by feeding the paper out and cutting it.
    const QByteArray out = RawSlipRenderer::rollPaperOut();
    if (!job.endsWith(out))
        return failed(QStringLiteral("no feed and cut at the end"), job.size());
    // The sizes must account for every byte: 2 bytes by 3 rows need 10 + 6 bytes plus the ending.
    // This also keeps the loop below inside the raster.
    if (job.size() != data + qsizetype(rowBytes) * rows + out.size())
        return failed(
            QStringLiteral("raster of %1 bytes, job of %2").arg(rowBytes * rows).arg(job.size()), data);
    Paper paper;
    paper.reach(rowBytes * 8, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < rowBytes * 8; ++x)
            if (byteAt(job, data + qsizetype(y) * rowBytes + x / 8) & (0x80 >> (x % 8)))
                paper.set(x, y);
    return paper.bitmap();
}

// Position, unit and resolution persist between commands, as one command sets them and a later one
// uses them.
MonoBitmap LogoDecoder::pcl(const QByteArray& job)
{
    Paper paper;
    int cursorX = 0;
    int cursorY = 0;
    int unit = 0;
    int resolution = 0;
    bool raster = false;
    int row = 0;
    int rasterX = 0;
    qsizetype i = 0;
    while (i < job.size()) {
        if (job[i] != ESC)
            return failed(QStringLiteral("text outside a command"), i);
        if (byteAt(job, i + 1) == 'E') {
            i += 2;
            continue;
        }
        // ESC, a parameterised character, a group character, then values each ended by a
        // parameter letter: lower case goes on with the same group, upper case ends it.
        const char family = job[i + 1];
        const char group = job[i + 2];
        i += 3;
        // For example, ESC *p10x20Y yields "*pX" with 10, goes on because of the lower-case x,
        // then yields "*pY" with 20 and stops.
        for (bool more = true; more;) {
            qsizetype start = i;
            while (i < job.size() && (std::isdigit(quint8(job[i])) || job[i] == '-'))
                ++i;
            // A command without digits gets the value 0, since toInt() gives 0 for an empty text.
            const int value = job.mid(start, i - start).toInt();
            if (i >= job.size())
                return failed(QStringLiteral("command cut short"), i);
            const char letter = job[i++];
            more = std::islower(quint8(letter));
            const char what = char(std::toupper(quint8(letter)));
            const QByteArray command = QByteArray(1, family) + group + what;
            if (command == "&uD") {
                unit = value;
            } else if (command == "*tR") {
                resolution = value;
            } else if (command == "*pX") {
                cursorX = value;
            } else if (command == "*pY") {
                cursorY = value;
            } else if (command == "*rS") {
                // The raster width; rows carry their own length.
            } else if (command == "*rA") {
                // With both at 300, one cursor unit is one dot, so cursor positions can be used as
                // bitmap coordinates without scaling.
                if (unit != 300 || resolution != 300)
                    return failed(
                        QStringLiteral("raster at %1 dpi, units of 1/%2\"").arg(resolution).arg(unit), i);
                raster = true;
                row = 0;
                // Only a value of 1 starts the raster at the cursor column; otherwise it starts at
                // the left edge. The cursor row applies in both cases.
                rasterX = value == 1 ? cursorX : 0;
            } else if (command == "*bW") {
                if (!raster || i + value > job.size())
                    return failed(QStringLiteral("raster row outside a raster"), i);
                for (int x = 0; x < value * 8; ++x)
                    if (byteAt(job, i + x / 8) & (0x80 >> (x % 8)))
                        paper.set(rasterX + x, cursorY + row);
                paper.reach(rasterX + value * 8, cursorY + row + 1);
                ++row;
                // The row's bytes are raw data right behind the letter; they must be skipped or
                // they would be read as commands.
                i += value;
            } else if (command == "*rB") {
                raster = false;
            } else {
                return failed(QStringLiteral("unknown command ") + QString::fromLatin1(command), i);
            }
        }
    }
    return paper.bitmap();
}

// Takes the top left corner. It says nothing about dots outside that area; blankBeyond() with the
// same sizes covers those.
MonoBitmap LogoDecoder::crop(const MonoBitmap& bitmap, int width, int height)
{
    MonoBitmap part = MonoBitmap::blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.setBlack(x, y, bitmap.black(x, y));
    return part;
}

bool LogoDecoder::blankBeyond(const MonoBitmap& bitmap, int width, int height)
{
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if ((x >= width || y >= height) && bitmap.black(x, y))
                return false;
    return true;
}

// One line per row, each ended by a line feed, so two bitmaps can be compared as text and a
// difference seen in the test output.
QString LogoDecoder::picture(const MonoBitmap& bitmap)
{
    QString text;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x)
            text += bitmap.black(x, y) ? QLatin1Char('#') : QLatin1Char('.');
        text += QLatin1Char('\n');
    }
    return text;
}
