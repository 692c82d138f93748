/*
 * Converts the remembered values to lines of text and back, and chooses the path for each
 * direction. Saving takes path() and passes it to write(), which gets its bytes from format().
 * Loading takes readPath() and passes it to readLines(), which leaves the cutting to splitLines().
 * The lines carry no keys, so a value is known only by its position, and the order in format() is
 * the file format.
 */
#include "app/SettingsFile.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace settingsfile {

const QString& headerLine() {
    static const QString header = QStringLiteral("***UCC configuration file by Vantorbellix***");
    return header;
}

namespace {

const QString FileName = QStringLiteral("ucc.ini");

QString tempFolderPath() {
    return modUCC::GetTempFolder() + FileName;
}

// The folder part of a path text, up to and with its last separator.
QString folderOf(const QString& pathText) {
    return pathText.left(pathText.size() - modUCC::LastPathComponent(pathText).size());
}

} // namespace

QString path() {
    if (platform::settingsFileInTempFolder())
        return tempFolderPath();
    const QString folder = platform::configFolder();
    return folder + modUCC::DirectorySeparator(folder) + FileName;
}

QString readPath() {
    const QString saved = path();
    // The temporary folder wins only when it has the file and path() has none, so the first save
    // to path() ends its use.
    if (platform::fileExists(saved) || !platform::fileExists(tempFolderPath()))
        return saved;
    return tempFolderPath();
}

QStringList splitLines(const QByteArray& bytes) {
    // Decoded whole: whether the file is UTF-8 is a question about all of it.
    const QString text = platform::fromSettingsText(bytes);
    QStringList lines;
    qsizetype start = 0;
    // For "a\r\nb", the first pass finds LF at 2, drops the CR and keeps "a"; the second finds no
    // LF and takes "b" up to the end. Text ending in LF leaves start at the size, so no empty line
    // is added.
    while (start < text.size() && lines.size() < MaxLines) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype length = end - start;
        if (end < text.size() && length > 0 && text.at(end - 1) == QLatin1Char('\r'))
            --length;
        lines.append(text.mid(start, length));
        start = next;
    }
    return lines;
}

bool readLines(const QString& pathText, QStringList* lines) {
    if (!platform::fileExists(pathText))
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
        bytes.append(platform::toSettingsText(*line)).append("\r\n");
    return bytes;
}

bool write(const QString& pathText, const StoredValues& values, QString* error) {
    const QString folder = folderOf(pathText);
    // A bare file name has no folder part, so there is nothing to create.
    if (!folder.isEmpty() && !platform::createFolders(folder, error))
        return false;
    return platform::writeFileAtomically(pathText, format(values), error);
}

} // namespace settingsfile
