#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The INI form that QSettings reads and writes (IniFormat), for strings and byte arrays: brevlon.conf
// is read and written here so that every write of it can be checked, and it stays readable by Qt.
// A key is "section/name"; a key without "/" lies in [General].
namespace initext {

// The key's value in the text: a QString, a QByteArray, a QStringList, or an invalid QVariant
// when the text does not hold the key (or holds a kind of value that only Qt's own types make).
QVariant value(const QByteArray& text, const QString& key);

// The text with the key set to the value (a QString or a QByteArray; an invalid QVariant removes
// the key); the other entries are kept as they were written, comments are dropped.
QByteArray withValue(const QByteArray& text, const QString& key, const QVariant& value);

} // namespace initext
