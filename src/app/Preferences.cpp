/*
 * Each call opens a new QSettings on the same file, owned by the caller.
 */
#include "app/Preferences.h"

#include "platform/FileSystem.h"

std::unique_ptr<QSettings> openPreferences() {
    return std::make_unique<QSettings>(platform::configFolder() + QStringLiteral("/brevlon.conf"),
                                       QSettings::IniFormat);
}
