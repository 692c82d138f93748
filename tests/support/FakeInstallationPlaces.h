#pragma once

#include "platform/InstallationPlaces.h"

#include <QMap>
#include <QString>
#include <QStringList>

// This machine's places, less what lies outside the test's own folders: no system root, no
// Windows drive and no registry, so that no test finds the games installed on the machine. The
// test main installs them for every test.
class IsolatedInstallationPlaces : public platform::InstallationPlaces {
public:
    QString systemRoot() const override { return {}; }
    QStringList windowsDrives() const override { return {}; }
    QString registryValue(const QString&, const QString&) const override { return {}; }
    QStringList registrySubkeys(const QString&) const override { return {}; }
};

// A machine of the test's making: its folders, and a registry of keys ("HKEY_LOCAL_MACHINE\\...")
// with named values. Installed for the object's lifetime; the places installed before come back
// after.
class FakeInstallationPlaces : public platform::InstallationPlaces {
public:
    FakeInstallationPlaces() : m_before(platform::installInstallationPlaces(this)) {}
    ~FakeInstallationPlaces() override { platform::installInstallationPlaces(m_before); }
    FakeInstallationPlaces(const FakeInstallationPlaces&) = delete;
    FakeInstallationPlaces& operator=(const FakeInstallationPlaces&) = delete;

    QString home;
    QString data;   // empty: home/.local/share
    QString config; // empty: home/.config
    QString wine;
    QString root;
    QStringList drives;
    QMap<QString, QMap<QString, QString>> registry;

    QString homeFolder() const override { return home; }
    QString dataHome() const override { return data.isEmpty() ? home + "/.local/share" : data; }
    QString configHome() const override { return config.isEmpty() ? home + "/.config" : config; }
    QString winePrefix() const override { return wine; }
    QString systemRoot() const override { return root; }
    QStringList windowsDrives() const override { return drives; }
    QString registryValue(const QString& key, const QString& name) const override {
        return registry.value(key).value(name);
    }
    // The keys one level below key, among those that have values and those above them.
    QStringList registrySubkeys(const QString& key) const override {
        QStringList subkeys;
        const QString prefix = key + '\\';
        for (auto it = registry.keyBegin(); it != registry.keyEnd(); ++it) {
            if (!it->startsWith(prefix))
                continue;
            const QString subkey = it->mid(prefix.size()).section('\\', 0, 0);
            if (!subkeys.contains(subkey))
                subkeys.append(subkey);
        }
        return subkeys;
    }

private:
    const platform::InstallationPlaces* m_before;
};
