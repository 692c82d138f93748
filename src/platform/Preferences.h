#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Preferences beyond the settings file's five lines (the source editor, the window's geometry, a
// compiler named outright): "brevlon.conf" in the user's configuration folder, in the INI form of
// QSettings. It is read whole up to 4 MiB (a larger file is not the program's, and is never
// replaced; so is one that another user could have put in a shared folder), and written whole through a
// checked atomic write, so a full disk keeps the old file.
QString preferencesPath();

// A QString or a QByteArray; invalid when the file does not hold the key.
QVariant preference(const QString& key);

// Stores the value (an invalid one removes the key); false, with the message to show ("Unable to
// write <path>: <reason>"), when the file could not be replaced: then it keeps its old contents.
bool setPreference(const QString& key, const QVariant& value, QString* message);

// The compiler named under compiler/path, which both front ends run instead of searching the game
// folder; empty when none is named.
QString preferredCompiler();

// The URL that the game and its server start with ("DM-Rankin?game=XGame.xDeathMatch"), under
// run/url; empty when none is kept. An empty one removes the key.
QString runUrl();
bool setRunUrl(const QString& url, QString* message);

} // namespace platform
