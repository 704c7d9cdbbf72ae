#pragma once

#include "printing/TextPage.h"

#include <QByteArray>
#include <QStringList>

// The byte streams that text printers take directly: Epson ESC/P and Rima dot-matrix
// printers, PCL lasers and 40-column roll printers.
class RawSlipRenderer {
public:
    // The stream for `page.language`; Grafico has no byte stream and gives an empty array.
    static QByteArray render(const TextPage& page);

    static QByteArray epson(const TextPage& page);
    static QByteArray rima(const TextPage& page);
    static QByteArray pcl(const TextPage& page);
    static QByteArray bobina(const TextPage& page);

    // Lines 1 to the last used line, each `width` wide at most with its texts placed at
    // their columns and trailing blanks dropped; a later text overwrites an earlier one.
    static QStringList grid(const TextPage& page, int width);
    // Printer text: ASCII as it is, anything else as "?" (accents are removed before this).
    static QByteArray toPrinterText(const QString& text);
    // How a roll printer's job ends: the paper fed past the tear bar, then a partial cut
    // (ESC d 4, GS V 1), which printers without a cutter ignore. Without it the last lines
    // stay under the head, inside the printer, until the next job pushes them out.
    static QByteArray rollPaperOut();
};
