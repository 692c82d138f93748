/*
 * Builds, completes and trims directory texts by string work, for both Windows and Linux paths.
 * directorySeparator picks the style from the text itself, and the functions that add or convert
 * separators follow it, so one path keeps one style. systemFolder normalises first because
 * appendSystemFolder adds "System" directly to whatever it is given.
 */
#include "gamefiles/Paths.h"

#include "platform/FileSystem.h"

namespace modUCC {

QString NormalizeDir(const QString& text) {
    if (text.isEmpty())
        return text;
    const QChar separator = directorySeparator(text);
    const QChar other = separator == QLatin1Char('/') ? QLatin1Char('\\') : QLatin1Char('/');
    QString result = text;
    // "C:\UT2004/" loses its "/" here and gains "\" below, instead of ending in both.
    if (result.endsWith(other))
        result.chop(1);
    if (!result.endsWith(separator))
        result += separator;
    return result;
}

QString withDirectorySeparators(const QString& text) {
    QString result = text;
    if (directorySeparator(text) == QLatin1Char('/'))
        result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    else
        result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

bool PathExists(const QString& path, bool isFolder) {
    return isFolder ? platform::folderExists(path) : platform::fileExists(path);
}

QChar directorySeparator(const QString& directoryText) {
    return platform::isUnixPathText(directoryText) ? QLatin1Char('/') : QLatin1Char('\\');
}

QString appendSystemFolder(const QString& directoryText) {
    return directoryText + QStringLiteral("System") + directorySeparator(directoryText);
}

QString systemFolder(const QString& directoryText) {
    return appendSystemFolder(NormalizeDir(directoryText));
}

QString lastPathComponent(const QString& text) {
    // lastIndexOf gives -1 for a slash that is absent, so with neither the cut is at 0 and the
    // whole text returns.
    const qsizetype cut = qMax(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    return text.mid(cut + 1);
}

QString withoutTrailingSeparator(const QString& path) {
    QString result = path;
    while (result.size() > 1 && (result.endsWith(QLatin1Char('/')) || result.endsWith(QLatin1Char('\\'))))
        result.chop(1);
    return result;
}

QString GetTempFolder() {
    QString folder = platform::tempFolder();
    // Without this return an unknown folder would become a lone separator, which names a root.
    if (folder.isEmpty())
        return folder;
    const QChar separator = directorySeparator(folder);
    if (!folder.endsWith(separator))
        folder += separator;
    return folder;
}

} // namespace modUCC
