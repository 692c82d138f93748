#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

// The temporary folder set to folder for the object's lifetime: TMPDIR names it on Linux, TMP and
// TEMP on Windows.
class TempFolderOverride {
public:
    explicit TempFolderOverride(const QString& folder) {
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qputenv(name, QFile::encodeName(QDir::toNativeSeparators(folder)));
        }
    }
    ~TempFolderOverride() {
        for (const Saved& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    TempFolderOverride(const TempFolderOverride&) = delete;
    TempFolderOverride& operator=(const TempFolderOverride&) = delete;

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};
