#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>
#include <functional>

class QWidget;

// The windows are laid out as designed: positions in twips, "MS Sans Serif" fonts, the whole
// design larger where the desktop's general font is set larger than that desktop's default.
namespace platform {

// The desktops whose general font the design follows; None for a platform theme of no desktop
// (plain X, offscreen).
enum class Desktop { None, Windows, MacOs, Kde, Gnome };

// How many times its designed size the design is drawn: the general font's size over the
// desktop's default size (Windows 9 pt, macOS 13 pt, KDE 10 pt, GNOME 11 pt) where it is
// larger, else 1. A font given in pixels (no point size) leaves the design as it is.
qreal designScale(Desktop desktop, qreal generalFontPointSize);

// The desktop whose conventions the running application's platform theme follows, and the scale
// for its general font.
Desktop currentDesktop();
qreal currentDesignScale();

// 15 twips make one device-independent pixel at the designed scale.
int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);

// "MS Sans Serif" where the system can draw it at the given size, else its scalable successor
// "Microsoft Sans Serif" where installed, else the default sans serif; at the design's scale.
QFont designFont(qreal pointSize, bool bold = false);

// Narrows the font of a caption that would not fit the width, where the system's font is wider
// than the one the layout was drawn for.
void fitCaption(QWidget* widget, int width);

// The first family that draws every character at one width, tried in turn: the system's fixed
// font (which may name a proportional face), the installed ones of the usual fixed-width families,
// then every other family that the font database calls fixed pitch. Empty when none is.
QString firstFixedPitchFamily(const QString& systemFixed, const QStringList& installed,
                              const std::function<bool(const QString&)>& databaseSaysFixed,
                              const std::function<bool(const QString&)>& drawsFixedPitch);

// The system's fixed font, in a face that is really fixed-width, for text laid out in columns.
QFont fixedPitchFont();

} // namespace platform
