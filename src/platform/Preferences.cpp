#include "platform/Preferences.h"

#include "platform/FileSystem.h"

namespace platform {

std::unique_ptr<QSettings> openPreferences() {
    return std::make_unique<QSettings>(configFolder() + QStringLiteral("/brevlon.conf"),
                                       QSettings::IniFormat);
}

QString preferredCompiler() {
    return openPreferences()->value(QStringLiteral("compiler/path")).toString();
}

} // namespace platform
