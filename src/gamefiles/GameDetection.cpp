#include "gamefiles/GameDetection.h"

#include "gamefiles/Paths.h"
#include "gamefiles/PreferenceFolders.h"
#include "platform/FileSystem.h"

namespace modUCC {

namespace {

struct GameFile {
    const char* name;
    Game game;
};

// In the order tried: the configurations as DetectGame tries them, then the files only one game has.
// UT2003 has an XGame.u too, so its own files come before XGame.u.
constexpr GameFile ConfigFiles[] = {{"ut2004.ini", Game::UT2004},
                                    {"unrealtournament.ini", Game::UnrealTournament},
                                    {"ut2003.ini", Game::UT2003},
                                    {"unreal.ini", Game::Unreal}};
constexpr GameFile OwnFiles[] = {{"ut2003-bin", Game::UT2003},
                                 {"ut2003.exe", Game::UT2003},
                                 {"XGame.u", Game::UT2004},
                                 {"Botpack.u", Game::UnrealTournament},
                                 {"UnrealI.u", Game::Unreal}};

// The folder DetectGame searches: the System folder, or the directory itself when it is one.
QString searchedFolder(const QString& directory) {
    QString base = NormalizeDir(directory);
    if (!base.endsWith(QStringLiteral("system") + DirectorySeparator(directory), Qt::CaseInsensitive))
        base = AppendSystemFolder(base);
    return base;
}

} // namespace

bool DetectGame(const QString& directory, QString& iniName) {
    if (!platform::folderExists(directory))
        return false;
    return FindConfigIn(searchedFolder(directory), iniName);
}

bool FindConfigIn(const QString& folder, QString& iniName) {
    for (const GameFile& candidate : ConfigFiles) {
        const QString name = QString::fromLatin1(candidate.name);
        if (platform::fileExists(folder + name)) {
            iniName = name;
            return true;
        }
    }
    return false;
}

Game IdentifyGame(const QString& directory) {
    if (!platform::folderExists(directory))
        return Game::Unknown;
    const QString folder = searchedFolder(directory);
    auto firstFound = [&](const auto& files) {
        for (const GameFile& file : files) {
            if (platform::fileExists(folder + QLatin1String(file.name)))
                return file.game;
        }
        return Game::Unknown;
    };
    const Game configured = firstFound(ConfigFiles);
    return configured != Game::Unknown ? configured : firstFound(OwnFiles);
}

QString ConfigNameOf(Game game) {
    for (const GameFile& file : ConfigFiles) {
        if (file.game == game)
            return QString::fromLatin1(file.name);
    }
    return {};
}

QString PreferenceFolderConfig(const QString& directory, QString& iniName) {
    const Game game = IdentifyGame(directory);
    const QString name = ConfigNameOf(game);
    for (const QString& folder : PreferenceFoldersOf(game)) {
        if (platform::fileExists(folder + name)) {
            iniName = name;
            return folder;
        }
    }
    return {};
}

} // namespace modUCC
