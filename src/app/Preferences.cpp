#include "app/Preferences.h"

#include "platform/FileSystem.h"

std::unique_ptr<QSettings> OpenPreferences() {
    return std::make_unique<QSettings>(platform::configFolder() + QStringLiteral("/brevlon.conf"),
                                       QSettings::IniFormat);
}
