#include "platform/Display.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace platform {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
namespace {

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

bool pluginCanStart(const QByteArray& nameWithOptions, bool x11, bool wayland) {
    const qsizetype colon = nameWithOptions.indexOf(':');
    const QByteArray name = colon < 0 ? nameWithOptions : nameWithOptions.left(colon);
    if (name == "xcb")
        return x11;
    if (name.startsWith("wayland"))
        return wayland;
    return !name.isEmpty();
}

} // namespace
#endif

bool displayAvailable(int argc, char** argv) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#else
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray platforms = requestedPlatforms(argc, argv);
    if (platforms.isEmpty())
        return x11 || wayland;
    for (const QByteArray& name : platforms.split(';')) {
        if (pluginCanStart(name, x11, wayland))
            return true;
    }
    return false;
#endif
}

} // namespace platform
