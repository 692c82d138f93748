#include "platform/TrustedFiles.h"

#include "platform/Descriptors.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

const QString Missing = QStringLiteral("The file does not exist.");
const QString NotRegular = QStringLiteral("It is not a regular file.");
const QString Link = QStringLiteral("It is a symbolic link.");

// Reads at most maxBytes of an open file, and one byte more to learn whether there was more.
void readBounded(QFile& file, qsizetype maxBytes, ReadResult& result) {
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        result.bytes.clear();
        return;
    }
    result.truncated = result.bytes.size() > maxBytes;
    if (result.truncated)
        result.bytes.truncate(maxBytes);
    result.ok = true;
}

#ifdef Q_OS_WIN
ReadResult readFile(const QString& pathText, qsizetype maxBytes, bool trusted) {
    ReadResult result;
    const QString path = resolvePath(pathText);
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
        result.error = Missing;
        result.missing = true;
        return result;
    }
    if (trusted && info.isSymLink()) {
        result.error = Link;
        return result;
    }
    if (!info.isFile()) {
        result.error = NotRegular;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    readBounded(file, maxBytes, result);
    return result;
}
#else
// The reason a file another user may have planted is not to be read; empty when it may be.
QString distrust(const struct stat& status, uint ownerId) {
    if (status.st_uid != ownerId)
        return QStringLiteral("It belongs to another user.");
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("Other users may write to it.");
    return {};
}

ReadResult readFile(const QString& pathText, qsizetype maxBytes, std::optional<uint> trustedOwner) {
    ReadResult result;
    const QString path = resolvePath(pathText);
    if (path.isEmpty()) {
        result.error = Missing;
        result.missing = true;
        return result;
    }
    // Non-blocking, so that a FIFO in the file's place cannot hold the program at the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (trustedOwner ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.error = errno == ENOENT  ? Missing
                       : errno == ELOOP ? Link
                                        : QString::fromLocal8Bit(strerror(errno));
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = file.errorString();
        return result;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        result.error = NotRegular;
        return result;
    }
    if (trustedOwner) {
        result.error = distrust(status, *trustedOwner);
        if (!result.error.isEmpty())
            return result;
    }
    readBounded(file, maxBytes, result);
    return result;
}
#endif

#ifndef Q_OS_WIN

// Whether anyone but the user may put or replace entries in the folder: its group or everyone may
// write to it, or it belongs to another user (the administrator, who may write anywhere, aside).
bool sharedFolder(const QByteArray& folder, uint ownerId) {
    struct stat status = {};
    if (::stat(folder.constData(), &status) != 0)
        return true;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) || (status.st_uid != ownerId && status.st_uid != 0);
}

// The folder that holds the path's last entry: "." for a bare name, "/" for an entry of the root.
QByteArray parentFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Whether the entry in a sticky folder belongs to the user or the administrator, so that nobody
// else may remove or rename it.
bool keptBySticky(const QByteArray& folder, const QByteArray& entry, uint ownerId) {
    struct stat folderStatus = {};
    struct stat entryStatus = {};
    return ::stat(folder.constData(), &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) &&
           ::lstat(entry.constData(), &entryStatus) == 0 &&
           (entryStatus.st_uid == ownerId || entryStatus.st_uid == 0);
}

// Whether another user could put an entry of theirs on the path: a folder on the way is shared.
bool exposedPath(const QByteArray& path, uint ownerId) {
    QByteArray entry = path;
    for (;;) {
        const QByteArray folder = parentFolder(entry);
        if (sharedFolder(folder, ownerId) && !keptBySticky(folder, entry, ownerId))
            return true;
        if (folder == "/" || folder == ".")
            return false;
        entry = folder;
    }
}

// Writes the whole of bytes into what the path leads to, as it is, checking that it is still the
// object looked at (expected) once opened.
bool writeInPlace(const QByteArray& path, const QByteArray& bytes, const struct stat& expected,
                  QString* error) {
    // A pipe without a reader holds the write here, as a shell's redirection does.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != expected.st_dev || opened.st_ino != expected.st_ino) {
        ::close(fd);
        *error = QStringLiteral("The path was changed while it was written.");
        return false;
    }
    if (!writeAll(fd, bytes, error))
        return false;
    if (::close(fd) != 0) {
        *error = systemError();
        return false;
    }
    return true;
}

// Where a chain of links leads, refusing one that another user could have laid; false with the reason.
// descriptor tells a link into /proc (/dev/stdout is one), whose end is an open file of the program.
bool followLinks(QByteArray& path, uint ownerId, bool& descriptor, QString* error) {
    descriptor = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link = {};
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return true;
        if (link.st_uid != ownerId && sharedFolder(parentFolder(path), ownerId)) {
            *error = QStringLiteral("It is a symbolic link that another user may have made, in a folder "
                                    "that others may write to.");
            return false;
        }
        char buffer[4096];
        const ssize_t length = ::readlink(path.constData(), buffer, sizeof buffer - 1);
        if (length < 0) {
            *error = systemError();
            return false;
        }
        QByteArray target(buffer, length);
        if (!target.startsWith('/'))
            target = parentFolder(path) + '/' + target;
        if (target.startsWith("/proc/")) {
            descriptor = true;
            return true;
        }
        path = target;
    }
    *error = QString::fromLocal8Bit(strerror(ELOOP));
    return false;
}
#endif

} // namespace

namespace {

// What to do with a path that leads to neither a regular file nor a folder (a device, a pipe).
enum class OtherKinds { WriteInPlace, Refuse };

bool writeThroughLinks(const QString& pathText, const QByteArray& bytes, QString* error,
                       std::optional<uint> ownerId, OtherKinds otherKinds) {
    const QString resolved = resolvePath(pathText);
#ifdef Q_OS_WIN
    Q_UNUSED(ownerId);
    const QFileInfo info(resolved);
    if (resolved.isEmpty() || !info.exists() || info.isFile() || info.isDir())
        return writeFileAtomically(pathText, bytes, error);
    if (otherKinds == OtherKinds::Refuse) {
        *error = NotRegular;
        return false;
    }
    // A device such as NUL or CON.
    QFile device(resolved);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Append) || device.write(bytes) != bytes.size() ||
        !device.flush()) {
        *error = device.errorString();
        return false;
    }
    return true;
#else
    struct stat first = {};
    if (resolved.isEmpty() || ::lstat(QFile::encodeName(resolved).constData(), &first) != 0 ||
        S_ISREG(first.st_mode) || S_ISDIR(first.st_mode))
        return writeFileAtomically(pathText, bytes, error);
    QByteArray end = QFile::encodeName(resolved);
    bool descriptor = false;
    if (!followLinks(end, ownerId.value_or(currentUserId()), descriptor, error))
        return false;
    struct stat target = {};
    const QByteArray opened = descriptor ? QFile::encodeName(resolved) : end;
    if (::stat(opened.constData(), &target) != 0) {
        // A link to nothing yet: the file it names is made.
        return writeFileAtomically(QFile::decodeName(end), bytes, error);
    }
    if (S_ISREG(target.st_mode) && !descriptor) {
        if (target.st_uid != ownerId.value_or(currentUserId())) {
            *error = QStringLiteral("It is a symbolic link to a file of another user.");
            return false;
        }
        return writeFileAtomically(QFile::decodeName(end), bytes, error);
    }
    if (S_ISDIR(target.st_mode))
        return writeFileAtomically(QFile::decodeName(end), bytes, error);
    if (otherKinds == OtherKinds::Refuse) {
        *error = NotRegular;
        return false;
    }
    return writeInPlace(opened, bytes, target, error);
#endif
}

} // namespace

bool writeFileSafely(const QString& pathText, const QByteArray& bytes, QString* error,
                     std::optional<uint> ownerId) {
    return writeThroughLinks(pathText, bytes, error, ownerId, OtherKinds::WriteInPlace);
}

bool replaceFileSafely(const QString& pathText, const QByteArray& bytes, QString* error) {
    return writeThroughLinks(pathText, bytes, error, std::nullopt, OtherKinds::Refuse);
}

uint currentUserId() {
#ifdef Q_OS_WIN
    return 0;
#else
    return uint(::geteuid());
#endif
}

ReadResult readFileStart(const QString& pathText, qsizetype maxBytes) {
#ifdef Q_OS_WIN
    return readFile(pathText, maxBytes, false);
#else
    return readFile(pathText, maxBytes, std::nullopt);
#endif
}

ReadResult readTrustedFile(const QString& pathText, qsizetype maxBytes, std::optional<uint> ownerId) {
#ifdef Q_OS_WIN
    Q_UNUSED(ownerId);
    return readFile(pathText, maxBytes, true);
#else
    return readFile(pathText, maxBytes, ownerId.value_or(currentUserId()));
#endif
}

ReadResult readKeptFile(const QString& pathText, qsizetype maxBytes) {
#ifdef Q_OS_WIN
    return readFileStart(pathText, maxBytes);
#else
    const QByteArray path = QFile::encodeName(resolvePath(pathText));
    if (!path.isEmpty() && exposedPath(path, currentUserId()))
        return readTrustedFile(pathText, maxBytes);
    return readFileStart(pathText, maxBytes);
#endif
}

} // namespace platform
