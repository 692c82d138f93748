#include "gamefiles/PlacesToLook.h"

#include "gamefiles/Paths.h"
#include "gamefiles/SteamLibraries.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "platform/TrustedFiles.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <initializer_list>

namespace modUCC {

namespace {

// Far more than Steam's library list or a launcher's configuration holds.
constexpr qsizetype MaxConfigBytes = 1024 * 1024;

// How the games' own folders are named by their installers and by users: "UT2004",
// "UnrealTournament", "Unreal Gold", "ut2004-linux" less its suffix.
const QStringList GameFolderNames = {QStringLiteral("ut2004"),
                                     QStringLiteral("ut2003"),
                                     QStringLiteral("ut"),
                                     QStringLiteral("ut99"),
                                     QStringLiteral("utgoty"),
                                     QStringLiteral("unreal"),
                                     QStringLiteral("unrealgold"),
                                     QStringLiteral("unrealclassic"),
                                     QStringLiteral("unrealtournament"),
                                     QStringLiteral("unrealtournament2004"),
                                     QStringLiteral("unrealtournament2003"),
                                     QStringLiteral("unrealtournamentgoty")};

// The folders Steam installs the games in, under steamapps/common.
const QStringList SteamGameFolders = {QStringLiteral("Unreal Tournament 2004"),
                                      QStringLiteral("Unreal Tournament"), QStringLiteral("Unreal Gold")};

// The registry keys the installers write. The games' own setup (and OldUnreal's installers) write
// a key a game under "Installed Apps" with its "Folder"; GOG a key a game with its "path".
const char* const InstalledAppsKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Unreal Technology\\Installed Apps",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Unreal Technology\\Installed Apps",
    "HKEY_CURRENT_USER\\Software\\Unreal Technology\\Installed Apps"};
const char* const GogKeys[] = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games",
                               "HKEY_LOCAL_MACHINE\\SOFTWARE\\GOG.com\\Games"};
// Where every installer lists what it installed: Steam's "Steam App 13230" (UT2004), 13240 (UT),
// 13250 (Unreal Gold), GOG's and the others' by their display name.
const char* const UninstallKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};
const char* const SteamAppKeys[] = {"Steam App 13230", "Steam App 13240", "Steam App 13250"};
// Steam's own folder, a library itself: the user's value first.
const struct {
    const char* key;
    const char* value;
} SteamKeys[] = {{"HKEY_CURRENT_USER\\Software\\Valve\\Steam", "SteamPath"},
                 {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"},
                 {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Valve\\Steam", "InstallPath"}};

// The name as the tables above hold it: lower case, without spaces, "-", "_" and brackets.
QString plainName(const QString& name) {
    QString plain;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            plain.append(c.toLower());
    }
    return plain;
}

// The path text of name in folder, with the folder's own separator.
QString in(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return {};
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + directorySeparator(folder) + name;
}

// The folder part of a Windows program's path, above its System folder ("C:\UT2004\System\UT2004.exe"
// gives "C:\UT2004"); empty when the program is not in a System folder.
QString folderAboveSystem(const QString& program) {
    QString path = program;
    path.remove(QLatin1Char('"'));
    const qsizetype comma = path.lastIndexOf(QLatin1Char(','));
    if (comma > path.lastIndexOf(QLatin1Char('\\')))
        path.truncate(comma);
    const qsizetype system = path.lastIndexOf(QLatin1String("\\system\\"), -1, Qt::CaseInsensitive);
    return system > 0 ? path.left(system) : QString();
}

// The values of the lines "key: value" of a simple YAML file, unquoted.
QStringList yamlValues(const QByteArray& bytes, const QString& key) {
    QStringList values;
    const QString text = platform::fromUtf8Text(bytes);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(key + QLatin1Char(':')))
            continue;
        QString value = trimmed.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

QByteArray configBytes(const QString& path) {
    if (path.isEmpty())
        return {};
    const platform::ReadResult read = platform::readFileStart(path, MaxConfigBytes);
    return read.ok ? read.bytes : QByteArray();
}

// The folders' listings, each listed once: a name is looked up in its folder's listing, its exact
// spelling first, else one that differs only in letter case, so no folder of many files is listed
// again for each name missing from it.
class Listings {
public:
    const QStringList& foldersIn(const QString& folder) {
        auto it = m_listed.find(folder);
        if (it == m_listed.end())
            it = m_listed.insert(folder,
                                 sorted(folder.isEmpty() ? QStringList() : platform::folderNamesIn(folder)));
        return *it;
    }

    // The path of the folder of that name in folder; empty when there is none.
    QString folderIn(const QString& folder, const QString& name) {
        const QStringList& names = foldersIn(folder);
        if (names.contains(name))
            return in(folder, name);
        for (const QString& listed : names) {
            if (listed.compare(name, Qt::CaseInsensitive) == 0)
                return in(folder, listed);
        }
        return {};
    }

    QString folderAt(const QString& base, std::initializer_list<const char*> names) {
        QString path = base;
        for (const char* name : names) {
            path = folderIn(path, QLatin1String(name));
            if (path.isEmpty())
                break;
        }
        return path;
    }

    // The path of the file of that name in folder, when the folder is there; the file may not be.
    QString fileIn(const QString& folder, const char* name) {
        return folder.isEmpty() ? QString() : in(folder, QLatin1String(name));
    }

private:
    // In the order of their names, letter case ignored, so the same machine gives the same order.
    static QStringList sorted(QStringList names) {
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int order = a.compare(b, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : a < b;
        });
        return names;
    }

    QHash<QString, QStringList> m_listed;
};

class Search {
public:
    explicit Search(const platform::InstallationPlaces& places)
        : m_places(places), m_home(places.homeFolder()) {}

    QList<PlaceToLook> run() {
        registryInstallations();
        steamLibraries();
        homePlaces();
        launchers();
        winePrefixes();
        systemFolders();
        for (const QString& drive : m_places.windowsDrives())
            windowsDrive(drive,
                         QStringLiteral("drive ") + platform::nativePath(withoutTrailingSeparator(drive)));
        return m_found;
    }

private:
    // A folder that holds a System folder is one to look at.
    void add(const QString& folder, const QString& place) {
        if (!folder.isEmpty() && !m_listings.folderIn(folder, QStringLiteral("System")).isEmpty())
            m_found.append({folder, place});
    }

    void addChildren(const QString& folder, const QString& place) {
        for (const QString& name : m_listings.foldersIn(folder))
            add(in(folder, name), place);
    }

    // The folders in folder whose names are among names, letter case, spaces and signs ignored.
    void addNamed(const QString& folder, const QStringList& names, const QString& place) {
        QStringList plainNames;
        for (const QString& name : names)
            plainNames.append(plainName(name));
        for (const QString& name : m_listings.foldersIn(folder)) {
            if (plainNames.contains(plainName(name)))
                add(in(folder, name), place);
        }
    }

    void registryInstallations() {
        for (const char* key : InstalledAppsKeys)
            registryFolders(QLatin1String(key), QStringLiteral("Folder"));
        for (const char* key : GogKeys)
            registryFolders(QLatin1String(key), QStringLiteral("path"));
        for (const char* key : UninstallKeys)
            uninstallEntries(QLatin1String(key));
    }

    // The folder each subkey of the key names in its value.
    void registryFolders(const QString& key, const QString& value) {
        for (const QString& subkey : m_places.registrySubkeys(key)) {
            const QString game = key + QLatin1Char('\\') + subkey;
            add(m_places.registryValue(game, value), QStringLiteral("registry ") + game);
        }
    }

    void uninstallEntries(const QString& key) {
        for (const QString& subkey : m_places.registrySubkeys(key)) {
            const QString entry = key + QLatin1Char('\\') + subkey;
            const bool steamGame = std::any_of(std::begin(SteamAppKeys), std::end(SteamAppKeys),
                                               [&](const char* app) { return subkey == QLatin1String(app); });
            if (!steamGame && !m_places.registryValue(entry, QStringLiteral("DisplayName"))
                                   .contains(QLatin1String("Unreal")))
                continue;
            QString folder = m_places.registryValue(entry, QStringLiteral("InstallLocation"));
            if (folder.isEmpty())
                folder = folderAboveSystem(m_places.registryValue(entry, QStringLiteral("DisplayIcon")));
            add(folder, QStringLiteral("registry ") + entry);
        }
    }

    void steamLibraries() {
        for (const auto& steam : SteamKeys)
            steamFolder(m_places.registryValue(QLatin1String(steam.key), QLatin1String(steam.value)));
        // Steam's folder and the links to it, and the folder of Flathub's Steam.
        steamFolder(m_listings.folderAt(m_home, {".local", "share", "Steam"}));
        steamFolder(m_listings.folderAt(m_home, {".steam", "steam"}));
        steamFolder(m_listings.folderAt(m_home, {".steam", "root"}));
        steamFolder(m_listings.folderAt(
            m_home, {".var", "app", "com.valvesoftware.Steam", ".local", "share", "Steam"}));
    }

    // Steam's own folder: a library, and the list of the others.
    void steamFolder(const QString& steam) {
        if (steam.isEmpty())
            return;
        steamLibrary(steam);
        for (const QString& folder : {m_listings.folderIn(steam, QStringLiteral("steamapps")),
                                      m_listings.folderIn(steam, QStringLiteral("config"))}) {
            const QString list = m_listings.fileIn(folder, "libraryfolders.vdf");
            for (const QString& library : steamLibraryFolders(configBytes(list)))
                steamLibrary(library);
        }
    }

    void steamLibrary(const QString& library) {
        const QString real = platform::realFolder(library);
        if (real.isEmpty() || m_steamLibraries.contains(real))
            return;
        m_steamLibraries.insert(real);
        const QString steamapps = m_listings.folderIn(library, QStringLiteral("steamapps"));
        const QString place = QStringLiteral("Steam library ") + platform::nativePath(library);
        addNamed(m_listings.folderIn(steamapps, QStringLiteral("common")), SteamGameFolders, place);
        const QString compatdata = m_listings.folderIn(steamapps, QStringLiteral("compatdata"));
        for (const QString& app : m_listings.foldersIn(compatdata))
            prefix(in(compatdata, app), QStringLiteral("Proton prefix "));
    }

    void homePlaces() {
        addNamed(m_home, GameFolderNames, QStringLiteral("home folder"));
        // Lutris installs in ~/Games by default, each game in a folder that is its Wine prefix too.
        const QString games = m_listings.folderIn(m_home, QStringLiteral("Games"));
        gamesFolder(games, QStringLiteral("Lutris"));
        // Heroic's games, and its Wine and Proton prefixes, one a game.
        const QString heroic = m_listings.folderIn(games, QStringLiteral("Heroic"));
        addChildren(heroic, QStringLiteral("Heroic games ") + platform::nativePath(heroic));
        const QString prefixes = m_listings.folderIn(heroic, QStringLiteral("Prefixes"));
        prefixesIn(prefixes, QStringLiteral("Heroic prefix "));
        prefixesIn(m_listings.folderIn(prefixes, QStringLiteral("default")),
                   QStringLiteral("Heroic prefix "));
    }

    // A folder of games, each of which may also be a Wine prefix.
    void gamesFolder(const QString& folder, const QString& launcher) {
        const QString place = launcher + QStringLiteral(" games ") + platform::nativePath(folder);
        for (const QString& name : m_listings.foldersIn(folder)) {
            const QString game = in(folder, name);
            add(game, place);
            prefix(game, launcher + QStringLiteral(" prefix "));
        }
    }

    void prefixesIn(const QString& folder, const QString& kind) {
        for (const QString& name : m_listings.foldersIn(folder))
            prefix(in(folder, name), kind);
    }

    void launchers() {
        const QString data = m_places.dataHome();
        const QString oldUnreal = m_listings.folderIn(data, QStringLiteral("OldUnreal"));
        addChildren(oldUnreal, QStringLiteral("OldUnreal installers ") + platform::nativePath(oldUnreal));
        lutris(m_listings.folderIn(m_places.configHome(), QStringLiteral("lutris")));
        lutris(m_listings.folderIn(data, QStringLiteral("lutris")));
        prefixesIn(m_listings.folderAt(data, {"bottles", "bottles"}), QStringLiteral("Bottles bottle "));
        prefixesIn(m_listings.folderAt(
                       m_home, {".var", "app", "com.usebottles.bottles", "data", "bottles", "bottles"}),
                   QStringLiteral("Bottles bottle "));
    }

    // Lutris' folder of games when the user chose another than ~/Games, and each game's prefix.
    void lutris(const QString& folder) {
        if (folder.isEmpty())
            return;
        for (const QString& games :
             yamlValues(configBytes(m_listings.fileIn(folder, "system.yml")), QStringLiteral("game_path")))
            gamesFolder(games, QStringLiteral("Lutris"));
        const QString configurations = m_listings.folderIn(folder, QStringLiteral("games"));
        if (configurations.isEmpty())
            return;
        for (const QString& name : platform::fileNamesIn(configurations)) {
            if (!name.endsWith(QLatin1String(".yml")))
                continue;
            for (const QString& path :
                 yamlValues(configBytes(in(configurations, name)), QStringLiteral("prefix")))
                prefix(path, QStringLiteral("Lutris prefix "));
        }
    }

    void winePrefixes() {
        prefix(m_places.winePrefix(), QStringLiteral("Wine prefix "));
        prefix(m_listings.folderIn(m_home, QStringLiteral(".wine")), QStringLiteral("Wine prefix "));
    }

    // A Wine prefix's drive C:, or a Proton prefix's in its "pfx" folder.
    void prefix(const QString& folder, const QString& kind) {
        for (const QString& root : {folder, m_listings.folderIn(folder, QStringLiteral("pfx"))}) {
            const QString drive = m_listings.folderIn(root, QStringLiteral("drive_c"));
            if (!drive.isEmpty())
                windowsDrive(drive, kind + platform::nativePath(root));
        }
    }

    void systemFolders() {
        const QString root = m_places.systemRoot();
        if (root.isEmpty())
            return;
        // Loki's and the games' Linux installers', MojoSetup's and the packagers' usual folders.
        for (const auto& folder : {std::initializer_list<const char*>{"usr", "local", "games"},
                                   {"opt"},
                                   {"opt", "games"},
                                   {"usr", "share", "games"},
                                   {"opt", "retropie", "ports"}}) {
            const QString path = m_listings.folderAt(root, folder);
            addChildren(path, platform::nativePath(path));
        }
        // Debian's game-data-packager: /usr/lib/unreal-gold, /usr/lib/unreal-classic.
        const QString lib = m_listings.folderAt(root, {"usr", "lib"});
        addNamed(lib, GameFolderNames, platform::nativePath(lib));
    }

    // The folders where the Windows installers put the games on a drive (or a Wine prefix's
    // drive_c): its own named as the games' folders are (C:\UT2004, C:\UnrealTournament), those in
    // its folders of games (C:\GOG Games\*, C:\Games\*), and those in Program Files.
    void windowsDrive(const QString& drive, const QString& place) {
        const QString real = platform::realFolder(drive);
        if (real.isEmpty() || m_drives.contains(real))
            return;
        m_drives.insert(real);
        for (const QString& name : m_listings.foldersIn(drive)) {
            const QString folder = in(drive, name);
            const QString plain = plainName(name);
            if (GameFolderNames.contains(plain))
                add(folder, place);
            else if (plain == QLatin1String("goggames") || plain == QLatin1String("games"))
                addChildren(folder, place);
            else if (plain == QLatin1String("programfiles") || plain == QLatin1String("programfilesx86"))
                programFiles(folder, place);
        }
    }

    // Each folder in Program Files, those in a folder of Unreal games ("Unreal Anthology"), GOG
    // Galaxy's games, and Steam's libraries.
    void programFiles(const QString& programFiles, const QString& place) {
        for (const QString& name : m_listings.foldersIn(programFiles)) {
            const QString folder = in(programFiles, name);
            const QString plain = plainName(name);
            add(folder, place);
            if (plain.contains(QLatin1String("unreal")))
                addChildren(folder, place);
            else if (plain == QLatin1String("goggalaxy"))
                addChildren(m_listings.folderIn(folder, QStringLiteral("Games")), place);
            else if (plain == QLatin1String("steam"))
                steamFolder(folder);
        }
    }

    const platform::InstallationPlaces& m_places;
    const QString m_home;
    Listings m_listings;
    QList<PlaceToLook> m_found;
    QSet<QString> m_steamLibraries; // each looked at once, by its real path
    QSet<QString> m_drives;         // likewise
};

} // namespace

QList<PlaceToLook> placesToLook(const platform::InstallationPlaces& places) {
    return Search(places).run();
}

} // namespace modUCC
