/*
 * Reads folders from disk into lists of SourceEntry values, through QDirIterator on Windows and
 * through readdir and fstatat elsewhere. A whole tree, a single folder and a lone path share one
 * conversion per platform, so an entry found by any of these routes can be compared with one found
 * by another. No state is kept between calls, and a folder that cannot be opened adds no entries
 * rather than reporting an error.
 */
#include "platform/SourceTree.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDirIterator>
#else
#include <QFile>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace platform {

namespace {

// Whether the listing goes on into the folders it finds.
enum class Depth { Entries, Tree };

#ifdef Q_OS_WIN
// The listing brings every entry's times and size along, so nothing is looked at twice.
SourceEntry entryOf(const QFileInfo& info) {
    const bool folder = info.isDir();
    return {QDir::toNativeSeparators(info.filePath()), folder, info.lastModified().toMSecsSinceEpoch(),
            folder ? 0 : info.size(), info.isSymLink() || info.isJunction()};
}

void collect(const QString& folder, Depth depth, QList<SourceEntry>* entries) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (isIgnoredSourceName(info.fileName()))
            continue;
        entries->append(entryOf(info));
        // A linked folder is listed but not entered, so a link back to a folder above it cannot
        // make the recursion endless.
        if (depth == Depth::Tree && entries->constLast().folder && !entries->constLast().linked)
            collect(info.filePath(), depth, entries);
    }
}
#else
qint64 milliseconds(const struct timespec& time) {
    // The part below a millisecond is dropped: 5 s and 1999999 ns give 5001.
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// One status call for the entry that the listing says is no link (its kind from the listing, or
// from that call when the listing does not tell); a link takes a second, for its target.
std::optional<SourceEntry> entryAt(int folder, const char* name, unsigned char type, const QString& path) {
    struct stat status = {};
    bool linked = type == DT_LNK;
    if (type == DT_UNKNOWN) {
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;
        linked = S_ISLNK(status.st_mode);
    }
    // An entry of unknown type that proved to be no link already has its status from the call
    // above; the others still need it, and flag 0 follows a link to its target.
    if (type != DT_UNKNOWN || linked) {
        // A link to nothing still counts as an entry, with zero time and size, while a plain entry
        // that vanished since it was listed is left out.
        if (::fstatat(folder, name, &status, 0) != 0)
            return linked ? std::optional<SourceEntry>(SourceEntry{path, false, 0, 0, true}) : std::nullopt;
    }
    const bool isFolder = S_ISDIR(status.st_mode);
    return SourceEntry{path, isFolder, milliseconds(status.st_mtim), isFolder ? 0 : qint64(status.st_size),
                       linked};
}

void collect(const QString& folder, Depth depth, QList<SourceEntry>* entries) {
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent* entry = ::readdir(listing)) {
        if (::strcmp(entry->d_name, ".") == 0 || ::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (isIgnoredSourceName(name))
            continue;
        // The raw name is looked up relative to the open folder, so a name that does not survive
        // decoding is still found.
        const std::optional<SourceEntry> found =
            entryAt(::dirfd(listing), entry->d_name, entry->d_type, prefix + name);
        if (!found)
            continue;
        entries->append(*found);
        if (depth == Depth::Tree && found->folder && !found->linked)
            collect(found->path, depth, entries);
    }
    ::closedir(listing);
}
#endif

} // namespace

bool isIgnoredSourceName(const QString& name) {
    // The size check keeps a lone "#", whose one character would match as both start and end.
    return name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('~')) ||
           (name.size() > 1 && name.startsWith(QLatin1Char('#')) && name.endsWith(QLatin1Char('#')));
}

QList<SourceEntry> sourceEntries(const QString& folderPathText) {
    QList<SourceEntry> entries;
    const QString folder = resolvePath(folderPathText);
    // isDir() follows links, so a linked top folder is listed although links below it are not
    // entered.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        collect(folder, Depth::Tree, &entries);
    return entries;
}

QList<SourceEntry> folderEntries(const QString& folder) {
    QList<SourceEntry> entries;
    collect(folder, Depth::Entries, &entries);
    return entries;
}

std::optional<SourceEntry> sourceEntry(const QString& path) {
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    // exists() is false for a link to nothing, which isSymLink() still lets through.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    SourceEntry entry = entryOf(info);
    entry.path = path;
    return entry;
#else
    return entryAt(AT_FDCWD, QFile::encodeName(path).constData(), DT_UNKNOWN, path);
#endif
}

} // namespace platform
