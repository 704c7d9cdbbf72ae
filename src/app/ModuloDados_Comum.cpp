#include "app/ModuloDados_Comum.h"

#include <QPrintDialog>
#include <QPrinter>

ModuloDados_Comum::ModuloDados_Comum()
    : services(&graphicsBackend, &progressWindow)
{
    PrintDialog1 = [this](QWidget* parent) { return runPrintDialog(parent); };
}

QString ModuloDados_Comum::runPrintDialog(QWidget* parent)
{
    QPrinter printer;
    const QString current = services.Printer.printerName();
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return printer.printerName();
}

QString ModuloDados_Comum::choosePrinter(QWidget* parent)
{
    QString name = PrintDialog1 ? PrintDialog1(parent) : QString();
    if (!name.isEmpty())
        services.Printer.setPrinterName(name);
    return name;
}
