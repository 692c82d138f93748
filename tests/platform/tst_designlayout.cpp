/*
 * Checks two choices the widgets make about fonts: how much the design is enlarged, and which
 * family the console uses. Both functions get everything they need as arguments, including
 * predicates in place of a font database, so the tables can play KDE, GNOME, Windows or macOS on
 * any machine. No font has to be installed.
 */
#include "platform/widgets/DesignLayout.h"

#include <gtest/gtest.h>

using platform::Desktop;

// The design grows by the general font over the desktop's default, and only where it is larger.
TEST(DesignLayout, ScaleIsTheGeneralFontOverTheDesktopsDefaultWhereLarger) {
    // The expected scale is the point size over the desktop's default, never below 1: KDE's 14
    // over 10 gives 1.4 and GNOME's 16.5 over 11 gives 1.5, while 8 over 10 stays at 1. Without a
    // known desktop there is no default to compare with, so 14 points give 1 too. A font sized in
    // pixels reports -1 points, which also has to give 1.
    const struct {
        const char* name;
        Desktop desktop;
        qreal points;
        qreal scale;
    } cases[] = {
        {"NoThemeAtAnySize", Desktop::None, 14, 1},
        {"OffscreensNine", Desktop::None, 9, 1},
        {"WindowsAtItsDefault", Desktop::Windows, 9, 1},
        {"WindowsLargerText", Desktop::Windows, 12, 12.0 / 9},
        {"WineTahomaEight", Desktop::Windows, 8, 1},
        {"MacAtItsDefault", Desktop::MacOs, 13, 1},
        {"KdeAtItsDefault", Desktop::Kde, 10, 1},
        {"KdeRaised", Desktop::Kde, 14, 1.4},
        {"KdeFractional", Desktop::Kde, 10.5, 1.05},
        {"KdeLowered", Desktop::Kde, 8, 1},
        {"GnomeAtItsDefault", Desktop::Gnome, 11, 1},
        {"GnomeLarge", Desktop::Gnome, 16.5, 1.5},
        {"QtsOwnGnomeNine", Desktop::Gnome, 9, 1},
        {"FontInPixels", Desktop::Kde, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(platform::designScale(c.desktop, c.points), c.scale);
    }
}

// The console's face: the system's fixed font when it really is, else the usual fixed-width
// families in their order, else any that the database calls fixed and that draws so.
TEST(DesignLayout, FirstFixedPitchFamilyTakesOneThatReallyDrawsAtOneWidth) {
    // Being drawn at one width is required of each choice, while the database's word alone is not
    // enough: "Liar Mono" is called fixed but not drawn so, and "Terminus" wins. Consolas would
    // draw fixed but is not installed, so nothing is chosen. In the last case the empty name
    // passes the drawing check and still must not be taken as the system's font.
    const struct {
        const char* name;
        QString systemFixed;
        QStringList installed;
        QStringList databaseFixed; // what the database says
        QStringList drawnFixed;    // what the faces matched to the names really are
        QString chosen;
    } cases[] = {
        {"SystemsFixedFontIsFixed",
         "monospace",
         {"DejaVu Sans", "DejaVu Sans Mono"},
         {"DejaVu Sans Mono"},
         {"monospace", "DejaVu Sans Mono"},
         "monospace"},
        {"MonospaceMatchesAProportionalFace",
         "monospace",
         {"Noto Sans", "Noto Serif", "Noto Sans Mono"},
         {"Noto Sans Mono"},
         {"Noto Sans Mono"},
         "Noto Sans Mono"},
        {"UsualFamiliesInTheirOrder",
         "monospace",
         {"Liberation Mono", "DejaVu Sans Mono"},
         {"Liberation Mono", "DejaVu Sans Mono"},
         {"Liberation Mono", "DejaVu Sans Mono"},
         "DejaVu Sans Mono"},
        {"InstalledIsMatchedWithoutLetterCase",
         "monospace",
         {"liberation mono"},
         {},
         {"Liberation Mono"},
         "Liberation Mono"},
        {"AUsualFamilyNotInstalledIsNotTaken",
         "Courier New",
         {"Tahoma"},
         {},
         {"Consolas", "Lucida Console"},
         ""},
        {"WineWithoutCourierNewTakesAFixedFamilyOfTheDatabase",
         "Courier New",
         {"Tahoma", "Wine Courier", "Symbol"},
         {"Wine Courier"},
         {"Wine Courier"},
         "Wine Courier"},
        {"TheDatabasesWordIsChecked",
         "monospace",
         {"Liar Mono", "Terminus"},
         {"Liar Mono", "Terminus"},
         {"Terminus"},
         "Terminus"},
        {"NothingFixed", "monospace", {"DejaVu Sans"}, {}, {}, ""},
        {"NoSystemFixedFont", "", {"Hack"}, {}, {"", "Hack"}, "Hack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns a list into the yes-or-no question the function asks about a family. The list is
        // captured by value, so the predicate does not hang on the parameter's reference after the
        // lambda returns.
        const auto in = [](const QStringList& list) {
            return [list](const QString& family) { return list.contains(family, Qt::CaseInsensitive); };
        };
        // As std::string, a mismatch prints readably, and a null QString equals the empty one that
        // stands for no family found.
        EXPECT_EQ(
            platform::firstFixedPitchFamily(c.systemFixed, c.installed, in(c.databaseFixed), in(c.drawnFixed))
                .toStdString(),
            c.chosen.toStdString());
    }
}
