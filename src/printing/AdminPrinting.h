#pragma once

#include <QStringList>
#include <QTextStream>

class GraphicsPrintBackend;

// orvalinte-admin printers: lists the installed printers, in the system's order, with the
// language the slip printer drives each in and whether the queue is raw or has a driver; the
// default destination is marked.
int adminPrinters(const QStringList& args, QTextStream& out, QTextStream& err);

// orvalinte-admin print-test PRINTER: prints a sample slip on the first printer whose name
// contains PRINTER, in that printer's language, and says what was sent once the queue has
// printed it. Graphics printers are drawn through `graphics`, and refused without it.
// 0 sent, 1 not sent, 2 wrong arguments.
int adminPrintTest(
    const QStringList& args, QTextStream& out, QTextStream& err, GraphicsPrintBackend* graphics = nullptr);
