#pragma once

#include "gamefiles/Installation.h"
#include "platform/InstallationPlaces.h"
#include "platform/Machine.h"

#include <QList>
#include <QString>

namespace modUCC {

// An installation of one of the games found on the machine, and where the search came upon it.
struct FoundInstallation {
    Installation installation;
    QString place; // "Steam library /home/me/.local/share/Steam", "home folder"
};

// The installations of the games on the machine: each folder of placesToLook whose System folder
// holds one of the games' configurations or packages, once however many ways lead to it. Those
// with a compiler for the machine come first; otherwise in the order placesToLook gives.
QList<FoundInstallation>
findInstallations(const platform::InstallationPlaces& places = platform::installationPlaces(),
                  platform::Machine machine = platform::runningMachine());

} // namespace modUCC
