#pragma once

#include "platform/InstallationPlaces.h"

#include <QList>
#include <QString>

namespace modUCC {

// A folder that holds a System folder, so may hold one of the games, and where the search came upon
// it.
struct PlaceToLook {
    QString folder; // a path text: native, or a Windows path as the registry gives it
    QString place;  // for the user: "Steam library /home/me/.local/share/Steam", "home folder"
};

// Every folder where the games' installers, stores and launchers put them, in the order of
// preference: what the installers wrote in the registry, the Steam libraries (and their Proton
// prefixes), the home folder's usual places, the OldUnreal installers' folder, the launchers'
// games and prefixes (Lutris, Heroic, Bottles), the Wine prefixes, the system's shared folders
// (/usr/local/games, /opt, and where Debian's game-data-packager puts them), and the Windows
// drives' usual folders. In a Wine prefix the Windows drive's folders are looked at. Only fixed
// folders and the folders directly in some of them are listed, each once: no disk is walked. The
// folders of one listing come in the order of their names. A folder may come more than once, by
// several ways.
QList<PlaceToLook> placesToLook(const platform::InstallationPlaces& places);

} // namespace modUCC
