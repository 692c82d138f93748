#include "app/Preferences.h"

#include "app/IniText.h"
#include "platform/FileSystem.h"
#include "platform/TrustedFiles.h"

namespace preferences {

namespace {

// Far beyond the few entries of the file; the rest of anything larger is not taken.
constexpr qsizetype MaxBytes = 64 * 1024;

// The file's text; false when a file is there that could not be read.
bool readText(QByteArray* text, QString* error) {
    if (!platform::fileExists(path()))
        return true;
    const platform::ReadResult read = platform::readFileStart(path(), MaxBytes);
    if (!read.ok) {
        *error = read.error;
        return false;
    }
    *text = read.bytes;
    if (read.truncated)
        text->truncate(text->lastIndexOf('\n') + 1);
    return true;
}

} // namespace

QString path() {
    return platform::configFolder() + QStringLiteral("/brevlon.conf");
}

QVariant value(const QString& key) {
    QByteArray text;
    QString error;
    return readText(&text, &error) ? initext::value(text, key) : QVariant();
}

bool setValue(const QString& key, const QVariant& value, QString* message) {
    QByteArray text;
    QString error;
    const bool written = readText(&text, &error) &&
                         platform::createFolders(platform::configFolder(), &error) &&
                         platform::writeFileAtomically(path(), initext::withValue(text, key, value), &error);
    if (!written)
        *message = QStringLiteral("Unable to write %1: %2").arg(platform::nativePath(path()), error);
    return written;
}

} // namespace preferences
