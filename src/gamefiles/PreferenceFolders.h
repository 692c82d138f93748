#pragma once

#include "gamefiles/GameDetection.h"

#include <QString>
#include <QStringList>

// The native Linux ports keep the user's UCC.log and configuration in a preference folder of their
// game in the user's home ("~/.ut2004/System/", "~/.utpg/System/") rather than in the game's
// System folder.
namespace modUCC {

// The System folders of the game's preference folders, each ending in "/", the newer port's
// first: UT2004 ~/.ut2004, UT2003 ~/.ut2003, Unreal Tournament ~/.utpg then ~/.loki/ut, Unreal
// ~/.Unreal. None for an unknown game, nor on Windows.
QStringList preferenceFoldersOf(Game game);

// Those of every game, in the order of the games above.
QStringList everyPreferenceFolder();

// The preference folder a port's output names on its first lines ("WARNING: using preference
// directory: /home/me/.utpg/System/"), ending in "/"; empty when it names none.
QString preferenceFolderNamedIn(const QString& output);

} // namespace modUCC
