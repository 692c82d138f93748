#include "gamefiles/GameDetection.h"
#include "platform/EnvironmentGuards.h"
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
    QString typed;       // appended to the temporary folder's path
    bool expected;
    QString iniName; // after the call; it starts as "preset"
};

} // namespace

TEST(DetectGame, FindsTheFirstConfigurationOfTheFixedOrder) {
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
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& file : c.files)
            testfiles::writeBytes(dir.path() + "/" + file, "[URL]\r\n");
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(dir.path() + "/" + folder));
        QString iniName = "preset";
        EXPECT_EQ(DetectGame(QDir::toNativeSeparators(dir.path()) + c.typed, iniName), c.expected);
        EXPECT_EQ(iniName, c.iniName);
    }
}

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
