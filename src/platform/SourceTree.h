#pragma once

#include <QList>
#include <QString>

namespace platform {

// Names beside a package's sources that no compile reads: hidden ones (".git", ".X.uc.swp"),
// editors' backups ("X.uc~") and auto-saves ("#X.uc#").
bool isIgnoredSourceName(const QString& name);

// A file or folder under a package's sources.
struct SourceEntry {
    QString path; // native
    bool folder = false;
    qint64 modified = 0; // milliseconds since the epoch
    qint64 size = 0;

    bool operator==(const SourceEntry& other) const {
        return path == other.path && folder == other.folder && modified == other.modified &&
               size == other.size;
    }
};

// Every file and folder under the folder named by the path text, in the order the listings yield
// them; ignored names and what lies below them are left out, and linked folders are not entered.
// Empty when there is no such folder.
QList<SourceEntry> sourceEntries(const QString& folderPathText);

} // namespace platform
