#pragma once

#include "app/ConsoleView.h"

#include <QImage>
#include <QSet>

// The colours that the console draws a line of its text in, besides the background: the line as
// the user sees it, drawn without antialiasing so that every pixel of a glyph takes the pen's colour.
inline QSet<QRgb> drawnColours(ConsoleView& view, qsizetype line) {
    const QFont font = view.font();
    QFont sharp = font;
    sharp.setStyleStrategy(QFont::NoAntialias);
    view.setFont(sharp);
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.viewport()->render(&image);
    const QRect band = view.rectOf({line, 0});
    view.setFont(font);
    const QRgb background = view.palette().color(QPalette::Base).rgb();
    QSet<QRgb> colours;
    for (int y = qMax(0, band.top()); y <= qMin(image.height() - 1, band.bottom()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}
