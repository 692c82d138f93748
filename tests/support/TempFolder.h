#pragma once

#include "support/EnvironmentGuard.h"

#include <QString>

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
