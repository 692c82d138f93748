/*
 * Builds the path from the environment at each call and creates nothing.
 */
#include "platform/ConfigFolder.h"

#include <QDir>

namespace platform {

QString configFolder() {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(qEnvironmentVariable("APPDATA") + QStringLiteral("/Brevlon"));
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value counts as unset, as the XDG specification asks.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/brevlon");
#endif
}

} // namespace platform
