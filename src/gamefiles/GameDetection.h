#pragma once

#include <QString>

namespace platform {
class FolderListing;
}

namespace modUCC {

// Finds the main configuration file of the game installed in directory ("ut2004.ini",
// "unrealtournament.ini", "ut2003.ini" or "unreal.ini", tried in that order). On success iniName
// receives the bare name; otherwise it keeps its value.
bool DetectGame(const QString& directory, QString& iniName);

// Whether DetectGame takes the directory for the System folder itself: its normalised text ends
// in "system" and its separator, letter case ignored ("C:\UT2004\System", "C:\Games\MySystem").
bool namesSystemFolder(const QString& directory);

// The first configuration of DetectGame's order that the folder holds as a file; empty for none.
QString configurationIn(const platform::FolderListing& folder);

enum class Game { Unknown, UT2004, UT2003, UnrealTournament, Unreal };

// The game whose files the folder DetectGame searches holds: the one whose configuration is
// there, else the one its own files tell (a UT2003 configuration or binary, XGame.u for UT2004,
// Botpack.u for Unreal Tournament, UnrealI.u for Unreal).
Game gameIn(const platform::FolderListing& folder);

// The game's main configuration file, such as "ut2004.ini"; empty for Unknown.
QString configNameOf(Game game);

// The game's name for the user: "Unreal Tournament 2004", "Unreal Tournament 2003", "Unreal
// Tournament", "Unreal"; empty for Unknown.
QString gameName(Game game);

} // namespace modUCC
