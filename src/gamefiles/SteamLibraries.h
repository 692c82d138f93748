#pragma once

#include <QByteArray>
#include <QStringList>

namespace modUCC {

// The folders of the Steam libraries that Steam's libraryfolders.vdf lists, in its order: each
// numbered entry's "path" (the form since 2021), or the numbered entry itself in the older form
// ("1" "D:\\SteamLibrary"). Escapes are undone ("C:\\\\Steam" names C:\Steam); what does not
// parse ends the list there.
QStringList steamLibraryFolders(const QByteArray& vdf);

} // namespace modUCC
