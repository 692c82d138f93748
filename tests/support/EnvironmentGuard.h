#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

// Variables of the process's environment that a test sets or unsets; each is put back as it was
// before the guard first changed it when the guard goes.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const char* name, const QByteArray& value) { set(name, value); }
    ~EnvironmentGuard() {
        for (const Saved& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name.constData(), saved.value);
            else
                qunsetenv(saved.name.constData());
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    // A null value unsets the variable, an empty one sets it empty.
    void set(const char* name, const QByteArray& value) {
        save(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // A file or folder name, with the platform's separators and in its file name encoding.
    void setPath(const char* name, const QString& path) {
        set(name, QFile::encodeName(QDir::toNativeSeparators(path)));
    }
    void unset(const char* name) {
        save(name);
        qunsetenv(name);
    }
    // The value before the guard's first change.
    QByteArray original(const char* name) const {
        for (const Saved& saved : m_saved) {
            if (saved.name == name)
                return saved.value;
        }
        return qgetenv(name);
    }

private:
    struct Saved {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };

    void save(const char* name) {
        for (const Saved& saved : m_saved) {
            if (saved.name == name)
                return;
        }
        m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }

    QList<Saved> m_saved;
};
