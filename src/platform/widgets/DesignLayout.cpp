/*
 * Turns layout measures in twips into pixel geometry and picks fonts that keep captions close to
 * the designed size. A font is chosen by what the system has installed, and fitCaption then
 * corrects a widget whose text still comes out too wide.
 */
#include "platform/widgets/DesignLayout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>
#include <QtMath>

namespace platform {

int twipsToPixels(int twips) {
    return qRound(twips / 15.0);
}

QRect twipsRect(int left, int top, int width, int height) {
    // Each value is rounded by itself: left 7 and width 7 both give 0, though their sum 14 gives
    // 1.
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

namespace {

bool installed(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Windows' "MS Sans Serif" is a bitmap face of a few sizes; at any other size it may draw nothing.
bool drawsAt(const QString& family, qreal pointSize) {
    if (QFontDatabase::isScalable(family))
        return true;
    const int whole = qRound(pointSize);
    // A bitmap face passes only at a whole listed size, so 8.25 fails here even where 8 is listed.
    return qFuzzyCompare(pointSize, qreal(whole)) && QFontDatabase::pointSizes(family).contains(whole);
}

} // namespace

QFont designFont(qreal pointSize, bool bold) {
    const QString designed = QStringLiteral("MS Sans Serif");
    const QString successor = QStringLiteral("Microsoft Sans Serif");
    QFont font = QApplication::font();
    if (installed(designed) && drawsAt(designed, pointSize))
        font.setFamilies({designed});
    else if (installed(successor))
        font.setFamilies({successor});
    else
        font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void fitCaption(QWidget* widget, int width) {
    QFont font = widget->font();
    // The size hint is measured again after each step; narrowing stops at 70 percent, even if the
    // caption is still too wide.
    for (int stretch = 98; widget->sizeHint().width() > width && stretch >= 70; stretch -= 2) {
        font.setStretch(stretch);
        widget->setFont(font);
    }
}

} // namespace platform
