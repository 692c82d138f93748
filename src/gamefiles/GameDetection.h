#pragma once

#include <QString>

namespace modUCC {

// Finds the main configuration file of the game installed in directory ("ut2004.ini",
// "unrealtournament.ini", "ut2003.ini" or "unreal.ini", tried in that order). On success iniName
// receives the bare name; otherwise it keeps its value.
bool DetectGame(const QString& directory, QString& iniName);

// The same search in one folder (a path text ending with its separator).
bool FindConfigIn(const QString& folder, QString& iniName);

enum class Game { Unknown, UT2004, UT2003, UnrealTournament, Unreal };

// The game installed in directory: the one whose configuration DetectGame finds in System, else
// the one its own files there tell (a UT2003 configuration or binary, XGame.u for UT2004,
// Botpack.u for Unreal Tournament, UnrealI.u for Unreal).
Game IdentifyGame(const QString& directory);

// The game's main configuration file, such as "ut2004.ini"; empty for Unknown.
QString ConfigNameOf(Game game);

// A native port keeps the user's game configuration in a preference folder of its game: the
// first of the game installed in directory that holds the game's configuration, iniName receiving
// its name; empty when none does.
QString PreferenceFolderConfig(const QString& directory, QString& iniName);

} // namespace modUCC
