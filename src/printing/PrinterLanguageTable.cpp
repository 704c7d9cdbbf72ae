/*
 * Turns a printer's name into the language its jobs are sent in. `languageFor` walks the keyword
 * lines from the top and the first hit decides, so the order of `defaultLines` is part of its
 * meaning. `onQueue` then corrects that choice for the queue the job goes to. No state is kept
 * here: the caller passes the lines in.
 */
#include "printing/PrinterLanguageTable.h"

#include "printing/PrintQueues.h"

QStringList PrinterLanguageTable::defaultLines()
{
    // Order matters: "EPSON LX-300 USB" meets USB before EPSON and maps to Grafico, and a name
    // holding both HP and PCL never gets as far as the PCL line.
    return {
        QStringLiteral("// Impressoras com driver: impressão gráfica"),
        QStringLiteral("GRAFICO=GRAFICO"),
        QStringLiteral("HP=GRAFICO"),
        QStringLiteral("DESKJET=GRAFICO"),
        QStringLiteral("LASERJET=GRAFICO"),
        QStringLiteral("INKJET=GRAFICO"),
        QStringLiteral("STYLUS=GRAFICO"),
        QStringLiteral("EPL=GRAFICO"),
        QStringLiteral("USB=GRAFICO"),
        QStringLiteral("// Matriciais no padrão Epson"),
        QStringLiteral("EPSON=EPSON"),
        QStringLiteral("GENERIC=EPSON"),
        QStringLiteral("TEXT=EPSON"),
        QStringLiteral("LX-300=EPSON"),
        QStringLiteral("LX-810=EPSON"),
        QStringLiteral("FX-2170=EPSON"),
        QStringLiteral("FX-1170=EPSON"),
        QStringLiteral("LQ-1170=EPSON"),
        QStringLiteral("LQ-2170=EPSON"),
        QStringLiteral("OKIDATA=EPSON"),
        QStringLiteral("// Matriciais Rima"),
        QStringLiteral("RIMA=RIMA"),
        QStringLiteral("EMILIA=RIMA"),
        QStringLiteral("// Laser em PCL"),
        QStringLiteral("PCL=HP"),
        QStringLiteral("// Bobina de 40 colunas"),
        QStringLiteral("DR700=DARUMA"),
        QStringLiteral("DARUMA=BOBINA"),
        QStringLiteral("SIGTRON=BOBINA"),
        QStringLiteral("SWEDA=BOBINA"),
        QStringLiteral("BEMATECH=BOBINA"),
    };
}

PrinterLanguage PrinterLanguageTable::languageFor(const QStringList& lines, const QString& printerName)
{
    const QString name = printerName.toUpper();
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("//")))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString keyword = line.left(equals).trimmed().toUpper();
        // An empty keyword would be found in every name and swallow the rest of the table.
        if (keyword.isEmpty() || !name.contains(keyword))
            continue;
        const QString language = line.mid(equals + 1).trimmed().toUpper();
        if (language == QLatin1String("EPSON"))
            return PrinterLanguage::Epson;
        if (language == QLatin1String("RIMA"))
            return PrinterLanguage::Rima;
        if (language == QLatin1String("HP"))
            return PrinterLanguage::HP;
        if (language == QLatin1String("BOBINA"))
            return PrinterLanguage::Bobina;
        // An unknown language ends the search instead of moving on: "DARUMA DR700" stops at
        // DR700=DARUMA and is drawn, though DARUMA=BOBINA follows.
        return PrinterLanguage::Grafico;
    }
    return PrinterLanguage::Grafico;
}

PrinterLanguage PrinterLanguageTable::onQueue(PrinterLanguage mapped, const QString& printer)
{
    // Only Grafico is replaced; a text language chosen by the table stays, whatever kind of queue
    // it is.
    if (mapped == PrinterLanguage::Grafico && PrintQueues::isRaw(printer))
        return PrinterLanguage::Epson;
    return mapped;
}
