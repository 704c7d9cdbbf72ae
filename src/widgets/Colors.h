#pragma once

#include <QColor>

// The station's colours, given as the numeric colour values of its screens
// (low byte red, then green, then blue).
namespace Colors {

constexpr QRgb fromValue(unsigned value)
{
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline const QColor TitleBar = QColor(fromValue(12943671)); // 55, 129, 197
inline const QColor Body = QColor(fromValue(14662030)); // 142, 185, 223
inline const QColor Hover = QColor(fromValue(15190441)); // 169, 201, 231
inline const QColor HoverLight = QColor(fromValue(15388595)); // 179, 207, 234
inline const QColor CloseHover = QColor(255, 0, 0);
inline const QColor GridSilver = QColor(192, 192, 192);

}
