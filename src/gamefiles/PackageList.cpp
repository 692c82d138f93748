#include "gamefiles/PackageList.h"

#include "gamefiles/EditPackages.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace modUCC {

namespace {
// At most this many searches for the EditPackages key: the list shows the first 1000 entries.
constexpr int PackageScanPasses = 1000;
} // namespace

PackageListing ListEditPackages(const QString& directory, const QString& iniText) {
    PackageListing listing;
    const QString systemFolder = SystemFolder(directory);
    QString iniName;
    QString iniFolder = systemFolder;
    if (!DetectGame(directory, iniName)) {
        // A native port may keep the game's configuration in its preference folder instead.
        const QString preferences =
            platform::folderExists(directory) ? PreferenceFolderConfig(iniName) : QString();
        if (!preferences.isEmpty()) {
            iniFolder = preferences;
        } else if (!platform::fileExists(systemFolder + iniText)) {
            listing.failure =
                QStringLiteral("Unable to find a matching .ini file! Check if the UT directory is correct");
            return listing;
        } else {
            iniName = iniText;
        }
    }

    // A directory that is itself the System folder lets detection succeed while this path
    // points one "system" folder too deep.
    const QString iniPath = iniFolder + iniName;
    const platform::ReadResult config = platform::readWholeFile(iniPath);
    if (!config.ok) {
        listing.failure = QStringLiteral("Unable to read ") + platform::nativePath(iniPath);
        return listing;
    }
    ScanEditPackages(config.bytes, PackageScanPasses, [&](const PackageEntry& entry) {
        if (!entry.commented)
            listing.names.append(platform::fromGameText(entry.name));
        return true;
    });
    return listing;
}

} // namespace modUCC
