#include "platform/SourceLink.h"

#include "platform/FileSystem.h"
#include "platform/MadeLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <cstddef>
#include <cstring>
#include <vector>
#include <windows.h>
#include <winioctl.h>
#endif

namespace platform {

namespace {

// An absolute path in "/" form, "." and ".." taken out.
QString absoluteClean(const QString& resolved) {
    // Links are not resolved here, so the folder keeps the name the user gave it. Cleaning also
    // drops a trailing "/", without which fileName() would come back empty.
    return QDir::cleanPath(QFileInfo(resolved).absoluteFilePath());
}

// Whether path is under folder or is folder itself; the rest (from its separator on) in rest.
bool underFolder(const QString& path, const QString& folder, QString* rest) {
    // The empty check matters because every string starts with an empty one, so an unset folder
    // would match any path.
    if (folder.isEmpty() || !path.startsWith(folder, Qt::CaseInsensitive))
        return false;
    const QString after = path.mid(folder.size());
    // The match has to end at a separator: "/game/MyPkg2/A.uc" starts with "/game/MyPkg", but the
    // rest "2/A.uc" shows it is another folder.
    if (!after.isEmpty() && !after.startsWith(QLatin1Char('/')))
        return false;
    *rest = after;
    return true;
}

#ifdef Q_OS_WIN
// The pointer leads into the string's own buffer, so it is valid only while that string lives; a
// temporary lasts until the end of the full expression.
LPCWSTR wide(const QString& path) {
    return reinterpret_cast<LPCWSTR>(path.utf16());
}

// Has to be called before any other system call that could overwrite the thread's last error.
QString lastErrorText() {
    return qt_error_string(int(GetLastError()));
}

// A junction or a symbolic link; other reparse points (cloud files, dedup) are real folders.
bool isLinkEntry(const QString& path) {
    WIN32_FIND_DATAW data;
    // The find data describes the entry itself, not what it leads to, and dwReserved0 holds the
    // reparse tag when the reparse attribute is set.
    const HANDLE found = FindFirstFileW(wide(QDir::toNativeSeparators(path)), &data);
    if (found == INVALID_HANDLE_VALUE)
        return false;
    FindClose(found);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || data.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
}

bool removeLinkEntry(const QString& path, QString* error) {
    const QString native = QDir::toNativeSeparators(path);
    const DWORD attributes = GetFileAttributesW(wide(native));
    // A directory link has to go through RemoveDirectoryW, which takes away the entry and leaves
    // the target's contents. INVALID_FILE_ATTRIBUTES has all bits set, so it is ruled out before
    // the directory bit is tested.
    const bool removed = (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                             ? RemoveDirectoryW(wide(native))
                             : DeleteFileW(wide(native));
    if (!removed)
        *error = lastErrorText();
    return removed;
}

// REPARSE_DATA_BUFFER's mount point form, which the SDK declares only in a driver header.
struct MountPointReparseBuffer {
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    WCHAR PathBuffer[1];
};

// A junction is an empty directory with a reparse record attached, so the directory is made first
// and taken away again if attaching fails.
bool makeJunction(const QString& link, const QString& target, QString* error) {
    const QString print = QDir::toNativeSeparators(target);
    const QString substitute = QStringLiteral("\\??\\") + print;
    // Both names lie one after the other, each with a terminating NUL. For "C:\src\MyPkg" (12
    // characters) the substitute has 16, giving (16 + 1 + 12 + 1) * 2 = 60 bytes.
    const size_t pathBytes = size_t(substitute.size() + 1 + print.size() + 1) * sizeof(WCHAR);
    // The zero fill supplies both terminators, the Reserved field and the substitute name's offset
    // of 0, none of which is set below.
    std::vector<char> buffer(offsetof(MountPointReparseBuffer, PathBuffer) + pathBytes, 0);
    auto* data = reinterpret_cast<MountPointReparseBuffer*>(buffer.data());
    data->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    // Counts what follows the 8-byte header: in the example the buffer has 16 + 60 = 76 bytes, so
    // 68. Lengths leave out the NUL (32 and 24 bytes), while the print name's offset steps over it
    // (34).
    data->ReparseDataLength = WORD(buffer.size() - offsetof(MountPointReparseBuffer, SubstituteNameOffset));
    data->SubstituteNameLength = WORD(substitute.size() * sizeof(WCHAR));
    data->PrintNameOffset = WORD((substitute.size() + 1) * sizeof(WCHAR));
    data->PrintNameLength = WORD(print.size() * sizeof(WCHAR));
    std::memcpy(data->PathBuffer, substitute.utf16(), size_t(substitute.size()) * sizeof(WCHAR));
    std::memcpy(data->PathBuffer + substitute.size() + 1, print.utf16(),
                size_t(print.size()) * sizeof(WCHAR));

    const QString native = QDir::toNativeSeparators(link);
    if (!CreateDirectoryW(wide(native), nullptr)) {
        *error = lastErrorText();
        return false;
    }
    // Backup semantics are needed to open a directory at all.
    const HANDLE handle = CreateFileW(wide(native), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    const bool made = handle != INVALID_HANDLE_VALUE &&
                      DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()),
                                      nullptr, 0, &returned, nullptr);
    // The error text is taken before CloseHandle and RemoveDirectoryW can change it; the handle is
    // closed before the removal, since it was opened without sharing.
    if (!made)
        *error = lastErrorText();
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!made)
        RemoveDirectoryW(wide(native));
    return made;
}

// Catches both spellings of a network folder: "\\server\share" by its start, a mapped drive by
// asking for the type of its root.
bool isNetworkFolder(const QString& target) {
    const QString native = QDir::toNativeSeparators(target);
    if (native.startsWith(QLatin1String("\\\\")))
        return true;
    const QString root = native.left(3); // "Z:\"
    return GetDriveTypeW(wide(root)) == DRIVE_REMOTE;
}

bool makeLink(const QString& link, const QString& target, QString* error) {
    if (!isNetworkFolder(target))
        return makeJunction(link, target, error);
    // Allowed without special rights where the system is in developer mode.
    constexpr DWORD unprivileged = 0x2;
    if (CreateSymbolicLinkW(wide(QDir::toNativeSeparators(link)), wide(QDir::toNativeSeparators(target)),
                            SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged))
        return true;
    *error = lastErrorText();
    return false;
}

bool isOurLink(const QString& link, const LinkedFolder& folder) {
    if (!isLinkEntry(link))
        return false;
    // Comes back empty when the target no longer exists.
    const QString leadsTo = QFileInfo(link).canonicalFilePath();
    // A source folder deleted meanwhile leaves a link that leads nowhere: still ours to remove.
    return leadsTo.isEmpty()
               ? !QFileInfo::exists(folder.source)
               : QDir::toNativeSeparators(leadsTo).compare(folder.canonicalSource, Qt::CaseInsensitive) == 0;
}
#else
bool isLinkEntry(const QString& path) {
    return QFileInfo(path).isSymLink();
}

bool removeLinkEntry(const QString& path, QString* error) {
    QFile link(path);
    if (link.remove())
        return true;
    *error = link.errorString();
    return false;
}

bool makeLink(const QString& link, const QString& target, QString* error) {
    // QFile::link() is called on the target and takes the new link's name as its argument.
    QFile source(target);
    if (source.link(link))
        return true;
    *error = source.errorString();
    return false;
}

bool isOurLink(const QString& link, const LinkedFolder& folder) {
    const QFileInfo info(link);
    // Compares the target stored in the link without resolving it further, so a link whose source
    // folder was deleted is still recognised.
    return info.isSymLink() && QDir::cleanPath(info.symLinkTarget()) == folder.source;
}
#endif

bool samePath(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

bool entryExists(const QString& path) {
    // exists() follows links and says false for one that leads nowhere, hence the separate link
    // test.
    return isLinkEntry(path) || QFileInfo::exists(path);
}

// Removes a link that Brevlon made and that is still as it was made; the record goes with it, or
// alone when the link is gone or was replaced. False, with why, when the link could not be removed.
bool removeMadeLink(const LinkedFolder& made, QString* why) {
    const QString link = QDir::fromNativeSeparators(made.link);
    if (isOurLink(link, made) && !removeLinkEntry(link, why))
        return false;
    forgetMadeLink(made.link);
    return true;
}

// Whether the entry leads to the folder: a link of the user's that may stand for it.
bool leadsTo(const QString& entry, const QString& canonicalFolder) {
    const QString leadsTo = QFileInfo(entry).canonicalFilePath();
    return !leadsTo.isEmpty() && samePath(QDir::toNativeSeparators(leadsTo), canonicalFolder);
}

} // namespace

bool isPackageFolder(const QString& folderText) {
    const QString folder = resolvePath(folderText);
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           folderExists(absoluteClean(folder) + QStringLiteral("/Classes"));
}

QString folderName(const QString& folderText) {
    const QString folder = resolvePath(folderText);
    return folder.isEmpty() ? QString() : QFileInfo(absoluteClean(folder)).fileName();
}

QString throughLinkedFolders(const QString& nativeFile, const QList<LinkedFolder>& folders) {
    const QString file = QDir::fromNativeSeparators(nativeFile);
    for (const LinkedFolder& folder : folders) {
        // The first match wins. With link /game/MyPkg and source /home/me/src/MyPkg,
        // /game/MyPkg/Classes/A.uc leaves the rest "/Classes/A.uc", which is put behind the
        // source.
        for (const QString& through : {folder.link, folder.canonicalSource}) {
            QString rest;
            if (underFolder(file, QDir::fromNativeSeparators(through), &rest))
                return nativePath(QDir::fromNativeSeparators(folder.source) + rest);
        }
    }
    return nativeFile;
}

SourceLink::~SourceLink() {
    remove();
}

SourceLink::Outcome SourceLink::make(const QString& gameFolderText, const QString& sourceFolderText,
                                     QString* error) {
    if (!remove(error))
        return Outcome::Failed;
    m_folder = {};
    const QString sourceResolved = resolvePath(sourceFolderText);
    if (sourceResolved.isEmpty() || !QFileInfo(sourceResolved).isDir()) {
        *error = QStringLiteral("Unable to find directory: %1").arg(nativePath(sourceFolderText));
        return Outcome::Failed;
    }
    const QString gameResolved = resolvePath(gameFolderText);
    if (gameResolved.isEmpty() || !QFileInfo(gameResolved).isDir()) {
        *error = QStringLiteral("Unable to find directory: %1").arg(nativePath(gameFolderText));
        return Outcome::Failed;
    }
    const QString source = absoluteClean(sourceResolved);
    const QString name = QFileInfo(source).fileName();
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    // The entry of that name in any letter case, as the compiler under Wine would find it.
    const QString link = absoluteClean(resolvePath(absoluteClean(gameResolved) + QLatin1Char('/') + name));
    const QString nativeLink = QDir::toNativeSeparators(link);
    const QString nativeSource = QDir::toNativeSeparators(source);
    if (name.isEmpty()) {
        *error = QStringLiteral("%1 names no package folder").arg(nativeSource);
        return Outcome::Failed;
    }
    const QString nativeCanonical = QDir::toNativeSeparators(canonicalSource);
    if (samePath(link, source)) {
        // The game's own package folder, or a link there that leads to the sources: kept as it is.
        m_folder = {nativeLink, nativeCanonical, nativeCanonical};
        return Outcome::SameFolder;
    }
    const LinkedFolder folder{nativeLink, nativeSource, nativeCanonical};

    // A link that an earlier run made and could not remove (Brevlon ended by force) is taken over.
    if (const std::optional<LinkedFolder> made = madeLink(nativeLink)) {
        QString why;
        if (!removeMadeLink(*made, &why)) {
            *error = QStringLiteral("Unable to remove the old link %1: %2").arg(nativeLink, why);
            return Outcome::Failed;
        }
    }
    if (entryExists(link)) {
        // The user's own: used as it is when it leads to the sources, and never removed.
        if (QFileInfo(link).isDir() && leadsTo(link, nativeCanonical)) {
            m_folder = folder;
            return Outcome::SameFolder;
        }
        *error = QStringLiteral("%1 exists and is not %2: move it away or compile there")
                     .arg(nativeLink, nativeSource);
        return Outcome::Refused;
    }
    // Recorded first: a crash between the two leaves a record, never a link nobody knows of.
    if (!recordMadeLink(folder, error))
        return Outcome::Failed;
    QString why;
    if (!makeLink(link, source, &why)) {
        forgetMadeLink(nativeLink);
        *error = QStringLiteral("Unable to link %1 to %2: %3").arg(nativeLink, nativeSource, why);
        return Outcome::Failed;
    }
    m_folder = folder;
    m_folder.made = true;
    m_linked = true;
    return Outcome::Linked;
}

bool SourceLink::remove(QString* error) {
    if (!m_linked)
        return true;
    QString why;
    if (!removeMadeLink(m_folder, &why)) {
        if (error)
            *error = QStringLiteral("Unable to remove the link %1: %2").arg(m_folder.link, why);
        return false;
    }
    m_linked = false;
    return true;
}

void removeLeftoverLinks(const QString& gameFolderText) {
    const QString game = resolvePath(gameFolderText);
    if (game.isEmpty() || !QFileInfo(game).isDir())
        return;
    for (const LinkedFolder& made : madeLinksIn(QDir::toNativeSeparators(absoluteClean(game)))) {
        QString why;
        removeMadeLink(made, &why);
    }
}

} // namespace platform
