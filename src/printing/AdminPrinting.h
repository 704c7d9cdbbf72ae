#pragma once

#include <QStringList>
#include <QTextStream>

class GraphicsPrintBackend;

// orvalinte-admin printers: lists the installed printers, in the system's order, with the
// language the slip printer drives each in; the default destination is marked.
int adminPrinters(const QStringList& args, QTextStream& out, QTextStream& err);

// orvalinte-admin print-test PRINTER: prints a sample slip on the first printer whose name
// contains PRINTER, in that printer's language, and says what was sent. Graphics printers
// need `graphics`; without it (the admin tool links the core only) they are refused.
// 0 sent, 1 not sent, 2 wrong arguments.
int adminPrintTest(
    const QStringList& args, QTextStream& out, QTextStream& err, GraphicsPrintBackend* graphics = nullptr);
