/*
 * Lays out small game trees under temporary folders and checks what the detection makes of them.
 * DetectGame takes a typed directory, reports whether a configuration was found and writes its
 * name into the caller's string on success, leaving that string alone otherwise.
 * Installation::find goes further: it tells the game by its configuration or its own files, and
 * takes the configuration from System or, for a native port, from the preference folders in the
 * home folder. Tests that need a Wine drive or a home folder set one up before they search.
 */
#include "gamefiles/GameDetection.h"
#include "gamefiles/Installation.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/EnvironmentGuards.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using modUCC::DetectGame;

namespace {

struct Case {
    const char* label;
    QStringList files;   // created under the temporary folder, "/" separated
    QStringList folders; // likewise
    // Each row starts with a backslash, since the temporary folder's path has no trailing
    // separator; the rest may mix both kinds of slash.
    QString typed;       // appended to the temporary folder's path
    bool expected;
    QString iniName; // after the call; it starts as "preset"
};

} // namespace

// The order is ut2004.ini, unrealtournament.ini, ut2003.ini, unreal.ini, whatever order the files
// were created in. The name handed back is the lower-case one of that list, not the spelling on
// disk: System/UT2004.ini gives ut2004.ini. Rows that find nothing expect preset, which shows the
// string was left untouched.
TEST(DetectGame, FindsTheFirstConfigurationOfTheFixedOrder) {
    // The rows typed as System put a second configuration one level deeper, which must lose:
    // G/System/UT2004.ini wins over G/System/System/ut2003.ini. The ending of the typed text
    // decides, in any letter case, so MySystem is searched directly as well and gives its own
    // Unreal.ini, not the UT2004.ini in the System folder below it.
    const Case cases[] = {
        {"other case on disk, no trailing backslash",
         {"UT2004/System/UT2004.ini"},
         {},
         "\\UT2004",
         true,
         "ut2004.ini"},
        {"trailing slash", {"UT2004/System/UT2004.ini"}, {}, "\\UT2004/", true, "ut2004.ini"},
        {"system folder in lower case", {"UT2004/system/ut2004.ini"}, {}, "\\UT2004\\", true, "ut2004.ini"},
        {"ut2004 before ut2003",
         {"UT2004/System/ut2003.ini", "UT2004/System/ut2004.ini"},
         {},
         "\\UT2004",
         true,
         "ut2004.ini"},
        {"all four",
         {"G/System/Unreal.ini", "G/System/UT2003.ini", "G/System/UnrealTournament.ini",
          "G/System/UT2004.ini"},
         {},
         "\\G",
         true,
         "ut2004.ini"},
        {"unrealtournament before ut2003 and unreal",
         {"G/System/Unreal.ini", "G/System/UT2003.ini", "G/System/UnrealTournament.ini"},
         {},
         "\\G",
         true,
         "unrealtournament.ini"},
        {"ut2003 before unreal",
         {"G/System/Unreal.ini", "G/System/UT2003.ini"},
         {},
         "\\G",
         true,
         "ut2003.ini"},
        {"only unreal", {"Unreal/System/Unreal.ini"}, {}, "\\Unreal", true, "unreal.ini"},
        {"a folder bearing a candidate's name does not count",
         {"G/System/Unreal.ini"},
         {"G/System/UT2004.ini"},
         "\\G",
         true,
         "unreal.ini"},
        {"none of the four", {"G/System/Default.ini", "G/System/User.ini"}, {}, "\\G", false, "preset"},
        {"no System folder", {"G/UT2004.ini"}, {}, "\\G", false, "preset"},
        {"directory missing", {"G/System/UT2004.ini"}, {}, "\\Missing", false, "preset"},
        {"directory is a file", {"G/System/UT2004.ini"}, {}, "\\G\\System\\UT2004.ini", false, "preset"},
        // Typed as the System folder itself: searched directly, never one level deeper.
        {"typed as System",
         {"G/System/UT2004.ini", "G/System/System/ut2003.ini"},
         {},
         "\\G\\System",
         true,
         "ut2004.ini"},
        {"typed as system\\",
         {"G/System/UT2004.ini", "G/System/System/ut2003.ini"},
         {},
         "\\G\\system\\",
         true,
         "ut2004.ini"},
        {"typed as SYSTEM/", {"G/System/UT2003.ini"}, {}, "\\G\\SYSTEM/", true, "ut2003.ini"},
        {"typed as System, nothing directly in it",
         {"G/System/System/UT2004.ini"},
         {},
         "\\G\\System",
         false,
         "preset"},
        {"ends in MySystem",
         {"Games/MySystem/Unreal.ini", "Games/MySystem/System/UT2004.ini"},
         {},
         "\\Games\\MySystem",
         true,
         "unreal.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each row keeps one row's files out of the next row's search.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& file : c.files)
            testfiles::writeBytes(dir.path() + "/" + file, "[URL]\r\n");
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(dir.path() + "/" + folder));
        QString iniName = "preset";
        // Only the temporary part is converted to native separators. The typed part goes in as
        // written, so outside Windows the call gets a path that mixes slashes and backslashes and
        // has to resolve it.
        EXPECT_EQ(DetectGame(QDir::toNativeSeparators(dir.path()) + c.typed, iniName), c.expected);
        EXPECT_EQ(iniName, c.iniName);
    }
}

// An empty directory must not be taken for the current folder, although a relative one starts
// there. The game lies in the current folder itself, so a search that merely put System after the
// empty text would find it.
TEST(DetectGame, EmptyDirectoryFindsNothingEvenBesideAGame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testfiles::writeBytes(dir.path() + "/System/UT2004.ini", "[URL]\r\n");
    CurrentFolder current(dir.path());
    ASSERT_TRUE(current.ok());
    QString iniName = "preset";
    EXPECT_FALSE(DetectGame("", iniName));
    EXPECT_EQ(iniName, "preset");
    EXPECT_TRUE(DetectGame(".", iniName)); // a relative directory is taken from the current folder
    // The dot finds the same tree, so the failure above comes from the empty text and not from the
    // layout.
    EXPECT_EQ(iniName, "ut2004.ini");
}

#ifndef Q_OS_WIN
// A drive-letter directory as typed on Windows resolves through the Wine prefix.
TEST(DetectGame, FindsAGameOnAWineDrive) {
    WineDrive wine;
    ASSERT_TRUE(wine.ok());
    testfiles::writeBytes(wine.driveC() + "/UT2004/System/UT2004.ini", "[URL]\r\n");

    QString iniName = "preset";
    EXPECT_TRUE(DetectGame("C:\\UT2004", iniName));
    EXPECT_EQ(iniName, "ut2004.ini");
    iniName = "preset";
    EXPECT_FALSE(DetectGame("D:\\UT2004", iniName));
    EXPECT_EQ(iniName, "preset");
}
#endif

// The game by its configuration in System, else by the packages only it has: a native port keeps
// its configuration in the preference folder, so its System folder holds packages alone.
TEST(IdentifyGame, ByConfigurationElseByItsOwnFiles) {
    using modUCC::Game;
    // Some rows carry conflicting evidence to fix the precedence. UT2004.ini beside Botpack.u
    // gives UT2004, so a configuration beats the packages. XGame.u alone means UT2004, but with
    // ut2003-bin or UT2003.exe beside it the answer is UT2003, so the program has to outweigh the
    // package.
    const struct {
        const char* label;
        QStringList files; // in the game's System folder
        Game game;
    } cases[] = {
        {"UT2004 configuration", {"UT2004.ini", "Botpack.u"}, Game::UT2004},
        {"Unreal Tournament configuration", {"UnrealTournament.ini", "XGame.u"}, Game::UnrealTournament},
        {"UT2004 port: XGame.u", {"XGame.u", "Engine.u"}, Game::UT2004},
        {"UT99 port: Botpack.u", {"Botpack.u", "UnrealI.u"}, Game::UnrealTournament},
        {"Unreal 227: UnrealI.u without Botpack.u", {"UnrealI.u", "UnrealShare.u"}, Game::Unreal},
        {"UT2003 port: its binary beside XGame.u", {"ut2003-bin", "XGame.u"}, Game::UT2003},
        {"UT2003 on Windows: its program", {"UT2003.exe", "XGame.u"}, Game::UT2003},
        {"letter case", {"xgame.U"}, Game::UT2004},
        {"nothing known", {"Core.u", "Engine.u"}, Game::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        for (const QString& file : c.files)
            testfiles::writeBytes(dir.path() + "/System/" + file, "x");
        EXPECT_EQ(modUCC::Installation::find(dir.path()).game(), c.game);
    }
    EXPECT_EQ(modUCC::Installation::find("/no/such/game").game(), Game::Unknown);
}

#ifndef Q_OS_WIN
// With several games' preference folders in one home, each game gets its own only.
TEST(PreferenceFolders, EachGameUsesItsOwnOnly) {
    const HomeFolderOverride home;
    const QString h = home.path();
    for (const char* config : {"/.ut2004/System/UT2004.ini", "/.utpg/System/UnrealTournament.ini",
                               "/.Unreal/System/Unreal.ini", "/.ut2003/System/UT2003.ini"})
        testfiles::writeBytes(h + config, "[Editor.EditorEngine]\r\n");
    // System gets a single file and no configuration, so whatever is found must come from the home
    // folder, where all four configurations are present for each row. Engine.u tells no game, and
    // then none of the four may be used.
    const struct {
        const char* label;
        QString ownFile;
        QString folder; // of the configuration found; empty for none
        QString iniName;
    } cases[] = {
        {"UT2004", "XGame.u", h + "/.ut2004/System/", "ut2004.ini"},
        {"Unreal Tournament", "Botpack.u", h + "/.utpg/System/", "unrealtournament.ini"},
        {"Unreal", "UnrealI.u", h + "/.Unreal/System/", "unreal.ini"},
        {"UT2003", "ut2003-bin", h + "/.ut2003/System/", "ut2003.ini"},
        {"unknown", "Engine.u", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir game;
        testfiles::writeBytes(game.path() + "/System/" + c.ownFile, "x");
        const modUCC::ConfigurationFile configuration =
            modUCC::Installation::find(game.path()).configuration();
        EXPECT_EQ(configuration.folder, c.folder);
        EXPECT_EQ(configuration.name, c.iniName);
    }
    EXPECT_EQ(modUCC::preferenceFoldersOf(modUCC::Game::UnrealTournament),
              (QStringList{h + "/.utpg/System/", h + "/.loki/ut/System/"}));
}

// The .ut2004 configuration is there to be ignored: Botpack.u tells Unreal Tournament, and a
// missing .utpg must lead to .loki/ut, not to another game's folder.
TEST(PreferenceFolders, UnrealTournamentFallsBackToTheOlderLokiFolder) {
    const HomeFolderOverride home;
    testfiles::writeBytes(home.path() + "/.loki/ut/System/UnrealTournament.ini", "[Engine.Engine]\r\n");
    testfiles::writeBytes(home.path() + "/.ut2004/System/UT2004.ini", "[Engine.Engine]\r\n");
    QTemporaryDir game;
    testfiles::writeBytes(game.path() + "/System/Botpack.u", "x");
    const modUCC::ConfigurationFile configuration = modUCC::Installation::find(game.path()).configuration();
    EXPECT_EQ(configuration.folder, home.path() + "/.loki/ut/System/");
    // The name is the lower-case one of the fixed list, while the path checked next keeps the
    // spelling on disk, which a case-sensitive file system needs to open the file.
    EXPECT_EQ(configuration.name, "unrealtournament.ini");
    EXPECT_EQ(configuration.path, home.path() + "/.loki/ut/System/UnrealTournament.ini");
}
#endif
