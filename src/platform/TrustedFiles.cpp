#include "platform/TrustedFiles.h"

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
        return result;
    }
    // Non-blocking, so that a FIFO in the file's place cannot hold the program at the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (trustedOwner ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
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

} // namespace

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

} // namespace platform
