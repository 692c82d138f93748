#include "platform/Preferences.h"

#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/TrustedFiles.h"

namespace platform {

namespace {

// The URL that the game and its server start with.
const QString RunUrlKey = QStringLiteral("run/url");

// Far beyond the few entries the program writes; a file larger than that is not the program's.
constexpr qsizetype MaxBytes = 4 * 1024 * 1024;

// The file's text; false when a file is there that could not be read whole, and is then kept.
bool readText(QByteArray* text, QString* error) {
    const ReadResult read = readKeptFile(preferencesPath(), MaxBytes);
    if (read.missing)
        return true;
    if (!read.ok || read.truncated) {
        *error = read.truncated ? QStringLiteral("It is larger than 4 MiB.") : read.error;
        return false;
    }
    *text = read.bytes;
    return true;
}

} // namespace

QString preferencesPath() {
    return configFolder() + QStringLiteral("/brevlon.conf");
}

QVariant preference(const QString& key) {
    QByteArray text;
    QString error;
    return readText(&text, &error) ? initext::value(text, key) : QVariant();
}

bool setPreference(const QString& key, const QVariant& value, QString* message) {
    QByteArray text;
    QString error;
    const bool written = readText(&text, &error) && createFolders(configFolder(), &error) &&
                         replaceFileSafely(preferencesPath(), initext::withValue(text, key, value), &error);
    if (!written)
        *message = QStringLiteral("Unable to write %1: %2").arg(nativePath(preferencesPath()), error);
    return written;
}

QString preferredCompiler() {
    return preference(QStringLiteral("compiler/path")).toString();
}

QString runUrl() {
    return preference(RunUrlKey).toString();
}

bool setRunUrl(const QString& url, QString* message) {
    return setPreference(RunUrlKey, url.isEmpty() ? QVariant() : QVariant(url), message);
}

} // namespace platform
