#pragma once

#include "printing/PrinterLanguage.h"

#include <QStringList>

// The keyword table (`Mapeamento`) that picks a printer language from a printer's name.
// Lines are "KEYWORD=LANGUAGE"; "//" comment lines and lines without "=" are skipped.
class PrinterLanguageTable {
public:
    // The table the slip printer is configured with, comments included.
    static QStringList defaultLines();

    // The language of the first line whose keyword occurs in `printerName` (both upper-cased).
    // A line naming a language this program does not drive (DARUMA), and a name that no line
    // matches, both print as graphics.
    static PrinterLanguage languageFor(const QStringList& lines, const QString& printerName);

    // The language a job for queue `printer` is sent in: `mapped`, except that a queue without
    // a driver cannot be drawn on, so Grafico there becomes Epson text. That is the common
    // case of a dot-matrix printer on a USB port, whose queue is raw and whose name holds USB.
    static PrinterLanguage onQueue(PrinterLanguage mapped, const QString& printer);
};
