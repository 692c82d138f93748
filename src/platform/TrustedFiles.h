#pragma once

#include "platform/FileSystem.h"

#include <optional>

// Files that another user could have written: a shared folder such as the temporary one is open to
// everyone, so what lies there is read only when it is beyond doubt the user's own.
namespace platform {

// The id of the user the program runs as, who owns the files it creates (0 on Windows).
uint currentUserId();

// At most maxBytes of the regular file at the path, following links (a FIFO or a device is no
// file to read); truncated says that more followed.
ReadResult readFileStart(const QString& pathText, qsizetype maxBytes);

// As readFileStart, but only a regular file not reached through a symbolic link, owned by ownerId
// (by default the user the program runs as) and writable by nobody else; the owner and the kind
// are checked on the opened file, so nothing can be swapped in between. On Windows, where the
// temporary folder belongs to its user, the kind alone is checked.
ReadResult readTrustedFile(const QString& pathText, qsizetype maxBytes,
                           std::optional<uint> ownerId = std::nullopt);

// A file the program keeps for itself (the settings, "brevlon.conf"): read as readFileStart, but
// as readTrustedFile where another user could have put it there, because a folder on the way is
// shared (a sticky one such as /tmp aside when the next entry on the way is the user's or the
// administrator's, which nobody else may then replace). On Windows, as readFileStart.
ReadResult readKeptFile(const QString& pathText, qsizetype maxBytes);

// Writes a file that the user named (a report, "brevlon.ini"): a regular file, or a missing one, is
// replaced atomically (writeFileAtomically); a path that is no regular file (a device, a pipe,
// /dev/stdout) is written in place. A symbolic link is followed only when no link on the way lies
// in a shared folder unless the link is the user's, and it never leads into a regular file of
// another user; else the write is refused, and error says why. A folder is shared when anyone but
// the user may write to it: its group or everyone (a sticky /tmp, a game folder of the group
// "games"), or another owner than the user or the administrator. ownerId is the user whose links,
// files and folders these are (by default the one the program runs as).
bool writeFileSafely(const QString& pathText, const QByteArray& bytes, QString* error,
                     std::optional<uint> ownerId = std::nullopt);

// As writeFileSafely, for a file the program keeps for itself (the settings, "brevlon.conf"): what
// leads to no regular file (a device, a pipe) is refused rather than written in place.
bool replaceFileSafely(const QString& pathText, const QByteArray& bytes, QString* error);

} // namespace platform
