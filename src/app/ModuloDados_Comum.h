#pragma once

#include "clients/ValidadorIE.h"
#include "printing/PrintServices.h"
#include "printing/ui/PrintProgressWindow.h"
#include "printing/ui/QtGraphicsPrintBackend.h"

#include <QNetworkAccessManager>
#include <QString>
#include <functional>
#include <optional>

class Interaction;
class QWidget;

// The shared services module (MD_Comum): the slip printer with the application's printer
// object, the printer-choice dialog, the state-registration validator and the network
// access of the postal-code client and the updater. Made once in main, after the
// back-office data module, and passed to the screens that need it.
class ModuloDados_Comum {
public:
    ModuloDados_Comum();
    ModuloDados_Comum(const ModuloDados_Comum&) = delete;
    ModuloDados_Comum& operator=(const ModuloDados_Comum&) = delete;

    // Drawing through Qt's printer and the "Imprimindo..." window, for the slip printer.
    QtGraphicsPrintBackend graphicsBackend;
    PrintProgressWindow progressWindow;
    PrintServices services;
    RDprint& RDprint1() { return services.RDprint1; }

    // The printer-choice dialog: the name of the printer chosen; none when cancelled, empty
    // when confirmed without a printer (none installed). Starts on the application printer's
    // current queue. Tests may replace it.
    std::function<std::optional<QString>(QWidget* parent)> PrintDialog1;
    // Runs Qt's printer dialog (what PrintDialog1 does unless replaced). It offers the
    // installed printers only: Qt's "print to file" is no printer for a slip.
    std::optional<QString> runPrintDialog(QWidget* parent);
    // The printer dialog, and on a choice the slip printer is pointed at that printer.
    // The chosen name; empty when cancelled, or when confirmed without a printer, which `ui`
    // is told (noPrinterChosenText()).
    QString choosePrinter(QWidget* parent, Interaction& ui);
    static QString noPrinterChosenText();

    ValidadorIE ACBrValidador1;

    // One network access for the SOAP client of the postal-code service and the
    // updater's download.
    QNetworkAccessManager network;
    QNetworkAccessManager& HTTPRIO1() { return network; }
    QNetworkAccessManager& IdHTTP1() { return network; }
};
