#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// What a file is at one moment: whether it is there, its size, its modification time and the time
// of its last change (which nobody can set back) to the nanosecond as the file system keeps them,
// and its identity (device and inode; on Windows the volume and the file index). A file rewritten
// within the same second, or given back its old time, still changes its stamp.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    quint64 device = 0;
    quint64 identity = 0;

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds && changedSeconds == other.changedSeconds &&
               changedNanoseconds == other.changedNanoseconds && device == other.device &&
               identity == other.identity;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the regular file the path text names; one that does not exist when there is none.
FileStamp stampFile(const QString& pathText);

// Whether the file changed since the stamp was taken: written, replaced, created or removed.
bool changedSince(const FileStamp& before, const QString& pathText);

} // namespace platform
