#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A log file that a program writes while it runs, read as it grows: each read gives the bytes
// written since the last one, from the file's start for a file that was replaced or cut shorter.
// Only a regular file of the user's own is read (outside Windows: one that the user's program
// wrote, not one that another user laid in a shared folder), a bounded piece at a time, and never
// through a FIFO or a device that could hold the program.
class FileTail {
public:
    explicit FileTail(const QString& pathText);

    // What was written since the last read, at most maxBytes of it; empty when nothing was or the
    // file is not one to read.
    QByteArray readNew(qint64 maxBytes = 1024 * 1024);
    const QString& pathText() const { return m_pathText; }

private:
    QString m_pathText;
    qint64 m_offset = 0;
    quint64 m_identity = 0; // of the file read so far
};

} // namespace platform
