#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace platform {

// Preferences beyond the settings file's five lines (the source editor, the window's geometry, a
// compiler named outright): "brevlon.conf" in the user's configuration folder, in Qt's INI format.
std::unique_ptr<QSettings> openPreferences();

// The compiler named under compiler/path, which both front ends run instead of searching the game
// folder; empty when none is named.
QString preferredCompiler();

} // namespace platform
