/*
 * Checks where placesToLook searches for installed games, on a made-up machine instead of the real
 * one. MachineLayout builds a home folder, a system root and, when asked, a drive or a Wine prefix
 * in a temporary folder, and its fake places tell the search about them and about registry values.
 * The table tests one way to a game per row and expects at most one result. The two tests at the
 * end cover what a single row can't: a library reached in several ways, and the order of the
 * results.
 */
#include "gamefiles/PlacesToLook.h"
#include "support/FakeInstallationPlaces.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Googletest finds this by the namespace of its argument, so it has to stand in the global
// namespace with QString and not in the unnamed one below.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using modUCC::placesToLook;
using modUCC::PlaceToLook;

namespace {

// A machine laid out under a temporary folder: the home folder in home/, the system's root in
// sys/, a Windows drive in c/ when a case asks for one.
class MachineLayout {
public:
    // Both folders are created even when a case puts nothing in them. The search starts from these
    // two instead of the real home folder and the real root, so a game installed on the machine
    // running the tests can't show up in the results.
    MachineLayout() {
        places.home = path("home");
        places.root = path("sys");
        QDir().mkpath(places.home);
        QDir().mkpath(places.root);
    }

    QString path(const QString& relative) const { return m_root.path() + '/' + relative; }
    // The text with ${root} standing for the temporary folder.
    QString expanded(const QString& text) const { return QString(text).replace("${root}", m_root.path()); }
    // A place as the search names it: a kind and a folder in native form.
    QString place(const QString& kind, const QString& relative) const {
        // The kind brings its own trailing space, as in "Steam library ", because nothing is put
        // between the two. An empty kind gives the folder alone, as for the system's shared
        // folders.
        return kind + QDir::toNativeSeparators(path(relative));
    }

    // The content is expanded as well, since a launcher's configuration has to name absolute paths
    // inside a folder whose name isn't known before the test runs. The content must be UTF-8,
    // because it passes through QString on the way.
    void write(const QString& relative, const QByteArray& bytes = "x") const {
        testfiles::writeBytes(path(relative), expanded(QString::fromUtf8(bytes)).toUtf8());
    }

    // The folders found, relative to the temporary folder, with "/" between their names.
    QStringList foundFolders(const QList<PlaceToLook>& found) const {
        // Keeps the order and any duplicates, so comparing the list also checks the order of the
        // search and that nothing is named twice.
        QStringList folders;
        for (const PlaceToLook& place : found)
            folders.append(relativeOf(place.folder));
        return folders;
    }
    // Makes results comparable whatever separators they came with: ${root}\oldunreal becomes
    // ${root}/oldunreal, is cleaned of doubled or trailing slashes, and is then given as
    // oldunreal.
    QString relativeOf(const QString& folder) const {
        // A Windows path from the registry keeps its backslashes outside Windows.
        return QDir(m_root.path()).relativeFilePath(QDir::cleanPath(QString(folder).replace('\\', '/')));
    }

    // Public, so that a test can add registry values, a Wine prefix or drives after construction
    // and before the search.
    FakeInstallationPlaces places;

private:
    // Declared after places but already constructed when the constructor's body runs, which is
    // where path() first needs it. Moving that work into an initializer of places would use it too
    // early.
    QTemporaryDir m_root;
};

// One way of finding a game, or one layout that must not be found. The paths are relative because
// the rows are built before any temporary folder exists; the test turns them into absolute ones.
struct WayCase {
    const char* label;
    QMap<QString, QByteArray> files; // relative to the temporary folder; ${root} in a file stands for it
    // The outer key is the full registry key and the inner one the name of a value below it.
    QMap<QString, QMap<QString, QString>> registry; // ${root} in a value stands for the folder
    QString found;                                  // the folder found; empty for none
    // Ends in a space when a folder follows it. For a registry row it holds the whole text, key
    // included, and placeFolder is empty, so nothing is added behind it.
    QString kind;                                   // the place's words before its folder
    QString placeFolder;                            // relative; empty when the place names none
    // This and the next field come last and have defaults, so the many rows that need neither can
    // leave them out. A row that sets the drive has to write nullptr here first.
    const char* wine = nullptr;                     // $WINEPREFIX, relative
    bool drive = false;                             // c/ is the Windows drive
};

// Prints just the label in failure messages. It stands in the same unnamed namespace as WayCase,
// where googletest's lookup finds it.
void PrintTo(const WayCase& c, std::ostream* out) {
    *out << c.label;
}

// Each row is a test of its own with a new MachineLayout, so rows can't see each other's files and
// one failing row doesn't stop the rest.
class EachWay : public ::testing::TestWithParam<WayCase> {};

// The layout must be complete before the search, files first and then what points to them. In the
// lutrisGamePath row, system.yml names ${root}/elsewhere, the game lies in elsewhere/ut, and the
// result must be that folder with the place "Lutris games " and the folder elsewhere.
TEST_P(EachWay, FindsTheGameWhereItsInstallerOrLauncherPutsIt) {
    const WayCase& c = GetParam();
    MachineLayout machine;
    for (auto it = c.files.begin(); it != c.files.end(); ++it)
        machine.write(it.key(), it.value());
    // The index operator creates the key in the fake registry on first use. Only the values are
    // expanded; keys and value names go in as written.
    for (auto key = c.registry.begin(); key != c.registry.end(); ++key) {
        for (auto value = key->begin(); value != key->end(); ++value)
            machine.places.registry[key.key()][value.key()] = machine.expanded(value.value());
    }
    // Without a prefix in the row the fake keeps its own default. A prefix can still be found
    // then, at home/.wine for example, since that is one of the usual places.
    if (c.wine)
        machine.places.wine = machine.path(c.wine);
    if (c.drive)
        machine.places.drives = {machine.path("c")};

    const QList<PlaceToLook> found = placesToLook(machine.places);

    // A row that expects nothing has to leave here, because the checks below read the first
    // result. The message lists what was found by mistake.
    if (c.found.isEmpty()) {
        EXPECT_TRUE(found.isEmpty()) << machine.foundFolders(found).join(", ").toStdString();
        return;
    }
    // Exactly one result, so a game must not be named a second time through another way. In
    // wineSteamForWindows the library lies inside a Wine prefix, and the single result must be
    // given as a Steam library, not as the prefix. The assertion also guards the at(0) calls
    // below.
    ASSERT_EQ(found.size(), 1) << machine.foundFolders(found).join(", ").toStdString();
    EXPECT_EQ(machine.relativeOf(found.at(0).folder), c.found);
    // The place is the text shown for where the game was found. It names the folder that was
    // searched, such as the library or the prefix, and not the game folder itself.
    EXPECT_EQ(found.at(0).place, c.placeFolder.isEmpty() ? c.kind : machine.place(c.kind, c.placeFolder));
}

// WOW6432Node is where 64-bit Windows keeps the machine-wide software keys of 32-bit programs.
const char InstalledApps[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Unreal Technology\\Installed Apps";
// Holds one subkey per installed program. The rows show three cases: InstallLocation gives the
// folder directly; without it DisplayIcon does, so ${root}\oldunreal\System\UT2004.exe leads to
// oldunreal; and an entry whose DisplayName is Other is passed over, although its folder does hold
// a game.
const char Uninstall[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The base must not end in a backslash, since one is put between the two parts.
QString key(const char* base, const char* subkey) {
    return QString(base) + '\\' + subkey;
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. Letter case on disk is free, as in library/SteamApps. A game counts by its System
// folder: UT2004.ini directly in home/Games/ut2004 isn't enough, while UnrealShare.u in System is,
// without any configuration. In steamListedLibraryInAnotherCase the list names the Steam folder,
// which holds no game, and then library, which does, so reading must go on past the first path.
// Proton prefixes lie one level deeper, in pfx.
INSTANTIATE_TEST_SUITE_P(
    Ways, EachWay,
    ::testing::Values(
        // The home folder's usual places
        WayCase{"homeFolder", {{"home/ut2004/System/UT2004.ini", "x"}}, {}, "home/ut2004", "home folder", ""},
        WayCase{"homeFolderInAnotherCase",
                {{"home/UT2004/System/UT2004.ini", "x"}},
                {},
                "home/UT2004",
                "home folder",
                ""},
        WayCase{"homeFolderNamedInFull",
                {{"home/Unreal Tournament/System/UnrealTournament.ini", "x"}},
                {},
                "home/Unreal Tournament",
                "home folder",
                ""},
        WayCase{"gamesFolder",
                {{"home/Games/unreal-tournament-2004/System/UT2004.ini", "x"}},
                {},
                "home/Games/unreal-tournament-2004",
                "Lutris games ",
                "home/Games"},
        // The launchers: Lutris' prefixes, its folder of games and its configurations; Heroic; Bottles
        WayCase{"lutrisPrefixInGames",
                {{"home/Games/ut99/drive_c/UnrealTournament/System/UnrealTournament.ini", "x"}},
                {},
                "home/Games/ut99/drive_c/UnrealTournament",
                "Lutris prefix ",
                "home/Games/ut99"},
        WayCase{"lutrisGamePath",
                {{"home/.config/lutris/system.yml", "system:\n  game_path: ${root}/elsewhere\n"},
                 {"elsewhere/ut/System/UnrealTournament.ini", "x"}},
                {},
                "elsewhere/ut",
                "Lutris games ",
                "elsewhere"},
        WayCase{"lutrisGamePrefix",
                {{"home/.config/lutris/games/unreal-tournament-2004-1700000000.yml",
                  "game:\n  exe: drive_c/UT2004/System/UT2004.exe\n  prefix: '${root}/prefixes/ut'\nwine:\n  "
                  "version: lutris-7.2\n"},
                 {"prefixes/ut/drive_c/UT2004/System/UT2004.ini", "x"}},
                {},
                "prefixes/ut/drive_c/UT2004",
                "Lutris prefix ",
                "prefixes/ut"},
        WayCase{"lutrisGamePrefixInDataHome",
                {{"home/.local/share/lutris/games/ut.yml", "game:\n  prefix: \"${root}/prefixes/ut\"\n"},
                 {"prefixes/ut/drive_c/UnrealTournament/System/UnrealTournament.ini", "x"}},
                {},
                "prefixes/ut/drive_c/UnrealTournament",
                "Lutris prefix ",
                "prefixes/ut"},
        WayCase{"heroicGame",
                {{"home/Games/Heroic/Unreal Tournament GOTY/System/UnrealTournament.ini", "x"}},
                {},
                "home/Games/Heroic/Unreal Tournament GOTY",
                "Heroic games ",
                "home/Games/Heroic"},
        WayCase{"heroicWinePrefix",
                {{"home/Games/Heroic/Prefixes/default/Unreal Gold/drive_c/GOG Games/Unreal "
                  "Gold/System/Unreal.ini",
                  "x"}},
                {},
                "home/Games/Heroic/Prefixes/default/Unreal Gold/drive_c/GOG Games/Unreal Gold",
                "Heroic prefix ",
                "home/Games/Heroic/Prefixes/default/Unreal Gold"},
        WayCase{
            "heroicProtonPrefix",
            {{"home/Games/Heroic/Prefixes/UT/pfx/drive_c/UnrealTournament/System/UnrealTournament.ini", "x"}},
            {},
            "home/Games/Heroic/Prefixes/UT/pfx/drive_c/UnrealTournament",
            "Heroic prefix ",
            "home/Games/Heroic/Prefixes/UT/pfx"},
        WayCase{"bottlesBottle",
                {{"home/.local/share/bottles/bottles/Games/drive_c/GOG Games/Unreal Gold/System/Unreal.ini",
                  "x"}},
                {},
                "home/.local/share/bottles/bottles/Games/drive_c/GOG Games/Unreal Gold",
                "Bottles bottle ",
                "home/.local/share/bottles/bottles/Games"},
        WayCase{
            "bottlesOfFlathub",
            {{"home/.var/app/com.usebottles.bottles/data/bottles/bottles/UT/drive_c/UT2004/System/UT2004.ini",
              "x"}},
            {},
            "home/.var/app/com.usebottles.bottles/data/bottles/bottles/UT/drive_c/UT2004",
            "Bottles bottle ",
            "home/.var/app/com.usebottles.bottles/data/bottles/bottles/UT"},
        WayCase{"oldUnrealInstaller",
                {{"home/.local/share/OldUnreal/UT2004/System/UT2004.ini", "x"}},
                {},
                "home/.local/share/OldUnreal/UT2004",
                "OldUnreal installers ",
                "home/.local/share/OldUnreal"},
        // Steam: its own folder, the libraries its list names, their Proton prefixes, Flathub's Steam
        WayCase{"steamFolder",
                {{"home/.local/share/Steam/steamapps/common/Unreal Tournament 2004/System/UT2004.ini", "x"}},
                {},
                "home/.local/share/Steam/steamapps/common/Unreal Tournament 2004",
                "Steam library ",
                "home/.local/share/Steam"},
        WayCase{"steamDotFolder",
                {{"home/.steam/steam/steamapps/common/Unreal Gold/System/Unreal.ini", "x"}},
                {},
                "home/.steam/steam/steamapps/common/Unreal Gold",
                "Steam library ",
                "home/.steam/steam"},
        WayCase{"steamListedLibraryInAnotherCase",
                {{"home/.local/share/Steam/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"${root}/home/.local/share/"
                  "Steam\"\n\t}\n\t"
                  "\"1\"\n\t{\n\t\t\"path\"\t\t\"${root}/library\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"13240\"\t\t"
                  "\"641830121\"\n\t\t}\n\t}\n}\n"},
                 {"library/SteamApps/common/unreal tournament/System/UnrealTournament.ini", "x"}},
                {},
                "library/SteamApps/common/unreal tournament",
                "Steam library ",
                "library"},
        WayCase{"steamProtonPrefix",
                {{"home/.local/share/Steam/steamapps/compatdata/2345678/pfx/drive_c/UT2004/System/UT2004.ini",
                  "x"}},
                {},
                "home/.local/share/Steam/steamapps/compatdata/2345678/pfx/drive_c/UT2004",
                "Proton prefix ",
                "home/.local/share/Steam/steamapps/compatdata/2345678/pfx"},
        WayCase{"steamOfFlathub",
                {{"home/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Unreal "
                  "Tournament/System/UnrealTournament.ini",
                  "x"}},
                {},
                "home/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Unreal Tournament",
                "Steam library ",
                "home/.var/app/com.valvesoftware.Steam/.local/share/Steam"},
        // Wine prefixes: drive C:'s usual folders
        WayCase{"winePrefixVariable",
                {{"wine/drive_c/UnrealTournament/System/UnrealTournament.ini", "x"}},
                {},
                "wine/drive_c/UnrealTournament",
                "Wine prefix ",
                "wine",
                "wine"},
        WayCase{"wineAnthologyInProgramFiles",
                {{"home/.wine/drive_c/Program Files (x86)/Unreal Anthology/UT2004/System/UT2004.ini", "x"}},
                {},
                "home/.wine/drive_c/Program Files (x86)/Unreal Anthology/UT2004",
                "Wine prefix ",
                "home/.wine"},
        WayCase{"wineProgramFiles",
                {{"home/.wine/drive_c/Program Files/Unreal Tournament 2004/System/UT2004.ini", "x"}},
                {},
                "home/.wine/drive_c/Program Files/Unreal Tournament 2004",
                "Wine prefix ",
                "home/.wine"},
        WayCase{"wineGogGames",
                {{"home/.wine/drive_c/GOG Games/Unreal Tournament GOTY/System/UnrealTournament.ini", "x"}},
                {},
                "home/.wine/drive_c/GOG Games/Unreal Tournament GOTY",
                "Wine prefix ",
                "home/.wine"},
        WayCase{"wineSteamForWindows",
                {{"home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Unreal Tournament "
                  "2004/System/UT2004.ini",
                  "x"}},
                {},
                "home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Unreal Tournament 2004",
                "Steam library ",
                "home/.wine/drive_c/Program Files (x86)/Steam"},
        // The system's shared folders
        WayCase{"usrLocalGames",
                {{"sys/usr/local/games/ut2004/System/UT2004.ini", "x"}},
                {},
                "sys/usr/local/games/ut2004",
                "",
                "sys/usr/local/games"},
        WayCase{"opt", {{"sys/opt/ut/System/UnrealTournament.ini", "x"}}, {}, "sys/opt/ut", "", "sys/opt"},
        WayCase{"optGames",
                {{"sys/opt/games/ut2004/System/UT2004.ini", "x"}},
                {},
                "sys/opt/games/ut2004",
                "",
                "sys/opt/games"},
        WayCase{"gameDataPackager",
                {{"sys/usr/lib/unreal-gold/System/Unreal.ini", "x"}},
                {},
                "sys/usr/lib/unreal-gold",
                "",
                "sys/usr/lib"},
        WayCase{"gameDataPackagerAssets",
                {{"sys/usr/share/games/unreal/System/UnrealShare.u", "x"}},
                {},
                "sys/usr/share/games/unreal",
                "",
                "sys/usr/share/games"},
        WayCase{"retroPie",
                {{"sys/opt/retropie/ports/ut2004/System/UT2004.ini", "x"}},
                {},
                "sys/opt/retropie/ports/ut2004",
                "",
                "sys/opt/retropie/ports"},
        // The Windows drive's usual folders
        WayCase{"driveRetail",
                {{"c/UT2004/System/UT2004.ini", "x"}},
                {},
                "c/UT2004",
                "drive ",
                "c",
                nullptr,
                true},
        WayCase{"driveOldUnreal",
                {{"c/UnrealTournament2004/System/UT2004.ini", "x"}},
                {},
                "c/UnrealTournament2004",
                "drive ",
                "c",
                nullptr,
                true},
        WayCase{"driveGogGames",
                {{"c/GOG Games/Unreal Gold/System/Unreal.ini", "x"}},
                {},
                "c/GOG Games/Unreal Gold",
                "drive ",
                "c",
                nullptr,
                true},
        WayCase{"driveGogGalaxy",
                {{"c/Program Files (x86)/GOG Galaxy/Games/Unreal Gold/System/Unreal.ini", "x"}},
                {},
                "c/Program Files (x86)/GOG Galaxy/Games/Unreal Gold",
                "drive ",
                "c",
                nullptr,
                true},
        // What the installers wrote in the registry
        WayCase{"registryInstalledApps",
                {{"retail/System/UT2004.ini", "x"}},
                {{key(InstalledApps, "UT2004"), {{"Folder", "${root}/retail"}, {"Version", "3369"}}}},
                "retail",
                QString("registry ") + key(InstalledApps, "UT2004"),
                ""},
        WayCase{"registryGog",
                {{"gog/System/UnrealTournament.ini", "x"}},
                {{"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1207658691",
                  {{"path", "${root}/gog"}, {"gameName", "Unreal Tournament GOTY"}}}},
                "gog",
                "registry HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1207658691",
                ""},
        WayCase{"registrySteamApp",
                {{"steam/System/UT2004.ini", "x"}},
                {{key(Uninstall, "Steam App 13230"),
                  {{"DisplayName", "Unreal Tournament 2004: Editor's Choice Edition"},
                   {"InstallLocation", "${root}/steam"}}}},
                "steam",
                QString("registry ") + key(Uninstall, "Steam App 13230"),
                ""},
        WayCase{"registryUninstallIcon",
                {{"oldunreal/System/UT2004.ini", "x"}},
                {{key(Uninstall, "OldUnreal_ut2004"),
                  {{"DisplayName", "Unreal Tournament 2004 ECE"},
                   {"DisplayIcon", "${root}\\oldunreal\\System\\UT2004.exe"}}}},
                "oldunreal",
                QString("registry ") + key(Uninstall, "OldUnreal_ut2004"),
                ""},
        WayCase{"registrySteamFolder",
                {{"steam/steamapps/common/Unreal Gold/System/Unreal.ini", "x"}},
                {{"HKEY_CURRENT_USER\\Software\\Valve\\Steam", {{"SteamPath", "${root}/steam"}}}},
                "steam/steamapps/common/Unreal Gold",
                "Steam library ",
                "steam"},
        // What is not looked at
        WayCase{"uninstallEntryOfAnotherProgram",
                {{"other/System/UT2004.ini", "x"}},
                {{key(Uninstall, "Other"), {{"DisplayName", "Other"}, {"InstallLocation", "${root}/other"}}}},
                "",
                "",
                ""},
        WayCase{"folderWithoutSystem", {{"home/Games/ut2004/UT2004.ini", "x"}}, {}, "", "", ""},
        WayCase{"deeperThanTheUsualPlaces",
                {{"home/Documents/games/ut2004/System/UT2004.ini", "x"}},
                {},
                "",
                "",
                ""},
        WayCase{"anotherSteamGame",
                {{"home/.local/share/Steam/steamapps/common/Deus Ex/System/DeusEx.ini", "x"}},
                {},
                "",
                "",
                ""}),
    [](const ::testing::TestParamInfo<WayCase>& row) { return std::string(row.param.label); });

// Three ways lead to the same library here: the Steam folder among the usual places, the list
// inside it that names that very folder, and the link at ~/.steam/steam. Comparing path texts
// wouldn't be enough, because the link gives the same folder another name.
TEST(placesToLook, LooksAtASteamLibraryOnceWhateverWayLeadsToIt) {
#ifdef Q_OS_WIN
    // Returns from the test at once; the rest is still compiled on Windows but doesn't run.
    GTEST_SKIP() << "Windows makes shortcuts, not symbolic links";
#endif
    MachineLayout machine;
    machine.write("home/.local/share/Steam/steamapps/common/Unreal Tournament 2004/System/UT2004.ini");
    // The list names the Steam folder itself, and ~/.steam/steam is a link to it, as Steam makes it.
    machine.write("home/.local/share/Steam/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\" { \"0\" { \"path\" \"${root}/home/.local/share/Steam\" } }");
    // Creates just the parent. The last name, steam, must stay free, because a link can't be made
    // where a folder already exists.
    QDir().mkpath(machine.path("home/.steam"));
    // The first argument is the existing folder and the second the link to make. Where the file
    // system refuses links the test is skipped, as it would otherwise pass without testing the
    // third way.
    if (!QFile::link(machine.path("home/.local/share/Steam"), machine.path("home/.steam/steam")))
        GTEST_SKIP() << "no symbolic links here";

    const QList<PlaceToLook> found = placesToLook(machine.places);

    // The single result is named by the real folder and not by the link, so a change that keeps
    // the path through .steam/steam fails here too.
    EXPECT_EQ(machine.foundFolders(found),
              QStringList{"home/.local/share/Steam/steamapps/common/Unreal Tournament 2004"});
}

// Puts the same game in five places at once, one for each group the search goes through, so that
// the order between the groups shows in a single result list.
TEST(placesToLook, GoesFromTheInstallersToTheStoresToTheHomeToThePrefixesToTheSystem) {
    MachineLayout machine;
    // Written in exactly the reverse of the expected order, so results that merely followed the
    // order of creation would fail.
    for (const char* game : {"sys/opt/ut2004", "home/.wine/drive_c/UT2004", "home/ut2004",
                             "home/.local/share/Steam/steamapps/common/Unreal Tournament 2004", "retail"})
        machine.write(QString(game) + "/System/UT2004.ini");
    // The retail folder is none of the usual places; this value alone leads to it. That makes it
    // stand for the installers' group, which has to come first.
    machine.places.registry[key(InstalledApps, "UT2004")]["Folder"] = machine.path("retail");

    // The whole list is compared, so an extra result or a duplicate fails the test as well as a
    // wrong order.
    EXPECT_EQ(machine.foundFolders(placesToLook(machine.places)),
              QStringList({"retail", "home/.local/share/Steam/steamapps/common/Unreal Tournament 2004",
                           "home/ut2004", "home/.wine/drive_c/UT2004", "sys/opt/ut2004"}));
}

} // namespace
