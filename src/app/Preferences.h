#pragma once

#include <QString>
#include <QVariant>

// Preferences beyond the settings file's five lines (the source editor, the window's geometry):
// "brevlon.conf" in the user's configuration folder, in the INI form of QSettings. It is written
// whole through a checked atomic write, so a full disk keeps the old file.
namespace preferences {

QString path();

// A QString or a QByteArray; invalid when the file does not hold the key.
QVariant value(const QString& key);

// Stores the value (an invalid one removes the key); false, with the message to show ("Unable to
// write <path>: <reason>"), when the file could not be replaced: then it keeps its old contents.
bool setValue(const QString& key, const QVariant& value, QString* message);

} // namespace preferences
