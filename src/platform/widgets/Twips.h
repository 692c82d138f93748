#pragma once

#include <QRect>
#include <QtMath>

// The windows are designed in twips; 15 of them make one device-independent pixel.
namespace platform {

inline int twipsToPixels(int twips) {
    return qRound(twips / 15.0);
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace platform
