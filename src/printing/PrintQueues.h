#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The operating system's print queues: through libcups elsewhere (the server libcups finds:
// CUPS_SERVER, then the client configuration, then the local scheduler), through the spooler
// on Windows.
//
// Every job is followed after it is handed over, for a few seconds at most: a queue that
// takes a job does not mean a printed slip. The job counts as printed once it completes, or
// while it is still on its way when the time is up; it fails (PrintFailure with the reason,
// in Portuguese) when the scheduler cannot be reached, the queue refuses it, the queue is
// stopped, or the job ends aborted, cancelled or held. A job that can no longer print as
// handed over (stopped queue, held) is cancelled, so that it does not come out later, when
// the slip has already been printed again. `waiting` runs between the looks at the job (the
// caller lets its screen repaint there); it may be empty. On Windows the spooler's job and
// printer states are followed the same way (a printer paused, off line, out of paper or in
// error stops the job).
class PrintQueues {
public:
    // Installed printers in the system's order (the order Qt's printer list uses); CUPS
    // instances are left out.
    static QStringList printerNames();
    // The default destination; the first printer when none is marked default; empty when
    // there is no printer at all.
    static QString defaultPrinter();
    // Why there is no printer to print on: the scheduler does not answer, or none is installed.
    static QString noPrinterReason();
    // The failure of a job for a printer that was chosen and has since been removed.
    static QString goneText(const QString& printer)
    {
        return QStringLiteral("A impressora %1 não existe mais neste computador. Escolha outra impressora "
                              "em Opções, \"Selecionar Impressora\"")
            .arg(printer);
    }

    // A queue without a driver: what it is given goes to the device as it is, so it must be
    // given the printer's own language, never a page description (PDF, PostScript). True when
    // the queue has no PPD or its make and model says raw ("Local Raw Printer"); never on
    // Windows, where every printer has a driver (raw jobs bypass it).
    static bool isRaw(const QString& printer);

    // Hands `data` to queue `printer` as one raw job, byte for byte, and follows it.
    static void printRaw(const QString& printer, const QString& title, const QByteArray& data,
        const std::function<void()>& waiting);
    // Runs `submit`, which hands one job to `printer` some other way (Qt's printer), then
    // finds that job on the queue and follows it. A submission that leaves no job fails when
    // the queue refuses jobs (without job history a finished job leaves none either).
    static void printThrough(
        const QString& printer, const std::function<void()>& submit, const std::function<void()>& waiting);
};
