/*
 * Checks the discovery of installed games on a made-up machine, whose home folder lies in a
 * temporary directory. Machine lays out the files and holds the faked places, and found runs
 * findInstallations over them and reduces each result to a short record. Paths in the records are
 * relative to the home folder, so the expected values do not depend on where the temporary
 * directory is.
 */
#include "gamefiles/FoundInstallations.h"
#include "support/FakeInstallationPlaces.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Stands outside any namespace because GoogleTest finds PrintTo through the namespace of the type,
// and QString is a global one.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using modUCC::findInstallations;
using modUCC::FoundInstallation;
using modUCC::Game;

namespace {

// A home folder of the test's own on a machine that has nothing else.
class Machine {
public:
    // The home folder is set in the body because places is declared before m_root: in the
    // initializer list it would read m_root before that was constructed.
    Machine() { places.home = m_root.path() + "/home"; }

    QString path(const QString& relative) const { return m_root.path() + "/home/" + relative; }
    void write(const QString& relative) const { testfiles::writeBytes(path(relative), "x"); }
    // The search may give native separators, so they are turned into slashes before the path is
    // made relative.
    QString relative(const QString& folder) const {
        return QDir(m_root.path() + "/home")
            .relativeFilePath(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    }

    // Open to the tests, so that one of them can add a Wine prefix to the machine.
    FakeInstallationPlaces places;

private:
    QTemporaryDir m_root;
};

struct Found {
    QString folder; // relative to the home folder
    Game game;
    QString compiler; // likewise; empty for none
    QString place;
};

void PrintTo(const Found& found, std::ostream* out) {
    *out << found.folder.toStdString() << " " << int(found.game) << " " << found.compiler.toStdString()
         << " (" << found.place.toStdString() << ")";
}

bool operator==(const Found& a, const Found& b) {
    return a.folder == b.folder && a.game == b.game && a.compiler == b.compiler && a.place == b.place;
}

// The machine defaults to x86-64 Linux and not to the host, so the same compilers are expected
// wherever the tests run.
QList<Found> found(const Machine& machine, platform::Machine kind = platform::Machine::LinuxX86_64) {
    QList<Found> all;
    for (const FoundInstallation& one : findInstallations(machine.places, kind)) {
        const modUCC::CompilerSearch& compiler = one.installation.compiler();
        all.append({machine.relative(one.installation.folder()), one.installation.game(),
                    compiler.found() ? machine.relative(compiler.compiler.program) : QString(), one.place});
    }
    return all;
}

} // namespace

// A folder counts when its System folder holds a game's configuration or packages; the game is the
// one they tell, the compiler the machine's first candidate there.
TEST(findInstallations, SaysWhichGameAndWhichCompilerEachHasThoseWithACompilerFirst) {
    Machine machine;
    // By name a-unreal would come first, but it has no compiler and so follows b-ut2004 and c-ut;
    // within both groups the order is by name. A ucc.exe counts as a compiler here too.
    // Default.ini and UCC.log tell no game, so the last two folders must not appear.
    for (const char* file : {"Games/a-unreal/System/UnrealI.u", "Games/b-ut2004/System/UT2004.ini",
                             "Games/b-ut2004/System64/ucc-bin", "Games/b-ut2004/System/ucc-bin",
                             "Games/c-ut/System/UnrealTournament.ini", "Games/c-ut/System/ucc.exe",
                             "Games/d-ut2003/System/ut2003.ini", "Games/e-no-game/System/Default.ini",
                             "Games/f-no-game/System/UCC.log"})
        machine.write(file);
    const QString place = "Lutris games " + QDir::toNativeSeparators(machine.path("Games"));

    EXPECT_EQ(found(machine),
              QList<Found>({{"Games/b-ut2004", Game::UT2004, "Games/b-ut2004/System64/ucc-bin", place},
                            {"Games/c-ut", Game::UnrealTournament, "Games/c-ut/System/ucc.exe", place},
                            {"Games/a-unreal", Game::Unreal, "", place},
                            {"Games/d-ut2003", Game::UT2003, "", place}}));
}

TEST(findInstallations, AFolderComesOnceHoweverManyWaysLeadToIt) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows makes shortcuts, not symbolic links";
#endif
    Machine machine;
    machine.write("Games/ut2004/System/UT2004.ini");
    machine.write(".wine/drive_c/UnrealTournament/System/UnrealTournament.ini");
    // The Wine prefix named in the environment is ~/.wine too, and ~/ut2004 a link to the game.
    machine.places.wine = machine.path(".wine");
    // The first path is the existing folder and the second the link to be made. The game can then
    // be reached through the home folder as well as through Games.
    if (!QFile::link(machine.path("Games/ut2004"), machine.path("ut2004")))
        GTEST_SKIP() << "no symbolic links here";

    const QList<Found> all = found(machine);

    // Two ways lead to each of the two folders. This is an ASSERT because the lines below read
    // both elements.
    ASSERT_EQ(all.size(), 2);
    // The game is reported by the path of the link in the home folder, not by the one under Games.
    EXPECT_EQ(all.at(0).folder, "ut2004");
    EXPECT_EQ(all.at(0).place, "home folder");
    EXPECT_EQ(all.at(1).folder, ".wine/drive_c/UnrealTournament");
}

TEST(findInstallations, NothingOnAMachineWithoutTheGames) {
    Machine machine;
    // An ini file in a System folder is not enough; its name must belong to one of the games.
    machine.write("Games/Other/System/Other.ini");
    // This is a valid game folder, but Documents is not among the places searched.
    machine.write("Documents/ut2004/System/UT2004.ini");
    EXPECT_TRUE(found(machine).isEmpty());
}
