#include "platform/FileTail.h"

#include "platform/FileSystem.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

FileTail::FileTail(const QString& pathText) : m_pathText(pathText) {}

QByteArray FileTail::readNew(qint64 maxBytes) {
    const QString path = resolvePath(m_pathText);
    if (path.isEmpty())
        return {};
    QFile file;
#ifdef Q_OS_WIN
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    const quint64 identity = 0;
#else
    // Non-blocking, so that a FIFO in the log's place cannot hold the program at the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    const qint64 size = qint64(status.st_size);
    const quint64 identity = quint64(status.st_ino) ^ (quint64(status.st_dev) << 32);
#endif
    // Another file in its place, or the same one written anew from its start
    if (identity != m_identity || size < m_offset)
        m_offset = 0;
    m_identity = identity;
    if (size <= m_offset || !file.seek(m_offset))
        return {};
    const QByteArray bytes = file.read(qMin(size - m_offset, maxBytes));
    m_offset += bytes.size();
    return bytes;
}

} // namespace platform
