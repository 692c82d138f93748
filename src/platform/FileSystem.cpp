#include "platform/FileSystem.h"

#include "platform/Descriptors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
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

// What resolving a path found: whether every component was there, and what the whole path is
// when the look that found it tells (it does not for a link).
struct Resolution {
    bool found = true;
    bool kindKnown = false;
    bool file = false;
    bool folder = false;
};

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

// Whether anything is there, a link that leads nowhere included: one look, not two. What it is
// goes into whole when given.
bool entryExists(const QString& path, Resolution* whole = nullptr) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (whole && !S_ISLNK(info.st_mode))
        *whole = {true, true, S_ISREG(info.st_mode), S_ISDIR(info.st_mode)};
    return true;
}

// The entry of folder that matches name: the exact name when it exists (unless it is known not
// to); else, among the entries equal to it without regard to letter case (in sorted order, so the
// choice is stable), the first of the wanted kind, or failing that the first of any kind; else
// nothing.
std::optional<QString> matchEntry(const QString& folder, const QString& name, Kind kind, bool exactMissing) {
    if (!exactMissing && entryExists(folder + QLatin1Char('/') + name))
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

// The root followed by the first count components, as the lookup below builds it.
QString withComponents(const QString& root, const QStringList& parts, qsizetype count) {
    QString path = root;
    for (qsizetype i = 0; i < count; ++i)
        path += QLatin1Char('/') + parts.at(i);
    return path;
}

// How many leading components exist exactly as written, each then its own match, so that only the
// rest needs a lookup. The whole path or one of its last folders mostly does; beyond those a
// bisection answers for very long paths too, as no prefix longer than a missing one exists.
qsizetype exactlyExisting(const QString& root, const QStringList& parts, Resolution* whole) {
    // A name holding a NUL names nothing, though the system would read the path only up to it.
    const auto withNul =
        std::find_if(parts.begin(), parts.end(), [](const QString& part) { return part.contains(QChar(0)); });
    if (withNul != parts.end())
        return exactlyExisting(root, parts.mid(0, withNul - parts.begin()), nullptr);
    constexpr qsizetype TriedInTurn = 4;
    const auto exists = [&](qsizetype count) {
        return count == 0 ||
               entryExists(withComponents(root, parts, count), count == parts.size() ? whole : nullptr);
    };
    qsizetype missing = parts.size();
    for (qsizetype count = parts.size(); count > parts.size() - TriedInTurn; --count) {
        if (count <= 0 || exists(count))
            return qMax(count, qsizetype(0));
        missing = count;
    }
    qsizetype found = 0; // the root
    while (missing - found > 1) {
        const qsizetype middle = found + (missing - found) / 2;
        (exists(middle) ? found : missing) = middle;
    }
    return found;
}
#endif

// Windows ignores the read-only attribute of folders; elsewhere the owner's mark counts for all.
bool folderIsReadOnly(const QFileInfo& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return false;
#else
    return !folder.permission(QFileDevice::WriteOwner);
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
// Writes the whole of bytes, syncs and closes the file; a file system that reserves blocks only
// when the data reach the disk says so at the sync, and one that cannot sync at all is no failure.
bool writeAllAndClose(int fd, const QByteArray& bytes, QString* error) {
    if (!writeAll(fd, bytes, error))
        return false;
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

// Every component but the last names a folder; the last is matched preferring lastKind. What was
// found goes into resolution when given: a path whose components were not all found is not there.
QString resolve(const QString& pathText, Kind lastKind, Resolution* resolution = nullptr) {
    if (resolution)
        *resolution = Resolution();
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
    const qsizetype exact = exactlyExisting(resolved, parts, resolution);
    for (qsizetype i = 0; i < exact; ++i)
        resolved += QLatin1Char('/') + parts.at(i);
    // Nothing lies below a component that does not exist: the rest is kept as given, unlooked-up.
    bool lookUp = true;
    for (qsizetype i = exact; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        std::optional<QString> match;
        if (lookUp && part != QLatin1String(".") && part != QLatin1String("..")) {
            const Kind kind = i + 1 < parts.size() ? Kind::Folder : lastKind;
            // Right after the longest prefix that exists as written, the component as written is missing.
            match = matchEntry(resolved.isEmpty() ? QStringLiteral("/") : resolved, part, kind, i == exact);
            lookUp = match.has_value();
        }
        resolved += QLatin1Char('/');
        resolved += match.value_or(part);
    }
    if (resolution)
        resolution->found = lookUp;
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
    Resolution resolution;
    const QString path = resolve(pathText, Kind::File, &resolution);
    if (!resolution.found || path.isEmpty())
        return false;
    return resolution.kindKnown ? resolution.file : QFileInfo(path).isFile();
}

bool folderExists(const QString& pathText) {
    Resolution resolution;
    const QString path = resolve(pathText, Kind::Folder, &resolution);
    if (!resolution.found || path.isEmpty())
        return false;
    return resolution.kindKnown ? resolution.folder : QFileInfo(path).isDir();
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
    Resolution resolution;
    const QString path = resolve(pathText, Kind::File, &resolution);
    if (!resolution.found) {
        result.error = QStringLiteral("The file does not exist.");
        result.missing = true;
        return false;
    }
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
    if (!info.permission(QFileDevice::ReadOwner)) {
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
    if (info.exists() && !info.permission(QFileDevice::WriteOwner)) {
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
    if (!info.permission(QFileDevice::WriteOwner)) {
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
    return FolderListing(folderPathText).fileNames();
}

QStringList folderNamesIn(const QString& folderPathText) {
    QStringList names;
    const QString path = resolve(folderPathText, Kind::Folder);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return names;
    QDirIterator it(path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QString realFolder(const QString& folderPathText) {
    const QString path = resolve(folderPathText, Kind::Folder);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return {};
    return QDir::toNativeSeparators(info.canonicalFilePath());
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

QString nativePath(const QString& pathText, bool* missing) {
    if (missing)
        *missing = false;
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(pathText);
#else
    Resolution resolution;
    const QString resolved = resolve(pathText, Kind::Any, &resolution);
    if (missing)
        *missing = !resolution.found;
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
    Resolution resolution;
    const QString path = resolve(pathText, Kind::File, &resolution);
    if (!resolution.found || path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return info.lastModified();
}

FolderListing::FolderListing(const QString& folderPathText) {
    Resolution resolution;
    m_resolved = resolve(folderPathText, platform::Kind::Folder, &resolution);
#ifdef Q_OS_WIN
    m_path = QDir::toNativeSeparators(folderPathText);
#else
    m_path = m_resolved.isEmpty() ? folderPathText : QFileInfo(m_resolved).absoluteFilePath();
#endif
    if (resolution.found && !m_resolved.isEmpty() &&
        (resolution.kindKnown ? resolution.folder : QFileInfo(m_resolved).isDir()))
        list();
}

void FolderListing::list() {
    m_exists = true;
    QDirIterator it(m_resolved, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        m_entries.append({it.fileName(), info.isFile(), info.isDir()});
    }
}

bool FolderListing::asksTheFileSystem(const QString& name) const {
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return true;
#else
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
           name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
#endif
}

QString FolderListing::joined(const QString& name) const {
    if (m_path.isEmpty() || endsWithSeparator(m_path))
        return m_path + name;
    return m_path + QDir::separator() + name;
}

const FolderListing::Entry* FolderListing::match(const QString& name, Kind kind) const {
    QList<const Entry*> matches;
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            return &entry;
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            matches.append(&entry);
    }
    // In the order a sorted listing gives them, as the lookup of a path text takes them.
    std::sort(matches.begin(), matches.end(),
              [](const Entry* a, const Entry* b) { return a->name < b->name; });
    for (const Entry* entry : std::as_const(matches)) {
        if (kind == Kind::Any || (kind == Kind::File ? entry->file : entry->folder))
            return entry;
    }
    return matches.isEmpty() ? nullptr : matches.first();
}

QString FolderListing::find(const QString& name, Kind kind) const {
    if (asksTheFileSystem(name)) {
        const QString path = joined(name);
        if (kind == Kind::File ? !fileExists(path) : kind == Kind::Folder && !folderExists(path))
            return {};
        return nativePath(path);
    }
    const Entry* entry = m_exists ? match(name, kind) : nullptr;
    if (kind != Kind::Any && !(entry && (kind == Kind::File ? entry->file : entry->folder)))
        return {};
    return joined(entry ? entry->name : name);
}

QString FolderListing::entry(const QString& name) const {
    return find(name, Kind::Any);
}

QString FolderListing::file(const QString& name) const {
    return find(name, Kind::File);
}

QString FolderListing::folder(const QString& name) const {
    return find(name, Kind::Folder);
}

QString FolderListing::listedName(const QString& name) const {
    if (asksTheFileSystem(name)) {
        const QString listed = nativePathAsListed(joined(name));
        return listed.mid(qMax(listed.lastIndexOf(QLatin1Char('/')), listed.lastIndexOf(QLatin1Char('\\'))) +
                          1);
    }
    const Entry* entry = m_exists ? match(name, Kind::Any) : nullptr;
    return entry ? entry->name : name;
}

FolderListing FolderListing::listing(const QString& name) const {
    if (!m_exists || asksTheFileSystem(name))
        return FolderListing(joined(name));
    const Entry* entry = match(name, Kind::Folder);
    FolderListing folder;
    const QString& listed = entry ? entry->name : name;
    folder.m_path = joined(listed);
    folder.m_resolved = m_resolved.endsWith(QLatin1Char('/')) ? m_resolved : m_resolved + QLatin1Char('/');
    folder.m_resolved += listed;
    if (entry && entry->folder)
        folder.list();
    return folder;
}

QStringList FolderListing::fileNames() const {
    QStringList names;
    for (const Entry& entry : m_entries) {
        if (entry.file)
            names.append(entry.name);
    }
    return names;
}

} // namespace platform
