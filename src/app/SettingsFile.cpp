#include "app/SettingsFile.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace settingsfile {

const QString& headerLine() {
    static const QString header = QStringLiteral("***UCC configuration file by Vantorbellix***");
    return header;
}

QString path() {
    return modUCC::GetTempFolder() + QStringLiteral("ucc.ini");
}

QStringList splitLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size() && lines.size() < MaxLines) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype length = end - start;
        if (end < bytes.size() && length > 0 && bytes.at(end - 1) == '\r')
            --length;
        lines.append(platform::fromSystem8Bit(bytes.mid(start, length)));
        start = next;
    }
    return lines;
}

bool readLines(const QString& pathText, QStringList* lines) {
    if (!modUCC::PathExists(pathText, false))
        return false;
    const platform::ReadResult read = platform::readWholeFile(pathText);
    if (!read.ok)
        return false;
    *lines = splitLines(read.bytes);
    return true;
}

QByteArray format(const StoredValues& values) {
    QByteArray bytes;
    for (const QString* line :
         {&headerLine(), &values.package, &values.directory, &values.iniFile, &values.selectedLog})
        bytes.append(platform::toSystem8Bit(*line)).append("\r\n");
    return bytes;
}

bool write(const QString& pathText, const StoredValues& values, QString* error) {
    return platform::writeFileAtomically(pathText, format(values), error);
}

} // namespace settingsfile
