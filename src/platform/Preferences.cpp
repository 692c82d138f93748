#include "platform/Preferences.h"

#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/TrustedFiles.h"

namespace platform {

namespace {

// Far beyond the few entries of the file; the rest of anything larger is not taken.
constexpr qsizetype MaxBytes = 64 * 1024;

// The file's text; false when a file is there that could not be read.
bool readText(QByteArray* text, QString* error) {
    if (!fileExists(preferencesPath()))
        return true;
    const ReadResult read = readFileStart(preferencesPath(), MaxBytes);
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
                         writeFileAtomically(preferencesPath(), initext::withValue(text, key, value), &error);
    if (!written)
        *message = QStringLiteral("Unable to write %1: %2").arg(nativePath(preferencesPath()), error);
    return written;
}

QString preferredCompiler() {
    return preference(QStringLiteral("compiler/path")).toString();
}

} // namespace platform
