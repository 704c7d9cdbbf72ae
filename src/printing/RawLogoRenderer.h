#pragma once

#include "printing/MonoBitmap.h"
#include "printing/PrinterLanguage.h"

#include <QByteArray>

// The logo job for a printer without a driver, in the printer's own language: the picture is
// laid on the page as the printer canvas would stretch it into a rectangle of device dots, and
// the page from its top-left corner down to the rectangle's far edges is sent as one bit image.
//   Epson, Rima (and Grafico on a raw queue): ESC/P 8-pin bit image (ESC * 1), 120 x 72 dpi,
//     one band of 8 dot rows per line at 24/216" (8/60" on 24-pin printers: the same 8 rows).
//   Bobina: ESC/POS raster (GS v 0), one dot per printer dot, then the paper fed out and cut
//     as at the end of the text job (RawSlipRenderer::rollPaperOut).
//   HP: PCL raster at 300 dpi from the page origin, the sheet ejected at the end.
class RawLogoRenderer {
public:
    // The page with `picture` stretched into the rectangle with those edges. As on the canvas,
    // a right edge left of the left edge or a bottom edge above the top edge mirrors the
    // picture, and the right and bottom edges lie outside it; dots left of or above the page
    // origin are lost.
    static MonoBitmap place(const MonoBitmap& picture, int left, int top, int right, int bottom);

    static QByteArray render(PrinterLanguage language, const MonoBitmap& page);

    static QByteArray escpBitImage(const MonoBitmap& page);
    static QByteArray escPosRaster(const MonoBitmap& page);
    static QByteArray pclRaster(const MonoBitmap& page);
};
