#pragma once

#include "printing/MonoBitmap.h"

#include <QByteArray>
#include <QString>

// Reads a raw logo job back into the dots a printer would print, each decoder knowing only
// its printer language. A sequence a decoder does not know fails the current test and gives
// a null bitmap.
namespace LogoDecoder {

// ESC/P: ESC @, ESC 3 24 (one 8-dot band per line), ESC * 1 bit images, CR and LF.
MonoBitmap escp(const QByteArray& job);
// ESC/POS: ESC @ and one GS v 0 raster.
MonoBitmap escPos(const QByteArray& job);
// PCL: reset, units, resolution, cursor, raster rows.
MonoBitmap pcl(const QByteArray& job);

// The part of `bitmap` from the origin to width x height (dots outside it are white).
MonoBitmap crop(const MonoBitmap& bitmap, int width, int height);
// True when no dot of `bitmap` outside width x height is black.
bool blankBeyond(const MonoBitmap& bitmap, int width, int height);
// One line per row, "#" black and "." white, for failure messages.
QString picture(const MonoBitmap& bitmap);

}
