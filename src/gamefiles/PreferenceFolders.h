#pragma once

#include <QString>
#include <QStringList>

// The native Linux ports keep the user's UCC.log and configuration in a preference folder of the
// user's home ("~/.ut2004/System/", "~/.utpg/System/") rather than in the game's System folder.
namespace modUCC {

// The System folders of the ports' preference folders, each ending in "/"; none on Windows.
QStringList KnownPreferenceFolders();

// The preference folder a port's output names on its first lines ("WARNING: using preference
// directory: /home/me/.utpg/System/"), ending in "/"; empty when it names none.
QString PreferenceFolderNamedIn(const QString& output);

} // namespace modUCC
