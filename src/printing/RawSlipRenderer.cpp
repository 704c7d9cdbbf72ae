#include "printing/RawSlipRenderer.h"

namespace {

constexpr char ESC = '\x1b';
constexpr char SI = '\x0f'; // condensed
constexpr char DC2 = '\x12'; // Proprinter: condensed off
constexpr char FF = '\x0c';
constexpr char LF = '\n';

constexpr int kRollWidth = 40;

QByteArray esc(const char* sequence) { return QByteArray(1, ESC) + sequence; }

// Sent after the last form feed: a dot-matrix printer is often shared, and the next program's
// job must not inherit condensed print and a one-line page.
const QByteArray kRestore = esc("@");

// The last-line paper movement: a page as long as the configured length, so a one-line page
// only feeds to the next line instead of ejecting a sheet.
QByteArray epsonPageLength(int lines)
{
    QByteArray bytes = esc("C");
    bytes += char(std::clamp(lines, 1, 127));
    return bytes;
}

// Epson pitch commands: 10 cpi (pica), 12 cpi (elite), condensed pica 17 cpi,
// condensed elite 20 cpi, and double-width pica for 5 cpi.
QByteArray epsonPitch(int cpi)
{
    if (cpi >= 20)
        return esc("M") + SI;
    if (cpi >= 17)
        return esc("P") + SI;
    if (cpi >= 12)
        return esc("M");
    if (cpi <= 5)
        return esc("P") + esc("W\x01");
    return esc("P");
}

QByteArray textRows(const QStringList& rows, const QByteArray& lineEnd)
{
    QByteArray bytes;
    for (const QString& row : rows)
        bytes += RawSlipRenderer::toPrinterText(row) + lineEnd;
    return bytes;
}

QByteArray copies(const QByteArray& one, int count) { return one.repeated(std::max(1, count)); }

// What Epson and Rima dot-matrix printers take after their own pitch and spacing setup: the
// page length, the rows ended by CR LF, the form feed and the reset, once per copy.
QByteArray dotMatrixPages(QByteArray setup, const TextPage& page)
{
    setup += epsonPageLength(page.lines);
    setup += textRows(RawSlipRenderer::grid(page, page.columns), QByteArray("\r\n"));
    setup += FF;
    setup += kRestore;
    return copies(setup, page.copies);
}

} // namespace

QByteArray RawSlipRenderer::render(const TextPage& page)
{
    switch (page.language) {
    case PrinterLanguage::Epson:
        return epson(page);
    case PrinterLanguage::Rima:
        return rima(page);
    case PrinterLanguage::HP:
        return pcl(page);
    case PrinterLanguage::Bobina:
        return bobina(page);
    case PrinterLanguage::Grafico:
        break;
    }
    return {};
}

QStringList RawSlipRenderer::grid(const TextPage& page, int width)
{
    QStringList rows(page.lastLine());
    for (const TextPage::Item& item : page.items) {
        const int start = item.column - 1;
        if (item.line < 1 || start >= width)
            continue;
        QString& row = rows[item.line - 1];
        const QString text = item.text.left(width - start);
        if (row.size() < start + text.size())
            row = row.leftJustified(start + text.size(), QLatin1Char(' '));
        row.replace(start, text.size(), text);
    }
    for (QString& row : rows) {
        while (row.endsWith(QLatin1Char(' ')))
            row.chop(1);
    }
    return rows;
}

QByteArray RawSlipRenderer::toPrinterText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += (c.unicode() >= 0x20 && c.unicode() < 0x7f) ? char(c.unicode()) : '?';
    return bytes;
}

QByteArray RawSlipRenderer::epson(const TextPage& page)
{
    QByteArray bytes = esc("@");
    bytes += epsonPitch(page.charsPerInch);
    bytes += page.linesPerInch == 8 ? esc("0") : esc("2");
    return dotMatrixPages(bytes, page);
}

// Rima printers are driven in their IBM Proprinter emulation: DC2 and "ESC :" pick 10 and
// 12 cpi, SI condenses them (17 and 20 cpi), "ESC A n ESC 2" sets n/72" line spacing.
QByteArray RawSlipRenderer::rima(const TextPage& page)
{
    QByteArray bytes;
    bytes += DC2;
    if (page.charsPerInch >= 20)
        bytes += esc(":") + SI;
    else if (page.charsPerInch >= 17)
        bytes += SI;
    else if (page.charsPerInch >= 12)
        bytes += esc(":");
    bytes += esc("A");
    bytes += char(72 / std::max(1, page.linesPerInch));
    bytes += esc("2");
    return dotMatrixPages(bytes, page);
}

// PCL addresses the page in rows and columns of the selected spacing, below the top margin
// and right of the left margin; the final reset ejects the sheet.
QByteArray RawSlipRenderer::pcl(const TextPage& page)
{
    const auto mmToUnits = [](int mm, int perInch) { return qRound(mm * perInch / 25.4); };
    QByteArray bytes = esc("E");
    bytes += esc("&l") + QByteArray::number(std::max(1, page.copies)) + 'X';
    bytes += esc("&l") + (page.landscape ? "1O" : "0O");
    bytes += esc("&l") + QByteArray::number(page.linesPerInch) + 'D';
    bytes += esc("&l") + QByteArray::number(mmToUnits(page.marginTop, page.linesPerInch)) + 'E';
    bytes += esc("(s0p") + QByteArray::number(page.charsPerInch) + "h3T";
    bytes += esc("&a") + QByteArray::number(mmToUnits(page.marginLeft, page.charsPerInch)) + 'L';
    const QStringList rows = grid(page, page.columns);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].isEmpty())
            continue;
        bytes += esc("&a") + QByteArray::number(i) + "R";
        bytes += esc("&a0C");
        bytes += toPrinterText(rows[i]);
    }
    bytes += esc("E");
    return bytes;
}

QByteArray RawSlipRenderer::rollPaperOut()
{
    // Four lines of 1/6" (17 mm) carry the last printed line past the tear bar and the cutter
    // of the common 80 mm roll printers.
    QByteArray bytes = esc("d");
    bytes += char(4);
    bytes += "\x1dV";
    bytes += char(1);
    return bytes;
}

// Roll printers print 40 columns whatever the slip's width: longer rows continue on the
// next line, the paper moves on by the page length after the last line, and then out of the
// printer to be torn or cut off.
QByteArray RawSlipRenderer::bobina(const TextPage& page)
{
    QByteArray bytes = esc("@");
    for (const QString& row : grid(page, page.columns)) {
        if (row.isEmpty()) {
            bytes += LF;
            continue;
        }
        for (qsizetype at = 0; at < row.size(); at += kRollWidth)
            bytes += toPrinterText(row.mid(at, kRollWidth)) + LF;
    }
    bytes += QByteArray(std::max(1, page.lines), LF);
    bytes += rollPaperOut();
    return copies(bytes, page.copies);
}
