#pragma once

#include <QStringList>

namespace platform {

enum class DisplayStatus {
    Found,
    NotFound,
    // A Wayland compositor answers, but Qt's Wayland plugin is not installed (and no X server
    // answers instead)
    WaylandPluginMissing,
};

// Whether the window system can be reached, checked before Qt would abort on failing to: on
// Linux a platform plugin that needs no display (QT_QPA_PLATFORM or -platform, e.g. offscreen),
// an X server that takes a connection at DISPLAY, or a Wayland compositor's socket at
// WAYLAND_DISPLAY with Qt's Wayland plugin installed. Always found on Windows and macOS.
DisplayStatus displayStatus(int argc, char** argv);

// The same, with Qt's Wayland plugin looked for in these folders of platform plugins.
DisplayStatus displayStatus(int argc, char** argv, const QStringList& pluginFolders);

} // namespace platform
