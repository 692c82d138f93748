/*
 * Puts errno into words and writes a whole buffer to a descriptor, over several writes if need be.
 */
#include "platform/Descriptors.h"

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

QString systemError() {
    return QString::fromLocal8Bit(strerror(errno));
}

bool writeAll(int fd, const QByteArray& bytes, QString* error) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // The reason is taken before the descriptor is closed, as close() may itself change errno.
        if (n <= 0) {
            *error = n < 0 ? systemError() : QStringLiteral("Nothing more could be written.");
            ::close(fd);
            return false;
        }
        written += n;
    }
    return true;
}

} // namespace platform
#endif
