#pragma once

namespace platform {

// Whether the window system can be reached: on Linux a platform plugin that needs no display
// (QT_QPA_PLATFORM or -platform, e.g. offscreen), or DISPLAY or WAYLAND_DISPLAY set for one that
// does. Always true on Windows and macOS.
bool displayAvailable(int argc, char** argv);

} // namespace platform
