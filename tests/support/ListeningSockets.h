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
    bool listenLocal(const QByteArray& path, bool abstract) { return bindLocal(path, abstract) && listen(); }
    bool listenTcp(int port) { return bindTcp(port) && listen(); }

    // The address taken but no connection taken: a client is refused, and nobody else can serve it.
    bool bindLocal(const QByteArray& path, bool abstract) {
        close();
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const size_t start = abstract ? 1 : 0;
        if (size_t(path.size()) + start >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path + start, path.constData(), size_t(path.size()));
        const socklen_t length =
            socklen_t(offsetof(sockaddr_un, sun_path) + start + size_t(path.size()) + (abstract ? 0 : 1));
        return bindTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
    }

    bool bindTcp(int port) {
        close();
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return bindTo(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

    bool listen() {
        if (m_fd >= 0 && ::listen(m_fd, 8) == 0)
            return true;
        close();
        return false;
    }

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    bool bindTo(int family, const sockaddr* address, socklen_t length) {
        m_fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && bind(m_fd, address, length) == 0)
            return true;
        close();
        return false;
    }

    int m_fd = -1;
};

// The first X display number from first on that nobody serves, neither in the abstract namespace
// nor in /tmp/.X11-unix nor over TCP, held for as long as the object lives: its addresses are taken
// without taking connections, so that a test running beside this one cannot serve it meanwhile.
// serveLocal() and serveTcp() then answer on one of them, as an X server does.
class DisplayNumber {
public:
    explicit DisplayNumber(int first) {
        for (int n = first; n < first + 100; ++n) {
            const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
            if (!QFile::exists(QString::fromLatin1(socket)) && m_local.bindLocal(socket, true) &&
                m_tcp.bindTcp(6000 + n)) {
                m_number = n;
                return;
            }
        }
        m_local.close();
    }

    bool valid() const { return m_number >= 0; }
    int number() const { return m_number; }
    QByteArray name() const { return ":" + QByteArray::number(m_number); }
    bool serveLocal() { return m_local.listen(); }
    bool serveTcp() { return m_tcp.listen(); }

private:
    ListeningSocket m_local, m_tcp;
    int m_number = -1;
};
#endif
