#pragma once

#include <QString>

namespace platform {

// The user's configuration folder for Brevlon, native, without a trailing separator:
// $XDG_CONFIG_HOME/brevlon (default ~/.config/brevlon) on Linux, %APPDATA%\Brevlon on Windows.
// It may not exist yet.
QString configFolder();

} // namespace platform
