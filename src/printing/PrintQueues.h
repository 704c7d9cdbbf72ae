#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The operating system's print queues: through libcups elsewhere (the server libcups finds:
// CUPS_SERVER, then the client configuration, then the local scheduler), through the spooler
// on Windows.
class PrintQueues {
public:
    // Installed printers in the system's order (the order of cupsGetDests, which is also
    // the order Qt's printer list uses); instances are left out.
    static QStringList printerNames();
    // The default destination; the first printer when none is marked default; empty when
    // there is no printer at all.
    static QString defaultPrinter();
    // Hands `data` to queue `printer` as one raw job, byte for byte. Throws PrintFailure with
    // the scheduler's message when the queue refuses it.
    static void sendRaw(const QString& printer, const QString& title, const QByteArray& data);
};
