#pragma once

#include "gamefiles/CompilerSearch.h"
#include "gamefiles/GameDetection.h"
#include "platform/Machine.h"

#include <QString>
#include <QStringList>

namespace platform {
class FolderListing;
}

namespace modUCC {

// The program that plays a game, found as its compiler is.
struct GameProgramSearch {
    CompilerLocation program;  // its program is empty when none was found
    Game game = Game::Unknown; // whose program it is, when one was found
    QStringList lookedFor;     // the places looked at, relative to the game folder ("System/UT2004")
    QString failure;           // when none was found: the message for the user

    bool found() const { return !program.program.isEmpty(); }
};

// The program of the game in the listed folder: the first of platform::gameProgramCandidates for
// the game that exists, letter case ignored; every game's in turn when which one it is cannot be
// told. systemFolder is the listing of its folder "System".
GameProgramSearch searchGameProgram(const platform::FolderListing& gameFolder,
                                    const platform::FolderListing& systemFolder, Game game,
                                    platform::Machine machine);

// The log that the game's program writes, named after it: "UT2004.log", "UnrealTournament.log";
// empty for an unknown game. The compiler writes "UCC.log", also when it runs the server.
QString gameLogName(Game game);

} // namespace modUCC
