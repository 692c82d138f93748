#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Small helpers for tests that lay out files of a game folder.
namespace testfiles {

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(bytes);
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Joins lines with CR LF after each one, as the games' Windows files are written.
inline QByteArray crlfLines(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

} // namespace testfiles
