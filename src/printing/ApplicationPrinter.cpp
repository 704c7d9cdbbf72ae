#include "printing/ApplicationPrinter.h"

#include "printing/GraphicsPrintBackend.h"
#include "printing/PrintFailure.h"
#include "printing/PrintQueues.h"

ApplicationPrinter::ApplicationPrinter(GraphicsPrintBackend* graphics)
    : m_graphics(graphics)
{
}

QString ApplicationPrinter::printerName() const
{
    // Read at each use: the default can change while the station runs.
    return m_name.isEmpty() ? PrintQueues::defaultPrinter() : m_name;
}

void ApplicationPrinter::setPrinterName(const QString& name) { m_name = name; }

void ApplicationPrinter::printPicture(const QString& imageFile, int left, int top, int right, int bottom)
{
    if (!m_graphics)
        throw PrintFailure(QStringLiteral("Impressão gráfica indisponível neste programa"));
    const QString printer = printerName();
    if (printer.isEmpty())
        throw PrintFailure(QStringLiteral("Nenhuma impressora instalada"));
    m_graphics->printPicture(printer, imageFile, left, top, right, bottom);
}
