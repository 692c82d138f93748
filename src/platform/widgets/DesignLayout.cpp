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
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QFont designFont(qreal pointSize, bool bold) {
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive))
        font.setFamilies({QStringLiteral("MS Sans Serif")});
    else
        font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void fitCaption(QWidget* widget, int width) {
    QFont font = widget->font();
    for (int stretch = 98; widget->sizeHint().width() > width && stretch >= 70; stretch -= 2) {
        font.setStretch(stretch);
        widget->setFont(font);
    }
}

} // namespace platform
