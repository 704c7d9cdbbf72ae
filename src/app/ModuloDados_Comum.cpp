/*
 * Asks for a printer through the replaceable PrintDialog1, which by default forwards to
 * runPrintDialog, and changes the shared printer only when a non-empty name comes back.
 */
#include "app/ModuloDados_Comum.h"

#include "station/Interaction.h"

#include <QPrintDialog>
#include <QPrinter>

// services takes the addresses of the other two members, so they must stay declared before it:
// built first, destroyed last.
ModuloDados_Comum::ModuloDados_Comum()
    : services(&graphicsBackend, &progressWindow)
{
    PrintDialog1 = [this](QWidget* parent) { return runPrintDialog(parent); };
}

std::optional<QString> ModuloDados_Comum::runPrintDialog(QWidget* parent)
{
    QPrinter printer;
    const QString current = services.Printer.printerName();
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // With no printer installed QPrinter falls back to PDF output, so a confirmed dialog can still
    // hold no real queue; the empty name reports that to choosePrinter.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return QString();
    return printer.printerName();
}

QString ModuloDados_Comum::noPrinterChosenText()
{
    return QStringLiteral("Nenhuma impressora foi escolhida: o comprovante só é impresso em uma "
                          "impressora instalada. Escolha uma impressora da lista.");
}

QString ModuloDados_Comum::choosePrinter(QWidget* parent, Interaction& ui)
{
    const std::optional<QString> chosen = PrintDialog1 ? PrintDialog1(parent) : std::nullopt;
    if (!chosen)
        return {};
    if (chosen->isEmpty()) {
        ui.message(noPrinterChosenText());
        return {};
    }
    services.Printer.setPrinterName(*chosen);
    return *chosen;
}
