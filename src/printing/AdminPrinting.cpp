/*
 * Carries out two console commands, writing to the streams passed in and returning the exit code.
 * The listing only queries the queues and the default language table. The test print takes the
 * slip printer through one job: open, pick the printer by name, check its language, place the
 * texts of a sample slip, close. A printing error arrives through a callback and is looked at once
 * the job is closed.
 */
#include "printing/AdminPrinting.h"

#include "printing/ImprimirGeral.h"
#include "printing/PrintQueues.h"
#include "printing/PrintServices.h"
#include "printing/PrinterLanguageTable.h"
#include "station/SessionState.h"

#include <QDate>

int adminPrinters(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        err << "uso: orvalinte-admin printers\n";
        return 2;
    }
    const QStringList printers = PrintQueues::printerNames();
    // Having no printer is a valid answer here, not an error.
    if (printers.isEmpty()) {
        out << "Nenhuma impressora instalada.\n";
        return 0;
    }
    const QString defaultPrinter = PrintQueues::defaultPrinter();
    const QStringList table = PrinterLanguageTable::defaultLines();
    for (const QString& printer : printers) {
        const bool raw = PrintQueues::isRaw(printer);
        const PrinterLanguage mapped = PrinterLanguageTable::languageFor(table, printer);
        // The table picks a language by printer name, then onQueue settles it for that queue. Tabs
        // separate the fields.
        out << printer << '\t' << printerLanguageName(PrinterLanguageTable::onQueue(mapped, printer)) << '\t'
            << (raw ? "raw" : "driver");
        if (printer == defaultPrinter)
            out << "\t(padrão)";
        out << '\n';
    }
    return 0;
}

int adminPrintTest(
    const QStringList& args, QTextStream& out, QTextStream& err, GraphicsPrintBackend* graphics)
{
    // An empty name is refused because the target is matched as part of a printer name, and empty
    // text is part of every name.
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "uso: orvalinte-admin print-test IMPRESSORA\n";
        return 2;
    }
    PrintServices services(graphics, nullptr);
    RDprint& RDprint1 = services.RDprint1;
    QString failure;
    RDprint1.OnErro = [&](const QString& message) { failure = message; };
    applySlipSettings(RDprint1);

    RDprint1.Abrir();
    // The station would fall back on the current printer; a test print names its target.
    if (!RDprint1.SetPrinterbyName(args.first())) {
        // The job is already open, so each refusal has to abort it before returning.
        RDprint1.Abortar();
        if (PrintQueues::printerNames().isEmpty())
            err << PrintQueues::noPrinterReason() << ".\n";
        else
            err << "Nenhuma impressora instalada tem \"" << args.first() << "\" no nome.\n";
        return 1;
    }
    const QString printer = RDprint1.jobPrinter();
    const QString language = printerLanguageName(RDprint1.jobLanguage());
    if (RDprint1.jobLanguage() == PrinterLanguage::Grafico && !graphics) {
        RDprint1.Abortar();
        err << printer << " é impressa como gráfico (" << language << "), e este programa não desenha.\n";
        return 1;
    }

    // Filled by hand, so the test needs neither a login nor a sale.
    SessionState sample;
    sample.OperationCode = QStringLiteral("PD");
    sample.NextSaleNumber = 1;
    sample.SellerName = QStringLiteral("TESTE DE IMPRESSÃO");
    const SlipRecords records = SlipRecords::fromValues(1, QDate::currentDate(), QDate::currentDate());
    for (const TextPage::Item& item : slipContent(sample, records))
        RDprint1.Imp(item.line, item.column, item.text);
    RDprint1.Fechar();
    // Success is the absence of a reported message.
    if (!failure.isEmpty()) {
        err << "Falha ao imprimir em " << printer << ": " << failure << '\n';
        return 1;
    }
    out << "Slip de teste enviado para " << printer << " (" << language << ").\n";
    return 0;
}
