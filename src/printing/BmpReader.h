#pragma once

#include "printing/MonoBitmap.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Reads a Windows bitmap (.bmp) into printer dots, without Qt's image classes, which the core
// does not link. Uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel and bit-field masks, rows
// stored bottom-up or top-down, with the core (OS/2) or any later info header: what a logo
// saved by Paint or an image editor is. A dot is black when its luminance is below half; a
// dot whose alpha is below half is white (paper). Run-length compression is refused.
// Throws PrintFailure naming the file and the fault. The header is read first: a file that
// is too large, or shorter than its header says, is refused before its pixels are read.
class BmpReader {
public:
    // A logo is a few thousand dots; a damaged header must not make us allocate gigabytes.
    static constexpr qint64 kMaxDots = 64LL * 1024 * 1024;
    // "tamanho W x H pontos, grande demais para um logotipo"
    static QString tooLargeText(qint64 width, qint64 height);

    static MonoBitmap readFile(const QString& path);
    static MonoBitmap read(const QByteArray& bytes);
    static MonoBitmap read(QIODevice& device);
};
