#pragma once

#include "printing/PrinterLanguage.h"

#include <QList>
#include <QString>

// One text job as the slip printer collected it, ready for a renderer: the texts placed by
// line and column (both from 1) and the page settings they are laid out with.
struct TextPage {
    struct Item {
        int line = 1;
        int column = 1;
        QString text;
    };

    QList<Item> items;
    PrinterLanguage language = PrinterLanguage::Epson;
    QString title;
    int lines = 66; // page length in lines
    int columns = 80; // line width in columns
    int charsPerInch = 10;
    int linesPerInch = 6;
    int copies = 1;
    bool landscape = false;
    QString fontFamily = QStringLiteral("Tahoma");
    bool bold = false;
    bool italic = false;
    bool shrinkToFit = true;
    // Millimetres; used where the device is addressed in physical units (graphics, PCL).
    int marginTop = 5;
    int marginBottom = 5;
    int marginLeft = 5;
    int marginRight = 5;

    // The highest line that carries text (0 for an empty page).
    int lastLine() const
    {
        int last = 0;
        for (const Item& item : items)
            last = std::max(last, item.line);
        return last;
    }
};
