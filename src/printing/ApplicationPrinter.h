#pragma once

#include <QString>

class GraphicsPrintBackend;

// The application's ordinary printer object: the queue that is current for the whole
// program (the printer dialog and the slip printer's choice by name set it) and the
// documents drawn on it.
class ApplicationPrinter {
public:
    explicit ApplicationPrinter(GraphicsPrintBackend* graphics = nullptr);

    // The chosen queue; until one is chosen, the system's default destination.
    QString printerName() const;
    void setPrinterName(const QString& name);

    // One document holding the picture of `imageFile` stretched into the rectangle (device
    // units, edges as given; see GraphicsPrintBackend::printPicture). Throws PrintFailure.
    void printPicture(const QString& imageFile, int left, int top, int right, int bottom);

    GraphicsPrintBackend* graphics() const { return m_graphics; }

private:
    GraphicsPrintBackend* m_graphics;
    QString m_name;
};
