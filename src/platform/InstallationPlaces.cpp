#include "platform/InstallationPlaces.h"

#include <QDir>
#include <utility>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace platform {

namespace {

const InstallationPlaces* g_installed = nullptr;

#ifndef Q_OS_WIN
// An XDG base folder: the variable when it holds an absolute path (a relative one is to be
// ignored), else the default under the home folder.
QString xdgFolder(const char* variable, const QString& home, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + QLatin1String(fallback);
}
#endif

#ifdef Q_OS_WIN
// The key's hive ("HKEY_LOCAL_MACHINE") opened as settings, and the path below it as a group of
// them ("SOFTWARE/Valve/Steam"). The hive always exists: settings opened at a missing key would
// create that key, where a group below is only read.
struct RegistryPath {
    QString hive;
    QString group;
};

RegistryPath registryPath(const QString& key) {
    const qsizetype cut = key.indexOf(QLatin1Char('\\'));
    if (cut < 0)
        return {key, QString()};
    return {key.left(cut), key.mid(cut + 1).replace(QLatin1Char('\\'), QLatin1Char('/'))};
}
#endif

} // namespace

QString InstallationPlaces::homeFolder() const {
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    return home == QDir::toNativeSeparators(QDir::rootPath()) ? QString() : home;
}

QString InstallationPlaces::dataHome() const {
#ifdef Q_OS_WIN
    return {};
#else
    return xdgFolder("XDG_DATA_HOME", homeFolder(), ".local/share");
#endif
}

QString InstallationPlaces::configHome() const {
#ifdef Q_OS_WIN
    return {};
#else
    return xdgFolder("XDG_CONFIG_HOME", homeFolder(), ".config");
#endif
}

QString InstallationPlaces::winePrefix() const {
#ifdef Q_OS_WIN
    return {};
#else
    return qEnvironmentVariable("WINEPREFIX");
#endif
}

QString InstallationPlaces::systemRoot() const {
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral("/");
#endif
}

QStringList InstallationPlaces::windowsDrives() const {
#ifdef Q_OS_WIN
    const QString drive = qEnvironmentVariable("SystemDrive", QStringLiteral("C:"));
    return {drive + QLatin1Char('\\')};
#else
    return {};
#endif
}

QString InstallationPlaces::registryValue(const QString& key, const QString& name) const {
#ifdef Q_OS_WIN
    const RegistryPath path = registryPath(key);
    const QSettings hive(path.hive, QSettings::NativeFormat);
    return hive.value(path.group + QLatin1Char('/') + name).toString();
#else
    Q_UNUSED(key);
    Q_UNUSED(name);
    return {};
#endif
}

QStringList InstallationPlaces::registrySubkeys(const QString& key) const {
#ifdef Q_OS_WIN
    const RegistryPath path = registryPath(key);
    QSettings hive(path.hive, QSettings::NativeFormat);
    hive.beginGroup(path.group);
    return hive.childGroups();
#else
    Q_UNUSED(key);
    return {};
#endif
}

const InstallationPlaces& installationPlaces() {
    static const InstallationPlaces thisMachine;
    return g_installed ? *g_installed : thisMachine;
}

const InstallationPlaces* installInstallationPlaces(const InstallationPlaces* places) {
    return std::exchange(g_installed, places);
}

} // namespace platform
