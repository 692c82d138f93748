/*
 * Checks which configuration a compile uses: the custom file if System holds it, else the game's
 * own together with a note. Each row of the main table lays out a fresh game folder and an emptied
 * home folder, then compares the choice, the note built from it and the separate message about a
 * missing file. The remaining tests cover a game folder that does not exist, the completion of
 * short names, and a custom name that belongs to a pipe.
 */
#include "gamefiles/ConfigurationChoice.h"
#include "gamefiles/Installation.h"
#include "platform/EnvironmentGuards.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// Readable texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

TEST(ConfigurationChoice, ACustomFileInSystemWinsElseTheGamesWithANote) {
    // Keeps the preference folders of whoever runs the tests out of the search, and gives the "~/"
    // paths of the table a place to lie.
    const HomeFolderOverride home;
    struct Case {
        const char* label;
        QStringList files; // relative to the game folder, or to the home folder after "~/"
        QString ini;
        // Left empty, the folder is not compared.
        QString folder; // "System/" or "~/..." as laid out
        QString name;
        QString note;
    };
    // A custom file counts in System only, so Mine.ini beside that folder is reported as not
    // found. The note names System even where the fallback comes from the preference folder. The
    // last row has a package but no configuration at all, which leaves the name empty.
    const Case cases[] = {
        {"custom file", {"System/UT2004.ini", "System/Custom.ini"}, "Custom", "System/", "Custom.ini", ""},
        {"no custom file", {"System/UT2004.ini"}, "", "System/", "UT2004.ini", ""},
        {"custom file missing",
         {"System/UT2004.ini"},
         "Nope",
         "System/",
         "UT2004.ini",
         "Nope.ini was not found in System; compiling with UT2004.ini."},
        {"custom file only in the game folder",
         {"System/UnrealTournament.ini", "Mine.ini"},
         "Mine.ini",
         "System/",
         "UnrealTournament.ini",
         "Mine.ini was not found in System; compiling with UnrealTournament.ini."},
        {"a port's configuration in its preference folder",
         {"System/XGame.u", "~/.ut2004/System/UT2004.ini"},
         "Nope.ini",
         "~/.ut2004/System/",
         "UT2004.ini",
         "Nope.ini was not found in System; compiling with UT2004.ini."},
        {"nothing at all",
         {"System/Core.u"},
         "Nope.ini",
         "",
         "",
         "Nope.ini was not found in System; compiling with the compiler's own configuration."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
#ifdef Q_OS_WIN
        // The Windows games keep their configuration in System alone: no preference folder there.
        if (c.folder.startsWith("~/"))
            continue;
#endif
        // The preference folder row leaves a UT2004.ini in the home folder, which the row after it
        // would otherwise pick up.
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        QTemporaryDir root;
        const QString game = root.path() + "/UT2004";
        // The path is taken by value because replace changes it in place. Only the "~" is
        // replaced, so "~/.ut2004/System" becomes the home folder followed by "/.ut2004/System".
        auto place = [&](QString relative) {
            return relative.startsWith("~/") ? relative.replace(0, 1, home.path()) : game + "/" + relative;
        };
        for (const QString& file : c.files)
            testfiles::writeBytes(place(file), "[Engine.Engine]\r\n");
        const modUCC::Installation installation = modUCC::Installation::find(game);
        const modUCC::ConfigurationChoice choice = modUCC::chooseConfiguration(installation, c.ini);
        EXPECT_EQ(choice.name, c.name);
        if (!c.folder.isEmpty()) {
            // Both sides go through QDir, so the slash at the end of the table's folders makes no
            // difference.
            EXPECT_EQ(QDir(choice.folder).absolutePath(), QDir(place(c.folder)).absolutePath());
        }
        EXPECT_EQ(modUCC::configurationFallbackNote(choice), c.note);
        const QString missing = modUCC::missingConfigurationMessage(installation, c.ini);
        // The message and the note must agree: either both report a missing custom file or neither
        // does.
        EXPECT_EQ(missing.isEmpty(), c.note.isEmpty());
        if (!missing.isEmpty()) {
            EXPECT_EQ(missing, modUCC::completeIniName(c.ini) + " was not found in " +
                                   QDir::toNativeSeparators(game + "/System") + ".");
        }
    }
}

TEST(ConfigurationChoice, NothingIsMissingWithoutAGameFolder) {
    const modUCC::Installation none = modUCC::Installation::find("/no/such/game");
    // With no System folder to look in, the custom file is not called missing, although it was not
    // found either.
    EXPECT_TRUE(modUCC::chooseConfiguration(none, "Nope").missingCustom.isEmpty());
    EXPECT_TRUE(modUCC::missingConfigurationMessage(none, "Nope").isEmpty());
    EXPECT_EQ(modUCC::completeIniName("Nope"), "Nope.ini");
    EXPECT_EQ(modUCC::completeIniName("Nope.ini"), "Nope.ini");
    // A name of a single letter is left without the ending.
    EXPECT_EQ(modUCC::completeIniName("N"), "N");
}

#ifndef Q_OS_WIN
// A custom configuration that System holds as something other than a file is said to be no file,
// named as the folder lists it.
TEST(ConfigurationChoice, ACustomConfigurationThatIsAPipeIsNoRegularFile) {
    QTemporaryDir root;
    const QString system = root.path() + "/UT2004/System";
    // This must come before the pipe, because mkfifo does not make the System folder.
    testfiles::writeBytes(system + "/UT2004.ini", "[Engine.Engine]\r\n");
    // Opening a pipe that nobody writes to can block for good, so what it is has to be told
    // without reading it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(system + "/Pipe.ini").constData(), 0600), 0);
    // One name lacks the ending and the other has the wrong letter case; both must lead to
    // Pipe.ini as it is on disk.
    for (const char* typed : {"Pipe", "pipe.ini"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(
            modUCC::missingConfigurationMessage(modUCC::Installation::find(root.path() + "/UT2004"), typed),
            "Pipe.ini in " + system + " is not a regular file.");
    }
}
#endif
