/*
 * Lists a source folder recursively, skipping ignored names; sourceEntries() resolves the path
 * text and leaves the walk to collect(), which appends a folder before its contents.
 */
#include "platform/SourceTree.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace platform {

namespace {

void collect(const QString& folder, QList<SourceEntry>* entries) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (isIgnoredSourceName(info.fileName()))
            continue;
        const bool isFolder = info.isDir();
        entries->append({QDir::toNativeSeparators(info.filePath()), isFolder,
                         info.lastModified().toMSecsSinceEpoch(), isFolder ? 0 : info.size()});
        // A linked folder is listed but not entered, so a link to a folder above it cannot make
        // the recursion endless.
        if (isFolder && !info.isSymLink() && !info.isJunction())
            collect(info.filePath(), entries);
    }
}

} // namespace

bool isIgnoredSourceName(const QString& name) {
    // The size check keeps a lone "#" from counting as both the opening and the closing mark.
    return name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('~')) ||
           (name.size() > 1 && name.startsWith(QLatin1Char('#')) && name.endsWith(QLatin1Char('#')));
}

QList<SourceEntry> sourceEntries(const QString& folderPathText) {
    QList<SourceEntry> entries;
    const QString folder = resolvePath(folderPathText);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        collect(folder, &entries);
    return entries;
}

} // namespace platform
