#pragma once

#include "support/EnvironmentGuard.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A Wine drive and the current folder, set by a test and put back when the guard goes.

// A Wine prefix of the test's own with drive C: mapped to its drive_c folder, set as WINEPREFIX
// for the object's lifetime.
class WineDrive {
public:
    WineDrive() {
        m_ok = m_prefix.isValid() && QDir().mkpath(m_prefix.path() + "/dosdevices") &&
               QDir().mkpath(m_prefix.path() + "/drive_c") &&
               QFile::link("../drive_c", m_prefix.path() + "/dosdevices/c:");
        m_environment.set("WINEPREFIX", QFile::encodeName(m_prefix.path()));
    }
    WineDrive(const WineDrive&) = delete;
    WineDrive& operator=(const WineDrive&) = delete;

    bool ok() const { return m_ok; }
    QString prefix() const { return m_prefix.path(); }
    // The real folder behind "C:\".
    QString driveC() const { return m_prefix.path() + "/drive_c"; }
    // The path text with "C:\" naming that folder: as it is under Wine's rules; on Windows, where
    // C: is the machine's own drive, with the folder's native path in its place.
    QString onDrive(QString text) const {
#ifdef Q_OS_WIN
        return text.replace(QStringLiteral("C:\\"), QDir::toNativeSeparators(driveC()) + "\\",
                            Qt::CaseInsensitive);
#else
        return text;
#endif
    }

private:
    QTemporaryDir m_prefix;
    EnvironmentGuard m_environment;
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
