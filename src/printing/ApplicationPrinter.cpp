/*
 * Holds the name of the current queue and prints a picture on it in one of two ways. For a raw
 * queue the bitmap is read, placed on a page and turned into bytes of the printer's language; for
 * the others the graphics backend draws it. Either way PrintQueues runs the job and calls back
 * while it waits, which updates the progress display.
 */
#include "printing/ApplicationPrinter.h"

#include "printing/BmpReader.h"
#include "printing/GraphicsPrintBackend.h"
#include "printing/PrintFailure.h"
#include "printing/PrintProgress.h"
#include "printing/PrintQueues.h"
#include "printing/PrinterLanguageTable.h"
#include "printing/RawLogoRenderer.h"

ApplicationPrinter::ApplicationPrinter(GraphicsPrintBackend* graphics, PrintProgress* progress)
    : m_graphics(graphics)
    , m_progress(progress)
{
}

QString ApplicationPrinter::printerName() const
{
    // Read at each use: the default can change while the station runs.
    return m_name.isEmpty() ? PrintQueues::defaultPrinter() : m_name;
}

// An empty name goes back to the system's default.
void ApplicationPrinter::setPrinterName(const QString& name) { m_name = name; }

void ApplicationPrinter::printPicture(const QString& imageFile, int left, int top, int right, int bottom)
{
    // Read once, so the whole document stays on one queue even if the default changes meanwhile.
    const QString printer = printerName();
    if (printer.isEmpty())
        throw PrintFailure(PrintQueues::noPrinterReason());
    const QString title = QStringLiteral("Orvalinte - logotipo");

    if (PrintQueues::isRaw(printer)) {
        // A page description sent here would come out as pages of garbage text.
        const QStringList table = m_languageTable ? *m_languageTable : PrinterLanguageTable::defaultLines();
        const PrinterLanguage language
            = PrinterLanguageTable::onQueue(PrinterLanguageTable::languageFor(table, printer), printer);
        // The file is read before the progress display is created, so a bad bitmap fails with
        // nothing shown.
        const MonoBitmap page
            = RawLogoRenderer::place(BmpReader::readFile(imageFile), left, top, right, bottom);
        const PrintProgressShown shown(m_progress, printer);
        PrintQueues::printRaw(
            printer, title, RawLogoRenderer::render(language, page), [&shown] { shown.waiting(); });
        return;
    }
    // Checked only here, because a raw queue needs no backend.
    if (!m_graphics)
        throw PrintFailure(QStringLiteral("Impressão gráfica indisponível neste programa"));
    const PrintProgressShown shown(m_progress, printer);
    PrintQueues::printThrough(
        printer, [&] { m_graphics->printPicture(printer, imageFile, left, top, right, bottom); },
        [&shown] { shown.waiting(); });
}
