#pragma once

#include <QString>
#include <QStringList>

class GraphicsPrintBackend;
class PrintProgress;

// The application's ordinary printer object: the queue that is current for the whole
// program (the printer dialog and the slip printer's choice by name set it) and the
// documents drawn on it.
class ApplicationPrinter {
public:
    // `graphics` and `progress` may be null (no drawing through a driver, nothing shown).
    explicit ApplicationPrinter(GraphicsPrintBackend* graphics = nullptr, PrintProgress* progress = nullptr);

    // The chosen queue; until one is chosen, the system's default destination.
    QString printerName() const;
    void setPrinterName(const QString& name);

    // The keyword table that picks a raw queue's language; the slip printer's own table once
    // set (see PrinterLanguageTable), else the default one.
    void setLanguageTable(const QStringList* lines) { m_languageTable = lines; }

    // One document holding the picture of the bitmap `imageFile` stretched into the rectangle
    // (device units, edges as given; see GraphicsPrintBackend::printPicture), followed on its
    // queue. A queue with a driver gets it drawn through the graphics backend; a raw queue gets
    // it in the printer's own language (RawLogoRenderer). Throws PrintFailure.
    void printPicture(const QString& imageFile, int left, int top, int right, int bottom);

    GraphicsPrintBackend* graphics() const { return m_graphics; }

private:
    GraphicsPrintBackend* m_graphics;
    PrintProgress* m_progress;
    const QStringList* m_languageTable = nullptr;
    QString m_name;
};
