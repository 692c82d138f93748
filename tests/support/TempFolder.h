#pragma once

#include "support/EnvironmentGuard.h"

#include <QString>
#include <QTemporaryDir>

// The temporary folder set to folder for the object's lifetime: TMPDIR names it on Linux, TMP and
// TEMP on Windows.
class TempFolderOverride {
public:
    explicit TempFolderOverride(const QString& folder) {
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})
            m_environment.setPath(name, folder);
    }

private:
    EnvironmentGuard m_environment;
};

// A home folder of the test's own, empty at the start, as HOME for the object's lifetime.
class HomeFolderOverride {
public:
    HomeFolderOverride() { m_environment.setPath("HOME", m_folder.path()); }

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    EnvironmentGuard m_environment;
};
