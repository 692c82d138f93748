/*
 * Checks which program of a game is chosen for a given machine, by laying out the files of an
 * installation and asking Installation::find(...).gameProgram(). The game is told by its
 * configuration in System; the game and the machine together give an ordered list of candidate
 * places, and the first that exists as a file wins. When no file tells the game, the places of the
 * other games are searched too, and the program found tells it. The machine is passed in, so the
 * Linux rows also run on other hosts.
 */
#include "gamefiles/GamePrograms.h"
#include "gamefiles/Installation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using modUCC::CompilerLocation;
using modUCC::Game;
using platform::Machine;

// Readable texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The length is given because the bytes contain zeros: without it the constructor would stop at
// the first one and keep 3 bytes instead of 8.
const QByteArray WindowsExecutable("MZ\x90\0\x03\0\0\0", 8);

// The game lives in a Game subfolder of the temporary folder, so that a test can delete and
// rebuild it between rows while the temporary folder itself stays.
class GameProgramsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString game() const { return m_root.path() + "/Game"; }
    QString real(const QString& relative) const { return game() + "/" + relative; }
    QString native(const QString& relative) const { return QDir::toNativeSeparators(real(relative)); }
    // Paths are relative to the game folder. Names ending in .exe, in any letter case, get the
    // Windows header bytes and the others plain text, so the content agrees with the name.
    void lay(const QStringList& files) const {
        for (const QString& file : files)
            testfiles::writeBytes(real(file),
                                  file.endsWith(".exe", Qt::CaseInsensitive) ? WindowsExecutable : "native");
    }

    QTemporaryDir m_root;
};

// Each game is told by its configuration in System; its programs as the games, the Epic Linux
// ports and the community patches (UT2004 3374, UT 469, Unreal 227) lay them out.
TEST_F(GameProgramsTest, TheFirstProgramOfTheGameAndMachineWins) {
    using Kind = CompilerLocation::Kind;
    // The files of a row are often listed with the losing ones first, so the order of creation
    // can't explain the result. For example ut2004-bin comes before ut2004-bin-linux-amd64, yet
    // x86-64 must take the latter. Some rows add a program for another machine or another game,
    // which must not be chosen even when nothing else is there.
    const struct {
        const char* label;
        const char* config; // in System, telling the game; nullptr: none
        Machine machine;
        QStringList files;
        QString found; // as on disk, relative to the game folder; empty when none
        Kind kind;
        // On disk the file is UT2004-BIN and the candidate is ut2004-bin: elsewhere the result has
        // the spelling on disk, on Windows the candidate's.
        QString windowsFound = {}; // where Windows spells it otherwise: as the search names it
    } cases[] = {
        {"UT2004 3374 on x86-64 before the Epic port",
         "UT2004.ini",
         Machine::LinuxX86_64,
         {"System/UT2004", "System/ut2004-bin-linux-amd64", "System/ut2004-bin", "System/UT2004.exe"},
         "System/UT2004",
         Kind::Native},
        {"UT2004 Epic port: the 64-bit program first",
         "UT2004.ini",
         Machine::LinuxX86_64,
         {"System/ut2004-bin", "System/ut2004-bin-linux-amd64"},
         "System/ut2004-bin-linux-amd64",
         Kind::Native},
        {"UT2004 under Wine",
         "UT2004.ini",
         Machine::LinuxX86_64,
         {"System/UT2004.exe"},
         "System/UT2004.exe",
         Kind::WindowsThroughWine},
        {"UT2004 3374 on ARM64",
         "UT2004.ini",
         Machine::LinuxArm64,
         {"System/UT2004", "SystemARM64/UT2004"},
         "SystemARM64/UT2004",
         Kind::Native},
        {"UT2004 on ARM64 has no x86 program",
         "UT2004.ini",
         Machine::LinuxArm64,
         {"System/UT2004", "System/UT2004.exe"},
         "",
         Kind::Native},
        {"UT2004 on 32-bit x86",
         "UT2004.ini",
         Machine::LinuxX86,
         {"System/UT2004", "System/ut2004-bin"},
         "System/ut2004-bin",
         Kind::Native},
        {"UT 469 on x86-64",
         "UnrealTournament.ini",
         Machine::LinuxX86_64,
         {"System/ut-bin", "System64/ut-bin-amd64", "System/UnrealTournament.exe"},
         "System64/ut-bin-amd64",
         Kind::Native},
        {"UT 469d's System64 name",
         "UnrealTournament.ini",
         Machine::LinuxX86_64,
         {"System/ut-bin", "System64/ut-bin"},
         "System64/ut-bin",
         Kind::Native},
        {"UT Loki port",
         "UnrealTournament.ini",
         Machine::LinuxX86_64,
         {"System/ut-bin"},
         "System/ut-bin",
         Kind::Native},
        {"UT 469 on ARM64",
         "UnrealTournament.ini",
         Machine::LinuxArm64,
         {"SystemARM64/ut-bin", "SystemARM64/ut-bin-arm64"},
         "SystemARM64/ut-bin-arm64",
         Kind::Native},
        {"UT 469 on 32-bit x86",
         "UnrealTournament.ini",
         Machine::LinuxX86,
         {"System/ut-bin", "System/ut-bin-x86"},
         "System/ut-bin-x86",
         Kind::Native},
        {"Unreal 227 on x86-64",
         "Unreal.ini",
         Machine::LinuxX86_64,
         {"System/UnrealLinux.bin", "System64/UnrealLinux.bin", "System64/unreal-bin-amd64"},
         "System64/unreal-bin-amd64",
         Kind::Native},
        {"Unreal 227 on ARM64",
         "Unreal.ini",
         Machine::LinuxArm64,
         {"SystemARM64/unreal-bin-arm64"},
         "SystemARM64/unreal-bin-arm64",
         Kind::Native},
        {"UT2003 port",
         "UT2003.ini",
         Machine::LinuxX86_64,
         {"System/ut2003-bin", "System/UT2003.exe"},
         "System/ut2003-bin",
         Kind::Native},
        {"letter case ignored",
         "ut2004.ini",
         Machine::LinuxX86_64,
         {"System/UT2004-BIN"},
         "System/UT2004-BIN",
         Kind::Native,
         "System/ut2004-bin"},
        {"another game's program is not this one's",
         "UT2004.ini",
         Machine::LinuxX86_64,
         {"System64/ut-bin-amd64", "System/UnrealTournament.exe"},
         "",
         Kind::Native},
        {"a game told by nothing: every game's",
         nullptr,
         Machine::LinuxX86_64,
         {"System64/ut-bin-amd64"},
         "System64/ut-bin-amd64",
         Kind::Native},
        {"a folder is no program",
         "UT2004.ini",
         Machine::LinuxX86_64,
         {"System/UT2004/x", "System/ut2004-bin"},
         "System/ut2004-bin",
         Kind::Native},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one fixture, so the previous row's files must go first; a UT2004.ini left
        // behind would tell the wrong game in an Unreal Tournament row.
        QDir(game()).removeRecursively();
        QDir().mkpath(real("System"));
        if (c.config)
            testfiles::writeBytes(real(QStringLiteral("System/") + c.config), "[Engine.Engine]\r\n");
        lay(c.files);
        const modUCC::GameProgramSearch search =
            modUCC::Installation::find(game(), {}, c.machine).gameProgram();
        // Such a row has no program or kind to compare, so the loop goes on to the next one; the
        // kind in the row is a mere filler.
        if (c.found.isEmpty()) {
            EXPECT_FALSE(search.found()) << search.program.program.toStdString();
            continue;
        }
        // A failure here ends the whole test, not just the row, because the checks below would
        // read a program that wasn't found.
        ASSERT_TRUE(search.found()) << search.failure.toStdString();
#ifdef Q_OS_WIN
        const QString found = c.windowsFound.isEmpty() ? c.found : c.windowsFound;
#else
        const QString found = c.found;
        EXPECT_EQ(search.program.kind, c.kind);
#endif
        EXPECT_EQ(search.program.program, native(found));
        // The folder is the program's own, such as Game/System64 and not Game/System, and has no
        // trailing separator.
        EXPECT_EQ(search.program.folder, QDir::toNativeSeparators(QFileInfo(real(found)).absolutePath()));
    }
}

// Asks for the candidate lists directly, without files, so the Windows order can be checked on any
// host. The lists are compared in order: for Unreal on 64-bit Windows System64 must come before
// System.
TEST_F(GameProgramsTest, TheWindowsProgramsAreInSystemAnd227sIn64BitSystem64) {
    using platform::GameTitle;
    EXPECT_EQ(platform::gameProgramCandidates(GameTitle::UT2004, Machine::Windows64),
              QStringList{"System\\UT2004.exe"});
    EXPECT_EQ(platform::gameProgramCandidates(GameTitle::UnrealTournament, Machine::Windows32),
              QStringList{"System\\UnrealTournament.exe"});
    EXPECT_EQ(platform::gameProgramCandidates(GameTitle::Unreal, Machine::Windows64),
              (QStringList{"System64\\Unreal.exe", "System\\Unreal.exe"}));
    EXPECT_EQ(platform::gameProgramCandidates(GameTitle::Unreal, Machine::Windows32),
              QStringList{"System\\Unreal.exe"});
    EXPECT_EQ(platform::gameProgramCandidates(GameTitle::UT2003, Machine::Windows64),
              QStringList{"System\\UT2003.exe"});
}

TEST_F(GameProgramsTest, NothingFoundListsThePlacesLookedAt) {
    testfiles::writeBytes(real("System/UT2004.ini"), "[Engine.Engine]\r\n");
    // The folder is passed with a trailing slash, but the message names it without one. The places
    // follow in the order of the search, separated by commas and with forward slashes, so
    // reordering or renaming a candidate changes this text.
    EXPECT_EQ(modUCC::Installation::find(game() + "/", {}, Machine::LinuxX86_64).gameProgram().failure,
              "No game program found in " + QDir::toNativeSeparators(game()) +
                  ": looked for System/UT2004, System/ut2004-bin-linux-amd64, System/ut2004-bin, "
                  "System/UT2004.exe");
}

// A game told by none of its files is told by the program found, whose log is then followed.
TEST_F(GameProgramsTest, TheProgramFoundTellsAGameThatNothingElseTells) {
    // There is no configuration and not even a System folder, so nothing but the program's name
    // can lead to the game.
    lay({"System64/ut-bin-amd64"});
    const modUCC::GameProgramSearch search =
        modUCC::Installation::find(game(), {}, Machine::LinuxX86_64).gameProgram();
    ASSERT_TRUE(search.found());
    EXPECT_EQ(search.game, Game::UnrealTournament);
    EXPECT_TRUE(search.lookedFor.contains("System/UT2004")) << "every game's places";
    // The sibling Game-missing doesn't exist; the search must report nothing found rather than
    // fail otherwise.
    EXPECT_EQ(modUCC::Installation::find(game() + "-missing", {}, Machine::LinuxX86_64).gameProgram().found(),
              false);
}

// The names are capitalised, unlike the lower-case configuration names the detection hands back.
// An unknown game gives an empty name, so a caller has to check for it before building a path.
TEST(gameLogName, EachGameLogsUnderItsName) {
    EXPECT_EQ(modUCC::gameLogName(Game::UT2004), "UT2004.log");
    EXPECT_EQ(modUCC::gameLogName(Game::UT2003), "UT2003.log");
    EXPECT_EQ(modUCC::gameLogName(Game::UnrealTournament), "UnrealTournament.log");
    EXPECT_EQ(modUCC::gameLogName(Game::Unreal), "Unreal.log");
    EXPECT_EQ(modUCC::gameLogName(Game::Unknown), "");
}

} // namespace
