/*
 * Finds, reads and writes the settings file as plain lines. A file at the place of saving is read
 * by readLines(), while one found only in the temporary folder must pass stricter checks in
 * readStoredLines(). Both turn bytes into lines the same way and report through StoredLines, whose
 * outcome separates a file that may be replaced from one to be kept. Saving goes to whatever path
 * the caller gives.
 */
#include "app/SettingsFile.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"
#include "platform/TextCodec.h"
#include "platform/TrustedFiles.h"

#include <optional>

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
QString folderPart(const QString& pathText) {
    // With "/a/b/ucc.ini", 12 characters less the 7 of the name leave "/a/b/". A bare file name
    // leaves an empty text, for which write() creates no folder.
    return pathText.left(pathText.size() - modUCC::lastPathComponent(pathText).size());
}

} // namespace

QString path() {
    if (platform::settingsFileInTempFolder())
        return tempFolderPath();
    const QString folder = platform::configFolder();
    return folder + modUCC::directorySeparator(folder) + FileName;
}

QString readPath() {
    const QString saved = path();
    // When neither file exists this is still path(), so readStoredLines() takes its ordinary
    // branch and finds no file.
    if (platform::fileExists(saved) || !platform::fileExists(tempFolderPath()))
        return saved;
    return tempFolderPath();
}

QStringList splitLines(const QByteArray& bytes) {
    // Decoded whole: whether the file is UTF-8 is a question about all of it.
    const QString text = platform::fromSettingsText(bytes);
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size() && lines.size() < MaxLines) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        // Without a further LF, next is the text's size, which ends the loop after this line.
        // "a\r\nb" gives "a" and "b"; a final LF adds no empty line.
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype length = end - start;
        // The length test keeps a text that starts with LF from being indexed at -1. A CR at the
        // end of an unterminated last line stays in the line.
        if (end < text.size() && length > 0 && text.at(end - 1) == QLatin1Char('\r'))
            --length;
        lines.append(text.mid(start, length));
        start = next;
    }
    return lines;
}

namespace {

// The lines of a read, less a line cut at the read's limit (and a character cut with it); nothing
// when the lines used were cut.
std::optional<QStringList> linesOf(const platform::ReadResult& read) {
    if (!read.truncated)
        return splitLines(read.bytes);
    // Without any LF, lastIndexOf() gives -1, so no bytes are left and the line count below
    // refuses the file.
    const QStringList lines = splitLines(read.bytes.left(read.bytes.lastIndexOf('\n') + 1));
    if (lines.size() < 5)
        return std::nullopt;
    return lines;
}

const QString TooLarge = QStringLiteral("It is larger than %1 MiB.").arg(MaxBytes / (1024 * 1024));

StoredLines unreadable(const QString& pathText, const QString& error) {
    StoredLines stored;
    stored.outcome = StoredLines::Outcome::Unreadable;
    stored.path = pathText;
    stored.error = error;
    return stored;
}

} // namespace

StoredLines readLines(const QString& pathText) {
    const platform::ReadResult read = platform::readKeptFile(pathText, MaxBytes);
    // The outcome starts as NoFile, which the early return below relies on.
    StoredLines stored;
    stored.path = pathText;
    // A folder in the way is said when the defaults are saved.
    if (read.missing || platform::folderExists(pathText))
        return stored;
    if (!read.ok)
        return unreadable(pathText, read.error);
    const std::optional<QStringList> lines = linesOf(read);
    if (!lines)
        return unreadable(pathText, TooLarge);
    stored.outcome = StoredLines::Outcome::Read;
    stored.lines = *lines;
    return stored;
}

StoredLines readStoredLines() {
    const QString pathText = readPath();
    // Equal paths mean the file is where the program saves it, so the header is not checked.
    if (pathText == path())
        return readLines(pathText);
    const platform::ReadResult read = platform::readTrustedFile(pathText, MaxBytes);
    QString why = read.error;
    std::optional<QStringList> found;
    // An empty file has no first line; value(0) then gives an empty text, which differs from the
    // header, so the file is refused.
    if (read.ok) {
        found = linesOf(read);
        if (!found)
            why = TooLarge;
        else if (found->value(0) != headerLine())
            why = QStringLiteral("Its first line is not the settings header.");
    }
    StoredLines stored;
    stored.path = pathText;
    if (!why.isEmpty()) {
        platform::writeStandardError(
            QStringLiteral("brevlon: ignored the settings file %1, the defaults apply: %2\n")
                .arg(platform::nativePath(pathText), why));
        // The outcome is still NoFile, not Unreadable, so the ignored file does not stop the
        // defaults from being saved.
        return stored;
    }
    stored.outcome = StoredLines::Outcome::Read;
    stored.lines = *found;
    return stored;
}

QByteArray format(const StoredValues& values) {
    QByteArray bytes;
    // This order fixes which line holds which value, so it must stay in step with StoredValues and
    // the code that reads the lines.
    for (const QString* line :
         {&headerLine(), &values.package, &values.directory, &values.iniFile, &values.selectedLog})
        bytes.append(platform::toSettingsText(*line)).append("\r\n");
    return bytes;
}

bool write(const QString& pathText, const StoredValues& values, QString* error) {
    const QString folder = folderPart(pathText);
    if (!folder.isEmpty() && !platform::createFolders(folder, error))
        return false;
    return platform::replaceFileSafely(pathText, format(values), error);
}

} // namespace settingsfile
