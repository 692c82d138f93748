#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#ifdef Q_OS_WIN
#include <QSaveFile>
#include <windows.h>
#else
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

enum class Kind { Any, File, Folder };

#ifndef Q_OS_WIN
bool startsWithDriveLetter(const QString& text) {
    return text.size() >= 2 && text.at(1) == QLatin1Char(':') && text.at(0).isLetter() &&
           text.at(0).unicode() < 128;
}

// "~" alone or followed by a separator; "~name" is an ordinary name.
bool startsWithHome(const QString& text) {
    return text.startsWith(QLatin1Char('~')) &&
           (text.size() == 1 || text.at(1) == QLatin1Char('/') || text.at(1) == QLatin1Char('\\'));
}

QString winePrefix() {
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

bool isKind(const QFileInfo& info, Kind kind) {
    switch (kind) {
    case Kind::File:
        return info.isFile();
    case Kind::Folder:
        return info.isDir();
    case Kind::Any:
        break;
    }
    return true;
}

// The entry of folder that matches name: the exact name when it exists; else, among the entries
// equal to it without regard to letter case (in sorted order, so the choice is stable), the first
// of the wanted kind, or failing that the first of any kind; else nothing.
std::optional<QString> matchEntry(const QString& folder, const QString& name, Kind kind) {
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return name;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::optional<QString> firstMatch;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (isKind(QFileInfo(folder + QLatin1Char('/') + entry), kind))
            return entry;
        if (!firstMatch)
            firstMatch = entry;
    }
    return firstMatch;
}
#endif

// Windows ignores the read-only attribute of folders; elsewhere the owner's mark counts for all.
bool folderIsReadOnly(const QFileInfo& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return false;
#else
    return !(folder.permissions() & QFileDevice::WriteOwner);
#endif
}

#ifdef Q_OS_WIN
// Replaces the file through QSaveFile, which writes a new file beside it and moves it into place.
bool replaceFile(const QString& path, const QByteArray& bytes, FileAccess access, QString* error) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // On the new file before it takes the name, so that it is never open to others.
    if (access == FileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // A failure to flush Qt's buffer is not seen by commit(), which would put an empty file in place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) { // Important to get error status
        *error = file.errorString();
        return false;
    }
    return true;
}
#else
QString systemError() {
    return QString::fromLocal8Bit(strerror(errno));
}

// Writes the whole of bytes, syncs and closes the file; a file system that reserves blocks only
// when the data reach the disk says so at the sync, and one that cannot sync at all is no failure.
bool writeAllAndClose(int fd, const QByteArray& bytes, QString* error) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? systemError() : QStringLiteral("Nothing more could be written.");
            ::close(fd);
            return false;
        }
        written += n;
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        *error = systemError();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        *error = systemError();
        return false;
    }
    return true;
}

// Writes a new file beside the path and renames it over the path: whatever entry is there is
// replaced whole, a link too, which is never followed (QSaveFile would write where it leads, even
// when another user put it there a moment before).
bool replaceFile(const QString& path, const QByteArray& bytes, FileAccess access, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    // Made so from the start, that it is never open to others.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".brevlon-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = systemError();
        return false;
    }
    // The file keeps its permissions, as a file written in place would.
    struct stat existing = {};
    if (access == FileAccess::AsUsual && ::lstat(target.constData(), &existing) == 0 &&
        S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    if (!writeAllAndClose(fd, bytes, error)) {
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        *error = systemError();
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}
#endif

bool endsWithSeparator(const QString& text) {
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

// Every component but the last names a folder; the last is matched preferring lastKind.
QString resolve(const QString& pathText, Kind lastKind) {
    if (pathText.isEmpty())
        return {};
#ifdef Q_OS_WIN
    Q_UNUSED(lastKind);
    QString path = QDir::fromNativeSeparators(pathText);
    // A final separator names no further component, as elsewhere; "C:/" and "/" keep theirs.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1String(":/")))
        path.chop(1);
    // A leading ":" would name Qt's embedded resources.
    return path.startsWith(QLatin1Char(':')) ? QStringLiteral("./") + path : path;
#else
    QString rest = pathText;
    QString resolved;
    if (startsWithDriveLetter(rest)) {
        const QString drive =
            winePrefix() + QStringLiteral("/dosdevices/") + rest.left(1).toLower() + QLatin1Char(':');
        if (!QFileInfo(drive).isDir())
            return {};
        resolved = drive;
        rest = rest.mid(2);
    } else if (rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\'))) {
        resolved = QString();
    } else if (startsWithHome(rest)) {
        resolved = QDir::homePath();
        if (resolved.endsWith(QLatin1Char('/')))
            resolved.chop(1);
        rest = rest.mid(1);
    } else {
        resolved = QStringLiteral(".");
    }
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = rest.split(separators, Qt::SkipEmptyParts);
    // Nothing lies below a component that does not exist: the rest is kept as given, unlooked-up.
    bool lookUp = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        std::optional<QString> match;
        if (lookUp && part != QLatin1String(".") && part != QLatin1String("..")) {
            const Kind kind = i + 1 < parts.size() ? Kind::Folder : lastKind;
            match = matchEntry(resolved.isEmpty() ? QStringLiteral("/") : resolved, part, kind);
            lookUp = match.has_value();
        }
        resolved += QLatin1Char('/');
        resolved += match.value_or(part);
    }
    if (resolved.isEmpty())
        return QStringLiteral("/");
    // Kept before a ":", which would name Qt's embedded resources.
    if (resolved.startsWith(QLatin1String("./")) && !resolved.startsWith(QLatin1String("./:")))
        resolved.remove(0, 2);
    return resolved;
#endif
}

} // namespace

QString resolvePath(const QString& pathText) {
    return resolve(pathText, Kind::Any);
}

bool fileExists(const QString& pathText) {
    if (endsWithSeparator(pathText))
        return false;
    const QString path = resolve(pathText, Kind::File);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool folderExists(const QString& pathText) {
    const QString path = resolve(pathText, Kind::Folder);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

EntryKind entryKind(const QString& pathText) {
    const QString path = resolve(pathText, Kind::File);
    if (path.isEmpty())
        return EntryKind::None;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    return !info.exists()  ? EntryKind::None
           : info.isDir()  ? EntryKind::Folder
           : info.isFile() ? EntryKind::File
                           : EntryKind::Other;
#else
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return EntryKind::None;
    if (S_ISREG(status.st_mode))
        return EntryKind::File;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return EntryKind::Device;
    return S_ISFIFO(status.st_mode) ? EntryKind::Pipe : EntryKind::Other;
#endif
}

namespace {

// Opens the file that the path text names for reading; on failure result.error says why.
bool openForReading(const QString& pathText, QFile& file, ReadResult& result) {
    const QString path = resolve(pathText, Kind::File);
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isDir()) {
        result.error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    if (path.isEmpty() || !info.exists() || endsWithSeparator(pathText)) {
        result.error = QStringLiteral("The file does not exist.");
        result.missing = true;
        return false;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("It is not a regular file.");
        return false;
    }
    // A missing read mark is honoured for every user, root included, as read-only marks are.
    if (!(info.permissions() & QFileDevice::ReadOwner)) {
        result.error = QStringLiteral("The file may not be read.");
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return false;
    }
    return true;
}

// The pieces that readFileInPieces hands over.
constexpr qint64 ReadPieceBytes = 256 * 1024;

} // namespace

ReadResult readWholeFile(const QString& pathText) {
    ReadResult result;
    QFile file;
    if (!openForReading(pathText, file, result))
        return result;
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

ReadResult readFileInPieces(const QString& pathText, const std::function<bool(QByteArrayView)>& take) {
    ReadResult result;
    QFile file;
    if (!openForReading(pathText, file, result))
        return result;
    QByteArray piece(ReadPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0) {
            result.error = file.errorString();
            return result;
        }
        if (read == 0 || !take(QByteArrayView(piece.constData(), read)))
            break;
    }
    result.ok = true;
    return result;
}

bool writeFileAtomically(const QString& pathText, const QByteArray& bytes, QString* error,
                         FileAccess access) {
    const QString path = resolve(pathText, Kind::File);
    if (path.isEmpty() || endsWithSeparator(pathText)) {
        *error = QStringLiteral("The path names no file.");
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral("A folder of that name is in the way.");
        return false;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) {
        *error = QStringLiteral("The folder does not exist.");
        return false;
    }
    // Honour read-only marks even where the user could override them (root, or Windows' attribute).
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    if (folderIsReadOnly(folder)) {
        *error = QStringLiteral("The folder is read-only.");
        return false;
    }
    return replaceFile(path, bytes, access, error);
}

bool deleteFile(const QString& pathText, QString* error) {
    const QString path = resolve(pathText, Kind::File);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || endsWithSeparator(pathText)) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (!(info.permissions() & QFileDevice::WriteOwner)) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    if (folderIsReadOnly(QFileInfo(info.absolutePath()))) {
        *error = QStringLiteral("The folder is read-only.");
        return false;
    }
    QFile file(path);
    if (!file.remove()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QStringList fileNamesIn(const QString& folderPathText) {
    QStringList names;
    const QString path = resolve(folderPathText, Kind::Folder);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return names;
#ifdef Q_OS_WIN
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
#else
    // System would add sockets, pipes and dangling links, which are no files to open.
    const QDir::Filters filters = QDir::Files | QDir::Hidden;
#endif
    QDirIterator it(path, filters);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QString tempFolder() {
    const QString path = QDir::tempPath();
    if (path.isEmpty())
        return {};
    QString native = QDir::toNativeSeparators(path);
    while (native.size() > 1 && native.endsWith(QDir::separator()))
        native.chop(1);
    return native;
}

QString configFolder() {
#ifdef Q_OS_WIN
    const QString appData = qEnvironmentVariable("APPDATA");
    return appData.isEmpty() ? QString() : QDir::toNativeSeparators(appData + QStringLiteral("/Brevlon"));
#else
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directory rules say.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/brevlon"));
#endif
}

QString gamePreferencesHome() {
#ifdef Q_OS_WIN
    return QString();
#else
    return QDir::homePath();
#endif
}

bool settingsFileInTempFolder() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

bool createFolders(const QString& folderPathText, QString* error) {
    const QString path = resolve(folderPathText, Kind::Folder);
    if (path.isEmpty()) {
        *error = QStringLiteral("The path names no folder.");
        return false;
    }
    if (QFileInfo(path).isDir())
        return true;
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("A file of that name is in the way.");
        return false;
    }
    if (!QDir().mkpath(path)) {
        *error = QStringLiteral("The folder could not be created.");
        return false;
    }
    return true;
}

bool isUnixPathText(const QString& pathText) {
#ifdef Q_OS_WIN
    Q_UNUSED(pathText);
    return false;
#else
    return pathText.startsWith(QLatin1Char('/')) || pathText.startsWith(QLatin1Char('~'));
#endif
}

#ifdef Q_OS_WIN
namespace {
// The path with its last component spelt as its folder lists it ("UT2004.ini" for "ut2004.ini");
// unchanged when nothing of that name exists.
QString withListedLastName(const QString& nativeText) {
    const qsizetype cut = nativeText.lastIndexOf(QLatin1Char('\\')) + 1;
    const QString last = nativeText.mid(cut);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..") ||
        last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?')) || last.endsWith(QLatin1Char(':')))
        return nativeText;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(reinterpret_cast<LPCWSTR>(nativeText.utf16()), &found);
    if (search == INVALID_HANDLE_VALUE)
        return nativeText;
    FindClose(search);
    const QString listed = QString::fromWCharArray(found.cFileName);
    if (listed.compare(last, Qt::CaseInsensitive) != 0)
        return nativeText;
    return nativeText.left(cut) + listed;
}
} // namespace
#endif

QString nativePath(const QString& pathText) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(pathText);
#else
    const QString resolved = resolvePath(pathText);
    return resolved.isEmpty() ? pathText : QFileInfo(resolved).absoluteFilePath();
#endif
}

QString nativePathAsListed(const QString& pathText) {
#ifdef Q_OS_WIN
    return withListedLastName(nativePath(pathText));
#else
    return nativePath(pathText);
#endif
}

QString nativePathFrom(const QString& baseFolder, const QString& pathText) {
    const bool absolute = pathText.startsWith(QLatin1Char('/')) || pathText.startsWith(QLatin1Char('\\')) ||
                          (pathText.size() >= 2 && pathText.at(1) == QLatin1Char(':'));
    const QString native =
        nativePath(absolute || baseFolder.isEmpty() ? pathText : baseFolder + QLatin1Char('/') + pathText);
    // Through the Wine prefix's drive links to the folder itself: "Z:\home\me" is "/home/me".
    const QString canonical = QFileInfo(native).canonicalFilePath();
    return canonical.isEmpty() ? native : QDir::toNativeSeparators(canonical);
}

QDateTime fileModified(const QString& pathText) {
    const QString path = resolve(pathText, Kind::File);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    return info.lastModified();
}

} // namespace platform
