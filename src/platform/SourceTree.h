#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

// Names beside a package's sources that no compile reads: hidden ones (".git", ".X.uc.swp"),
// editors' backups ("X.uc~") and auto-saves ("#X.uc#").
bool isIgnoredSourceName(const QString& name);

// A file or folder under a package's sources.
struct SourceEntry {
    QString path; // native
    bool folder = false;
    qint64 modified = 0; // milliseconds since the epoch; a link's target's, 0 for a link to nothing
    qint64 size = 0;
    bool linked = false; // a link (or a junction); a linked folder is not entered

    bool operator==(const SourceEntry& other) const {
        return path == other.path && folder == other.folder && modified == other.modified &&
               size == other.size && linked == other.linked;
    }
};

// Every file and folder under the folder named by the path text, in the order the listings yield
// them; ignored names and what lies below them are left out, and linked folders are not entered.
// Empty when there is no such folder. Each entry costs one look at the disk (a link two).
QList<SourceEntry> sourceEntries(const QString& folderPathText);

// The files and folders directly in the folder (a native, real path), as sourceEntries lists them.
QList<SourceEntry> folderEntries(const QString& folder);

// The file or folder at the native, real path, as sourceEntries would list it; nothing when there
// is none.
std::optional<SourceEntry> sourceEntry(const QString& path);

} // namespace platform
