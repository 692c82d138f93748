#pragma once

#include <QString>

namespace modUCC {

// Finds the main configuration file of the game installed in directory ("ut2004.ini",
// "unrealtournament.ini", "ut2003.ini" or "unreal.ini", tried in that order). On success iniName
// receives the bare name; otherwise it keeps its value.
bool DetectGame(const QString& directory, QString& iniName);

// The same search in one folder (a path text ending with its separator).
bool FindConfigIn(const QString& folder, QString& iniName);

// A native port keeps the user's game configuration in its preference folder: the first such
// folder holding one, iniName receiving its name; empty when none does.
QString PreferenceFolderConfig(QString& iniName);

} // namespace modUCC
