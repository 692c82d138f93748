#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket that takes connections for as long as the object lives, as a display server's does.
class ListeningSocket {
public:
    ListeningSocket() = default;
    ~ListeningSocket() { close(); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // A local socket at the path, or under that name in Linux's abstract namespace.
    bool listenLocal(const QByteArray& path, bool abstract) {
        close();
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const size_t start = abstract ? 1 : 0;
        if (size_t(path.size()) + start >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path + start, path.constData(), size_t(path.size()));
        const socklen_t length =
            socklen_t(offsetof(sockaddr_un, sun_path) + start + size_t(path.size()) + (abstract ? 0 : 1));
        return listenOn(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
    }

    bool listenTcp(int port) {
        close();
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return listenOn(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    bool listenOn(int family, const sockaddr* address, socklen_t length) {
        m_fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && bind(m_fd, address, length) == 0 && listen(m_fd, 8) == 0)
            return true;
        close();
        return false;
    }

    int m_fd = -1;
};

// The first X display number from first on that nobody serves, neither in the abstract
// namespace nor in /tmp/.X11-unix nor over TCP; -1 when none is free.
inline int unservedDisplayNumber(int first) {
    for (int n = first; n < first + 100; ++n) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        ListeningSocket abstract, tcp;
        if (!QFile::exists(QString::fromLatin1(socket)) && abstract.listenLocal(socket, true) &&
            tcp.listenTcp(6000 + n))
            return n;
    }
    return -1;
}
#endif
