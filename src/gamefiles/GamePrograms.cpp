#include "gamefiles/GamePrograms.h"

#include "gamefiles/Paths.h"
#include "platform/ExecutableCheck.h"
#include "platform/FileSystem.h"

namespace modUCC {

namespace {

const QList<std::pair<Game, platform::GameTitle>> Titles = {
    {Game::UT2004, platform::GameTitle::UT2004},
    {Game::UT2003, platform::GameTitle::UT2003},
    {Game::UnrealTournament, platform::GameTitle::UnrealTournament},
    {Game::Unreal, platform::GameTitle::Unreal},
};

// The first of the candidates, relative to the game folder, that exists as a file.
CompilerLocation firstExisting(const QString& directory, const QStringList& candidates) {
    const QString base = NormalizeDir(directory);
    const QChar separator = DirectorySeparator(directory);
    for (const QString& candidate : candidates) {
        QString program = base + candidate;
        program.replace(QLatin1Char(separator == QLatin1Char('/') ? '\\' : '/'), separator);
        if (!platform::fileExists(program))
            continue;
        CompilerLocation location;
        location.program = platform::nativePath(program);
        const qsizetype cut = qMax(location.program.lastIndexOf(QLatin1Char('/')),
                                   location.program.lastIndexOf(QLatin1Char('\\')));
        location.folder = location.program.left(cut);
        location.kind = platform::needsWine(location.program) ? CompilerLocation::Kind::WindowsThroughWine
                                                              : CompilerLocation::Kind::Native;
        return location;
    }
    return {};
}

} // namespace

GameProgramSearch FindGameProgram(const QString& directory, platform::Machine machine) {
    GameProgramSearch search;
    const Game installed = IdentifyGame(directory);
    for (const auto& [game, title] : Titles) {
        if (installed != Game::Unknown && installed != game)
            continue;
        const QStringList candidates = platform::gameProgramCandidates(title, machine);
        search.lookedFor.append(candidates);
        if (search.found())
            continue;
        search.program = firstExisting(directory, candidates);
        if (search.found())
            search.game = game;
    }
    if (!search.found())
        search.failure = QStringLiteral("No game program found in %1: looked for %2")
                             .arg(WithoutTrailingSeparator(platform::nativePath(directory)),
                                  search.lookedFor.join(QStringLiteral(", ")));
    return search;
}

QString GameLogName(Game game) {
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
