/*
 * Recognises a game by the files in a folder, using two ordered tables of names. Configurations
 * are tried before the files that belong to one game, and the first hit in table order decides,
 * whatever order the folder lists its files in. The other functions translate between a game, its
 * configuration and its name for the user.
 */
#include "gamefiles/GameDetection.h"

#include "gamefiles/Paths.h"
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

// The first of the files that the folder holds.
template <typename Files> const GameFile* firstIn(const platform::FolderListing& folder, const Files& files) {
    // The result points into one of the constant tables, so it stays valid after the listing is
    // gone; null means that none is there.
    for (const GameFile& file : files) {
        if (!folder.file(QLatin1String(file.name)).isEmpty())
            return &file;
    }
    return nullptr;
}

} // namespace

bool namesSystemFolder(const QString& directory) {
    // Only the end of the text is compared, with no check that a folder name starts at "system".
    // The separator is part of the comparison, so the normalised text must end with it to match.
    return NormalizeDir(directory).endsWith(QStringLiteral("system") + directorySeparator(directory),
                                            Qt::CaseInsensitive);
}

bool DetectGame(const QString& directory, QString& iniName) {
    if (!platform::folderExists(directory))
        return false;
    // A directory that is itself the System folder is searched directly; otherwise the search goes
    // one level down.
    const QString searched = namesSystemFolder(directory) ? directory : systemFolder(directory);
    const QString found = configurationIn(platform::FolderListing(searched));
    if (found.isEmpty())
        return false;
    iniName = found;
    return true;
}

QString configurationIn(const platform::FolderListing& folder) {
    const GameFile* found = firstIn(folder, ConfigFiles);
    // This is the table's spelling, not the disk's: a file "UT2004.ini" is reported as
    // "ut2004.ini".
    return found ? QString::fromLatin1(found->name) : QString();
}

Game gameIn(const platform::FolderListing& folder) {
    // A configuration outweighs the other files: a folder with unreal.ini and Botpack.u counts as
    // Unreal. Without a configuration, ut2003.exe beside XGame.u gives UT2003.
    if (const GameFile* configured = firstIn(folder, ConfigFiles))
        return configured->game;
    const GameFile* own = firstIn(folder, OwnFiles);
    return own ? own->game : Game::Unknown;
}

QString configNameOf(Game game) {
    // Unknown stands in no row and so ends at the empty name.
    for (const GameFile& file : ConfigFiles) {
        if (file.game == game)
            return QString::fromLatin1(file.name);
    }
    return {};
}

QString gameName(Game game) {
    switch (game) {
    case Game::UT2004:
        return QStringLiteral("Unreal Tournament 2004");
    case Game::UT2003:
        return QStringLiteral("Unreal Tournament 2003");
    case Game::UnrealTournament:
        return QStringLiteral("Unreal Tournament");
    case Game::Unreal:
        return QStringLiteral("Unreal");
    case Game::Unknown:
        break;
    }
    return {};
}

} // namespace modUCC
