#pragma once

#include <QString>

namespace modUCC {

// Finds the main configuration file of the game installed in directory ("ut2004.ini",
// "unrealtournament.ini", "ut2003.ini" or "unreal.ini", tried in that order). On success iniName
// receives the bare name; otherwise it keeps its value.
bool DetectGame(const QString& directory, QString& iniName);

} // namespace modUCC
