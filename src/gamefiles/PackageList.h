#pragma once

#include <QString>
#include <QStringList>

namespace modUCC {

class Installation;

// Entries of the configuration that are read at most.
inline constexpr int PackageListLimit = 1000;

// The packages the game's configuration builds: its uncommented EditPackages entries, in order.
struct PackageListing {
    QStringList names;
    QString failure;              // the message to show when there is no configuration to read; then no names
    bool noConfiguration = false; // no configuration was found at all (the failure says so)
    bool truncated = false; // the configuration has more than PackageListLimit entries; the rest was not read
};

// The package list window's: the game's configuration, else the custom file named by iniText in
// the System folder.
PackageListing listEditPackages(const Installation& installation, const QString& iniText);

// The packages of the configuration a compile with the custom configuration iniText starts from
// (chooseConfiguration); a failure when iniText names a file System does not hold.
PackageListing listCompilePackages(const Installation& installation, const QString& iniText);

} // namespace modUCC
