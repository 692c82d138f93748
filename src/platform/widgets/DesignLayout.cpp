/*
 * Turns a layout drawn in twips, with fonts in points, into pixels and fonts that suit the running
 * desktop. The desktop and its general font give one scale, which twipsToPixels and designFont
 * both apply, so that widgets and their text grow together. The scale is worked out again at each
 * call from the application's style and fonts, so a QApplication must exist first. Apart from the
 * scale, fixedPitchFont looks for a family whose drawn face is fixed-width.
 */
#include "platform/widgets/DesignLayout.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <QWidget>
#include <QtMath>

namespace platform {

qreal designScale(Desktop desktop, qreal generalFontPointSize) {
    qreal defaultSize = 0;
    switch (desktop) {
    case Desktop::None:
        return 1;
    case Desktop::Windows:
        defaultSize = 9; // Segoe UI
        break;
    case Desktop::MacOs:
        defaultSize = 13;
        break;
    case Desktop::Kde:
        defaultSize = 10; // Noto Sans
        break;
    case Desktop::Gnome:
        defaultSize = 11; // Cantarell, Noto Sans, Adwaita Sans
        break;
    }
    // The design grows but never shrinks: under KDE a 12 pt font gives 12 / 10 = 1.2, while 8 pt
    // gives 1. So does the -1 that Qt reports for a font set in pixels.
    return generalFontPointSize > defaultSize ? generalFontPointSize / defaultSize : 1;
}

Desktop currentDesktop() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("windows"))
        return Desktop::Windows;
    if (platform == QLatin1String("cocoa"))
        return Desktop::MacOs;
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return Desktop::None;
    // The theme says whose conventions it follows by the order it gives the dialogs' buttons
    switch (QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout)) {
    case QDialogButtonBox::KdeLayout:
        return Desktop::Kde;
    case QDialogButtonBox::GnomeLayout:
        return Desktop::Gnome;
    default:
        return Desktop::None;
    }
}

qreal currentDesignScale() {
    return designScale(currentDesktop(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
}

int twipsToPixels(int twips) {
    // The scale goes in before the one rounding: 120 twips are 8 pixels at scale 1, and 9.6, so
    // 10, at scale 1.2.
    return qRound(twips * currentDesignScale() / 15.0);
}

QRect twipsRect(int left, int top, int width, int height) {
    // Each value is rounded by itself, so a right edge can be a pixel off its own rounding: at
    // scale 1, left 8 and width 8 give 1 + 1 = 2, though 16 twips give 1.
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
    // Only a whole size that the face lists will do: 8.25 rounds to 8, differs from it and is
    // refused.
    return qFuzzyCompare(pointSize, qreal(whole)) && QFontDatabase::pointSizes(family).contains(whole);
}

// Faces drawn at one width that systems bring, best first.
const char* const UsualFixedFamilies[] = {
    "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Cascadia Mono",   "Consolas", "Courier New",
    "Lucida Console",   "Menlo",          "Ubuntu Mono",     "Source Code Pro", "Hack",     "Cousine",
    "Noto Mono",        "FreeMono",       "Courier",
};

} // namespace

QFont designFont(qreal pointSize, bool bold) {
    const QString designed = QStringLiteral("MS Sans Serif");
    const QString successor = QStringLiteral("Microsoft Sans Serif");
    const qreal scaled = pointSize * currentDesignScale();
    QFont font = QApplication::font();
    if (installed(designed) && drawsAt(designed, scaled))
        font.setFamilies({designed});
    else if (installed(successor))
        font.setFamilies({successor});
    else
        font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(scaled);
    font.setBold(bold);
    return font;
}

void fitCaption(QWidget* widget, int width) {
    QFont font = widget->font();
    // The size hint is read again after each new stretch, so the widest stretch that fits wins. A
    // caption that fits at once keeps its font; one still too wide at 70 stays at 70.
    for (int stretch = 98; widget->sizeHint().width() > width && stretch >= 70; stretch -= 2) {
        font.setStretch(stretch);
        widget->setFont(font);
    }
}

QString firstFixedPitchFamily(const QString& systemFixed, const QStringList& installed,
                              const std::function<bool(const QString&)>& databaseSaysFixed,
                              const std::function<bool(const QString&)>& drawsFixedPitch) {
    if (!systemFixed.isEmpty() && drawsFixedPitch(systemFixed))
        return systemFixed;
    for (const char* usual : UsualFixedFamilies) {
        const QString family = QLatin1String(usual);
        if (installed.contains(family, Qt::CaseInsensitive) && drawsFixedPitch(family))
            return family;
    }
    // Asked last: the database looks into each family it is asked about
    for (const QString& family : installed) {
        // The database's answer comes first, so the drawing check runs only for families it calls
        // fixed pitch.
        if (databaseSaysFixed(family) && drawsFixedPitch(family))
            return family;
    }
    return QString();
}

QFont fixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // What a family name gives is the face the system matches to it, which may be another
    const auto drawsFixedPitch = [&font](const QString& family) {
        // The copy keeps the system font's size and other attributes. The font itself is captured
        // by reference and must stay unchanged until the search is over.
        QFont candidate = font;
        candidate.setFamilies({family});
        return QFontInfo(candidate).fixedPitch();
    };
    const auto databaseSaysFixed = [](const QString& family) { return QFontDatabase::isFixedPitch(family); };
    const QString family =
        firstFixedPitchFamily(font.family(), QFontDatabase::families(), databaseSaysFixed, drawsFixedPitch);
    // With no family found, the system's fixed font is returned as it is.
    if (!family.isEmpty())
        font.setFamilies({family});
    return font;
}

} // namespace platform
