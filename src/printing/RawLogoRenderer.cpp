#include "printing/RawLogoRenderer.h"

#include "printing/RawSlipRenderer.h"

namespace {

constexpr char ESC = '\x1b';
constexpr char GS = '\x1d';

QByteArray esc(const char* sequence) { return QByteArray(1, ESC) + sequence; }

void appendLittle16(QByteArray& bytes, int value)
{
    bytes += char(value & 0xff);
    bytes += char((value >> 8) & 0xff);
}

// Row `y` packed eight dots to a byte, the leftmost dot in the high bit.
QByteArray packedRow(const MonoBitmap& page, int y)
{
    QByteArray row((page.width + 7) / 8, '\0');
    for (int x = 0; x < page.width; ++x)
        if (page.black(x, y))
            row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    return row;
}

} // namespace

MonoBitmap RawLogoRenderer::place(const MonoBitmap& picture, int left, int top, int right, int bottom)
{
    MonoBitmap page = MonoBitmap::blank(std::max(left, right), std::max(top, bottom));
    const int x0 = std::min(left, right);
    const int y0 = std::min(top, bottom);
    const int w = std::abs(right - left);
    const int h = std::abs(bottom - top);
    if (picture.isNull() || w == 0 || h == 0)
        return page;
    const bool mirrorX = right < left;
    const bool mirrorY = bottom < top;
    for (int dy = 0; dy < h; ++dy) {
        // Each dot takes the picture's dot under its centre.
        const int sy = int((2LL * dy + 1) * picture.height / (2LL * h));
        for (int dx = 0; dx < w; ++dx) {
            const int sx = int((2LL * dx + 1) * picture.width / (2LL * w));
            const int x = x0 + (mirrorX ? w - 1 - dx : dx);
            const int y = y0 + (mirrorY ? h - 1 - dy : dy);
            page.setBlack(x, y, picture.black(sx, sy));
        }
    }
    return page;
}

QByteArray RawLogoRenderer::render(PrinterLanguage language, const MonoBitmap& page)
{
    switch (language) {
    case PrinterLanguage::Bobina:
        return escPosRaster(page);
    case PrinterLanguage::HP:
        return pclRaster(page);
    case PrinterLanguage::Epson:
    case PrinterLanguage::Rima:
    case PrinterLanguage::Grafico:
        break;
    }
    return escpBitImage(page);
}

// Each column byte holds 8 dot rows, the top one in the high bit (the top pin). The closing
// reset restores the line spacing for the next job.
QByteArray RawLogoRenderer::escpBitImage(const MonoBitmap& page)
{
    QByteArray bytes = esc("@");
    bytes += esc("3") + char(24);
    for (int band = 0; band < page.height; band += 8) {
        bytes += esc("*") + char(1);
        appendLittle16(bytes, page.width);
        for (int x = 0; x < page.width; ++x) {
            char column = 0;
            for (int pin = 0; pin < 8; ++pin)
                if (page.black(x, band + pin))
                    column = char(column | (0x80 >> pin));
            bytes += column;
        }
        bytes += "\r\n";
    }
    bytes += esc("@");
    return bytes;
}

QByteArray RawLogoRenderer::escPosRaster(const MonoBitmap& page)
{
    QByteArray bytes = esc("@");
    if (page.isNull())
        return bytes;
    bytes += GS;
    bytes += "v0";
    bytes += char(0); // normal size
    appendLittle16(bytes, (page.width + 7) / 8);
    appendLittle16(bytes, page.height);
    for (int y = 0; y < page.height; ++y)
        bytes += packedRow(page, y);
    // The logo is the last job of the slip: out of the printer, as the text job before it.
    return bytes + RawSlipRenderer::rollPaperOut();
}

// Units of 1/300" for both the cursor and the raster, so one dot is one device unit.
QByteArray RawLogoRenderer::pclRaster(const MonoBitmap& page)
{
    QByteArray bytes = esc("E");
    bytes += esc("&u300D");
    bytes += esc("*t300R");
    bytes += esc("*p0x0Y");
    bytes += esc("*r") + QByteArray::number(page.width) + 'S';
    bytes += esc("*r1A");
    for (int y = 0; y < page.height; ++y) {
        const QByteArray row = packedRow(page, y);
        bytes += esc("*b") + QByteArray::number(row.size()) + 'W' + row;
    }
    bytes += esc("*rB");
    bytes += esc("E");
    return bytes;
}
