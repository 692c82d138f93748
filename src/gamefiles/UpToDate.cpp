#include "gamefiles/UpToDate.h"

#include "platform/FileStamp.h"
#include "platform/FileSystem.h"
#include "platform/SourceTree.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace modUCC {

namespace {

// When the file was last written, in milliseconds; nothing when there is no such file.
std::optional<qint64> modified(const QString& pathText) {
    const QDateTime time = platform::fileModified(pathText);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

// When the package file was last written; nothing when there is none, or only an empty one (what a
// compile cut short by a full disk leaves), which is no built package.
std::optional<qint64> packageWritten(const QString& pathText) {
    if (platform::stampFile(pathText).size == 0)
        return std::nullopt;
    return modified(pathText);
}

// Whether anything under the folder was written at or after the time.
bool sourcesWrittenSince(const QString& folder, qint64 time) {
    const QList<platform::SourceEntry> entries = platform::sourceEntries(folder);
    return std::any_of(entries.begin(), entries.end(),
                       [time](const platform::SourceEntry& entry) { return entry.modified >= time; });
}

} // namespace

qsizetype firstOutdatedPackage(const QList<PackageSources>& packages, const QString& configurationPath) {
    qint64 builtAfter = 0; // the configuration's time, then that of each package built before
    if (!configurationPath.isEmpty()) {
        const std::optional<qint64> configuration = modified(configurationPath);
        if (!configuration)
            return packages.isEmpty() ? -1 : 0;
        builtAfter = *configuration + 1;
    }
    for (qsizetype i = 0; i < packages.size(); ++i) {
        const PackageSources& package = packages.at(i);
        const std::optional<qint64> built = packageWritten(package.packageFile);
        if (!built || *built < builtAfter || !platform::folderExists(package.sourcesFolder) ||
            sourcesWrittenSince(package.sourcesFolder, *built))
            return i;
        builtAfter = std::max(builtAfter, *built);
    }
    return -1;
}

} // namespace modUCC
