#pragma once

#include <QString>

// How a slip reaches the paper: one of the four text languages sent as raw bytes, or
// drawn as graphics through the printer's driver.
enum class PrinterLanguage { Epson, Rima, HP, Bobina, Grafico };

inline QString printerLanguageName(PrinterLanguage language)
{
    switch (language) {
    case PrinterLanguage::Epson:
        return QStringLiteral("EPSON");
    case PrinterLanguage::Rima:
        return QStringLiteral("RIMA");
    case PrinterLanguage::HP:
        return QStringLiteral("HP");
    case PrinterLanguage::Bobina:
        return QStringLiteral("BOBINA");
    case PrinterLanguage::Grafico:
        break;
    }
    return QStringLiteral("GRAFICO");
}
