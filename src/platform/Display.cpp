#include "platform/Display.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QtGlobal>
#include <optional>

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
namespace {

constexpr int ConnectTimeoutMs = 1000;

// The platform plugins asked for by name: "-platform NAMES" on the command line, else
// QT_QPA_PLATFORM; a ";" list that Qt tries in turn, each name with options ("vnc:size=800x600").
QByteArray requestedPlatforms(int argc, char** argv) {
    QByteArray names = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            names = argv[i + 1];
    }
    return names;
}

// Whether a connection to the address is accepted within the time; a listener that is gone
// refuses at once.
bool connects(int family, const sockaddr* address, socklen_t length) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EAGAIN)) {
        pollfd waiting = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = poll(&waiting, 1, ConnectTimeoutMs) == 1 &&
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    close(fd);
    return connected;
}

// A local socket by its path, or in Linux's abstract namespace when abstract.
bool localSocketAnswers(const QByteArray& path, bool abstract) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const size_t start = abstract ? 1 : 0;
    if (path.isEmpty() || size_t(path.size()) + start >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + start, path.constData(), size_t(path.size()));
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + start + size_t(path.size()) + (abstract ? 0 : 1));
    return connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool tcpAnswers(const QByteArray& host, int port) {
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool answered = false;
    for (const addrinfo* a = found; a && !answered; a = a->ai_next)
        answered = connects(a->ai_family, a->ai_addr, a->ai_addrlen);
    freeaddrinfo(found);
    return answered;
}

// DISPLAY as X clients read it, "[protocol/][host]:number[.screen]": a local server's socket
// (abstract first, as Xlib tries it, then in /tmp/.X11-unix), or TCP port 6000 + number on host.
bool xServerAnswers() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    QByteArray host = display.left(colon);
    QByteArray protocol;
    if (const qsizetype slash = host.indexOf('/'); slash >= 0) {
        protocol = host.left(slash);
        host = host.mid(slash + 1);
    }
    QByteArray number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n < 0)
        return false;
    if (protocol == "unix" || host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + number;
        return localSocketAnswers(socket, true) || localSocketAnswers(socket, false);
    }
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    return tcpAnswers(host, 6000 + n);
}

bool waylandPluginIn(const QStringList& folders) {
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, or gives its whole path.
bool waylandCompositorAnswers() {
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + name;
    }
    return localSocketAnswers(path, false);
}

// Each answer worked out when first needed: a TCP display may take its time.
class WindowSystems {
public:
    explicit WindowSystems(const QStringList& pluginFolders) : m_pluginFolders(pluginFolders) {}
    bool x11() {
        if (!m_x11)
            m_x11 = xServerAnswers();
        return *m_x11;
    }
    bool wayland() { return waylandCompositor() && waylandPluginIn(m_pluginFolders); }
    // A compositor that answers, whether or not Qt has the plugin to speak to it
    bool waylandCompositor() {
        if (!m_wayland)
            m_wayland = waylandCompositorAnswers();
        return *m_wayland;
    }

private:
    QStringList m_pluginFolders;
    std::optional<bool> m_x11;
    std::optional<bool> m_wayland;
};

bool pluginCanStart(const QByteArray& nameWithOptions, WindowSystems& systems) {
    const qsizetype colon = nameWithOptions.indexOf(':');
    const QByteArray name = colon < 0 ? nameWithOptions : nameWithOptions.left(colon);
    if (name == "xcb")
        return systems.x11();
    if (name.startsWith("wayland"))
        return systems.wayland();
    return !name.isEmpty();
}

// Where Qt looks for platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH, then "platforms" in each
// folder of QT_PLUGIN_PATH, in Qt's own plugin folder and beside the program.
QStringList platformPluginFolders(int argc, char** argv) {
    QStringList folders;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platformpluginpath") == 0 || qstrcmp(argv[i], "--platformpluginpath") == 0)
            folders.append(QString::fromLocal8Bit(argv[i + 1]));
    }
    if (const QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.isEmpty())
        folders.append(direct);
    QStringList bases =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    bases.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    bases.append(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    for (const QString& base : bases)
        folders.append(base + QStringLiteral("/platforms"));
    return folders;
}

} // namespace
#endif

DisplayStatus displayStatus(int argc, char** argv) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return displayStatus(argc, argv, {});
#else
    return displayStatus(argc, argv, platformPluginFolders(argc, argv));
#endif
}

DisplayStatus displayStatus(int argc, char** argv, const QStringList& pluginFolders) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Q_UNUSED(pluginFolders);
    return DisplayStatus::Found;
#else
    WindowSystems systems(pluginFolders);
    const QByteArray platforms = requestedPlatforms(argc, argv);
    const QList<QByteArray> names =
        platforms.isEmpty() ? QList<QByteArray>{"xcb", "wayland"} : platforms.split(';');
    bool waylandAsked = false;
    for (const QByteArray& name : names) {
        if (pluginCanStart(name, systems))
            return DisplayStatus::Found;
        waylandAsked = waylandAsked || name.startsWith("wayland");
    }
    // The user is in a desktop session: what is missing is Qt's part
    return waylandAsked && systems.waylandCompositor() ? DisplayStatus::WaylandPluginMissing
                                                       : DisplayStatus::NotFound;
#endif
}

} // namespace platform
