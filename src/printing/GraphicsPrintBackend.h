#pragma once

#include "printing/TextPage.h"

#include <QString>

// Drawing through the printer's driver (Qt's printer and painter), which the core cannot
// link; the screens library supplies it. Every call is one job on one queue and throws
// PrintFailure when the queue, the file or the painter fails.
class GraphicsPrintBackend {
public:
    virtual ~GraphicsPrintBackend() = default;

    // The text page drawn in the page's font at its columns and lines, inside its margins,
    // shrunk when it does not fit the printable area.
    virtual void printTextPage(const QString& printer, const TextPage& page) = 0;

    // The picture of `imageFile` stretched into the rectangle with those edges, in the
    // printer's device units. As with the Windows printer canvas, a right edge left of the
    // left edge or a bottom edge above the top edge mirrors the picture.
    virtual void printPicture(
        const QString& printer, const QString& imageFile, int left, int top, int right, int bottom)
        = 0;
};
