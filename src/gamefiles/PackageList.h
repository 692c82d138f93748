#pragma once

#include <QString>
#include <QStringList>

namespace modUCC {

// The packages the game's configuration builds: its uncommented EditPackages entries, in order.
struct PackageListing {
    QStringList names;
    QString failure; // the message to show when there is no configuration to read; then no names
    bool noConfiguration = false; // no configuration was found at all (the failure says so)
};

// The configuration is the detected game's, else the custom file named by iniText in the System
// folder of directory.
PackageListing ListEditPackages(const QString& directory, const QString& iniText);

} // namespace modUCC
