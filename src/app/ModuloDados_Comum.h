#pragma once

#include "clients/ValidadorIE.h"
#include "printing/PrintServices.h"
#include "printing/ui/PrintProgressWindow.h"
#include "printing/ui/QtGraphicsPrintBackend.h"

#include <QNetworkAccessManager>
#include <QString>
#include <functional>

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

    // The printer-choice dialog: the name of the printer chosen, empty when cancelled.
    // Starts on the application printer's current queue. Tests may replace it.
    std::function<QString(QWidget* parent)> PrintDialog1;
    // Runs Qt's printer dialog (what PrintDialog1 does unless replaced).
    QString runPrintDialog(QWidget* parent);
    // The printer dialog, and on a choice the slip printer is pointed at that printer.
    // The chosen name, empty when cancelled.
    QString choosePrinter(QWidget* parent);

    ValidadorIE ACBrValidador1;

    // One network access for the SOAP client of the postal-code service and the
    // updater's download.
    QNetworkAccessManager network;
    QNetworkAccessManager& HTTPRIO1() { return network; }
    QNetworkAccessManager& IdHTTP1() { return network; }
};
