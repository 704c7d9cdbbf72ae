#pragma once

#include <QByteArray>

// A black-and-white picture as a printer's dots: one byte per dot (1 black, 0 white), rows
// from the top, dots from the left.
struct MonoBitmap {
    int width = 0;
    int height = 0;
    QByteArray dots;

    static MonoBitmap blank(int width, int height)
    {
        MonoBitmap bitmap;
        bitmap.width = std::max(0, width);
        bitmap.height = std::max(0, height);
        bitmap.dots = QByteArray(qsizetype(bitmap.width) * bitmap.height, '\0');
        return bitmap;
    }

    bool isNull() const { return width <= 0 || height <= 0; }
    // Dots outside the picture are white.
    bool black(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && dots[qsizetype(y) * width + x] != 0;
    }
    void setBlack(int x, int y, bool black)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            dots[qsizetype(y) * width + x] = black ? 1 : 0;
    }

    bool operator==(const MonoBitmap&) const = default;
};
