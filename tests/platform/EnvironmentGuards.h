#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Changes to the process's environment that a test makes and undoes when the guard goes.

// A Wine prefix of the test's own with drive C: mapped to its drive_c folder, set as WINEPREFIX
// for the object's lifetime.
class WineDrive {
public:
    WineDrive() : m_saved(qgetenv("WINEPREFIX")), m_hadPrefix(qEnvironmentVariableIsSet("WINEPREFIX")) {
        m_ok = m_prefix.isValid() && QDir().mkpath(m_prefix.path() + "/dosdevices") &&
               QDir().mkpath(m_prefix.path() + "/drive_c") &&
               QFile::link("../drive_c", m_prefix.path() + "/dosdevices/c:");
        qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
    }
    ~WineDrive() {
        if (m_hadPrefix)
            qputenv("WINEPREFIX", m_saved);
        else
            qunsetenv("WINEPREFIX");
    }
    WineDrive(const WineDrive&) = delete;
    WineDrive& operator=(const WineDrive&) = delete;

    bool ok() const { return m_ok; }
    QString prefix() const { return m_prefix.path(); }
    // The real folder behind "C:\".
    QString driveC() const { return m_prefix.path() + "/drive_c"; }

private:
    QTemporaryDir m_prefix;
    QByteArray m_saved;
    bool m_hadPrefix;
    bool m_ok = false;
};

// The current folder set to folder for the object's lifetime.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder)
        : m_saved(QDir::currentPath()), m_ok(QDir::setCurrent(folder)) {}
    ~CurrentFolder() { QDir::setCurrent(m_saved); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

    bool ok() const { return m_ok; }

private:
    QString m_saved;
    bool m_ok;
};

// The process's variable set to value (unset when value is null) for the object's lifetime.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_hadOld(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable() {
        if (m_hadOld)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_hadOld;
};

// A home folder of the test's own, empty at the start, as HOME for the object's lifetime.
class HomeFolder {
public:
    HomeFolder() : m_home("HOME", QFile::encodeName(m_folder.path())) {}

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    EnvironmentVariable m_home;
};
