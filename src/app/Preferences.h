#pragma once

#include <QSettings>
#include <memory>

// Preferences beyond the settings file's five lines (the source editor, the window's geometry):
// "brevlon.conf" in the user's configuration folder, in Qt's INI format.
std::unique_ptr<QSettings> openPreferences();
