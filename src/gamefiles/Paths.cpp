/*
 * Turns directory texts into the paths the games' files are looked for under, by string work alone
 * except for PathExists and GetTempFolder. The separator is worked out from the start of the text
 * itself, so Windows and Linux paths can be handled side by side. SystemFolder normalises first
 * because AppendSystemFolder adds "System" directly to what it is given.
 */
#include "gamefiles/Paths.h"

#include "platform/FileSystem.h"

namespace modUCC {

QString NormalizeDir(const QString& text) {
    if (text.isEmpty())
        return text;
    const QChar separator = DirectorySeparator(text);
    const QChar other = separator == QLatin1Char('/') ? QLatin1Char('\\') : QLatin1Char('/');
    QString result = text;
    // One trailing separator of the other kind goes: "C:\UT2004/" and "C:\UT2004\/" both end up as
    // "C:\UT2004\".
    if (result.endsWith(other))
        result.chop(1);
    if (!result.endsWith(separator))
        result += separator;
    return result;
}

QString WithDirectorySeparators(const QString& text) {
    QString result = text;
    if (DirectorySeparator(text) == QLatin1Char('/'))
        result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    else
        result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

bool PathExists(const QString& path, bool isFolder) {
    return isFolder ? platform::folderExists(path) : platform::fileExists(path);
}

QChar DirectorySeparator(const QString& directoryText) {
    return platform::isUnixPathText(directoryText) ? QLatin1Char('/') : QLatin1Char('\\');
}

QString AppendSystemFolder(const QString& directoryText) {
    return directoryText + QStringLiteral("System") + DirectorySeparator(directoryText);
}

QString SystemFolder(const QString& directoryText) {
    return AppendSystemFolder(NormalizeDir(directoryText));
}

QString LastPathComponent(const QString& text) {
    // lastIndexOf gives -1 when nothing is found, so a text without separators is returned from
    // index 0.
    const qsizetype cut = qMax(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    return text.mid(cut + 1);
}

QString GetTempFolder() {
    QString folder = platform::tempFolder();
    if (folder.isEmpty())
        return folder;
    const QChar separator = DirectorySeparator(folder);
    if (!folder.endsWith(separator))
        folder += separator;
    return folder;
}

} // namespace modUCC
