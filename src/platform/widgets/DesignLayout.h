#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// The windows are laid out as designed: positions in twips, "MS Sans Serif" fonts.
namespace platform {

// 15 twips make one device-independent pixel.
int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);

// "MS Sans Serif" where the system can draw it at the given size, else its scalable successor
// "Microsoft Sans Serif" where installed, else the default sans serif.
QFont designFont(qreal pointSize, bool bold = false);

// Narrows the font of a caption that would not fit the width, where the system's font is wider
// than the one the layout was drawn for.
void fitCaption(QWidget* widget, int width);

} // namespace platform
