/*
 * Finds the program that plays a game by running the compiler's candidate search on each title
 * that fits, and names the log for each game. A known game limits the search to its own title.
 */
#include "gamefiles/GamePrograms.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"

namespace modUCC {

namespace {

// For an unknown game this order decides: the first title with a program present wins, even if a
// later one has a program too.
const QList<std::pair<Game, platform::GameTitle>> Titles = {
    {Game::UT2004, platform::GameTitle::UT2004},
    {Game::UT2003, platform::GameTitle::UT2003},
    {Game::UnrealTournament, platform::GameTitle::UnrealTournament},
    {Game::Unreal, platform::GameTitle::Unreal},
};

} // namespace

GameProgramSearch searchGameProgram(const platform::FolderListing& gameFolder,
                                    const platform::FolderListing& systemFolder, Game game,
                                    platform::Machine machine) {
    GameProgramSearch search;
    for (const auto& [known, title] : Titles) {
        if (game != Game::Unknown && game != known)
            continue;
        const QStringList candidates = platform::gameProgramCandidates(title, machine);
        // Appended before the check for a hit, so for an unknown game the list holds the
        // candidates of every title, also of those after the one found.
        search.lookedFor.append(candidates);
        if (search.found())
            continue;
        // A miss returns an empty location, which keeps found() false and lets the next title be
        // tried.
        search.program = firstProgramIn(gameFolder, systemFolder, candidates);
        if (search.found())
            search.game = known;
    }
    if (!search.found())
        search.failure = QStringLiteral("No game program found in %1: looked for %2")
                             .arg(withoutTrailingSeparator(gameFolder.path()),
                                  search.lookedFor.join(QStringLiteral(", ")));
    return search;
}

QString gameLogName(Game game) {
    switch (game) {
    case Game::UT2004:
        return QStringLiteral("UT2004.log");
    case Game::UT2003:
        return QStringLiteral("UT2003.log");
    case Game::UnrealTournament:
        return QStringLiteral("UnrealTournament.log");
    case Game::Unreal:
        return QStringLiteral("Unreal.log");
    case Game::Unknown:
        break;
    }
    return {};
}

} // namespace modUCC
