/*
 * Gathers the package names of a game configuration file, or a message saying why there are none.
 * The two public functions only choose the file and share listPackagesIn for the reading.
 * listEditPackages prefers the detected game configuration and falls back on iniText, while
 * listCompilePackages leaves the choice to chooseConfiguration. A failed choice returns before any
 * file is read.
 */
#include "gamefiles/PackageList.h"

#include "gamefiles/ConfigurationChoice.h"
#include "gamefiles/EditPackages.h"
#include "gamefiles/Installation.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace modUCC {

namespace {

const QString NoConfiguration =
    QStringLiteral("Unable to find a matching .ini file! Check if the UT directory is correct");

PackageListing listPackagesIn(const QString& iniPath) {
    PackageListing listing;
    const platform::ReadResult config = platform::readWholeFile(iniPath);
    if (!config.ok) {
        listing.failure = QStringLiteral("Unable to read ") + platform::nativePathAsListed(iniPath);
        return listing;
    }
    // One pass more than are read, to learn whether an entry follows the last one read.
    int entries = 0;
    scanEditPackages(config.bytes, PackageListLimit + 1, [&](const PackageEntry& entry) {
        if (++entries > PackageListLimit) {
            listing.truncated = true;
            return false;
        }
        // Commented entries give no name but still count towards the limit: 1000 entries with 10
        // commented give 990 names and leave truncated false.
        if (!entry.commented)
            listing.names.append(platform::fromGameText(entry.name));
        return true;
    });
    return listing;
}

} // namespace

PackageListing listEditPackages(const Installation& installation, const QString& iniText) {
    const ConfigurationFile& game = installation.configuration();
    if (!game.name.isEmpty())
        // A directory that is itself the System folder lets detection succeed while this path
        // points one "system" folder too deep.
        return listPackagesIn(game.path);
    if (!installation.systemHolds(iniText)) {
        PackageListing listing;
        listing.failure = NoConfiguration;
        listing.noConfiguration = true;
        return listing;
    }
    return listPackagesIn(installation.inSystemFolder(iniText));
}

PackageListing listCompilePackages(const Installation& installation, const QString& iniText) {
    const ConfigurationChoice choice = chooseConfiguration(installation, iniText);
    PackageListing listing;
    // Must be tested before the empty name: a custom file that was asked for but is missing gets
    // its own message and leaves noConfiguration false.
    if (!choice.missingCustom.isEmpty())
        listing.failure = missingConfigurationMessage(installation, iniText);
    else if (choice.name.isEmpty()) {
        listing.failure = NoConfiguration;
        listing.noConfiguration = true;
    } else
        listing = listPackagesIn(choice.path);
    return listing;
}

} // namespace modUCC
