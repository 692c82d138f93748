#pragma once

#include <QString>
#include <QStringList>

// What the machine tells about where the games may be installed: the user's folders, the root of
// the system's shared folders or the Windows drives, the Wine prefix named in the environment, and
// the registry. The search for installations asks only through this, so tests give homes,
// prefixes and registry answers of their own.
namespace platform {

class InstallationPlaces {
public:
    virtual ~InstallationPlaces() = default;

    // The user's home folder, native, without a trailing separator; empty when unknown.
    virtual QString homeFolder() const;
    // $XDG_DATA_HOME, else ~/.local/share; $XDG_CONFIG_HOME, else ~/.config. Empty on Windows.
    virtual QString dataHome() const;
    virtual QString configHome() const;
    // $WINEPREFIX; empty when unset, and on Windows.
    virtual QString winePrefix() const;
    // The root under which the system's shared game folders lie ("/"); empty on Windows.
    virtual QString systemRoot() const;
    // The roots of the Windows drives to search (the system drive, "C:\\"); none elsewhere.
    virtual QStringList windowsDrives() const;
    // A value of a registry key ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Valve\\Steam", "InstallPath") as
    // text; empty when there is none, and always outside Windows.
    virtual QString registryValue(const QString& key, const QString& name) const;
    // The names of the key's subkeys; none outside Windows.
    virtual QStringList registrySubkeys(const QString& key) const;
};

// The places the program searches: those a test installed, else this machine's.
const InstallationPlaces& installationPlaces();
// Installs a test's places (kept alive by the caller); nullptr puts this machine's back. Gives
// those installed before.
const InstallationPlaces* installInstallationPlaces(const InstallationPlaces* places);

} // namespace platform
