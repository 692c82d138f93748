#include "platform/GameFolderLock.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace platform {

namespace {

// The length of one try in lock(), and so about the longest time between two calls of keepWaiting.
constexpr int PollMs = 100;

// What one attempt at the lock's file found.
enum class Outcome {
    Taken,      // the lock is ours
    Held,       // another process holds it
    Link,       // a link lies where the file should be
    NotAFile,   // a folder, a FIFO or a device lies there
    Unopenable, // the file may not be opened
    NotMade,    // there is no file and none could be made
    Failed,     // the system refused for another reason
};

struct Attempt {
    Outcome outcome = Outcome::Failed;
    qintptr handle = -1;
    std::optional<uint> ownerId; // of what lies there; none where the system keeps none
    QString cause;               // the system's words, for Unopenable, NotMade and Failed
    bool ours = false;           // Taken, and the file is the user's own
};

QString canonicalFolder(const QString& gameFolderText) {
    const QString resolved = resolvePath(gameFolderText);
    const QFileInfo info(resolved.isEmpty() ? gameFolderText : resolved);
    // Empty for a folder that does not exist; the cleaned absolute path then stands in, so that
    // such a folder still has a name to hash.
    const QString canonical = info.canonicalFilePath();
    return QDir::toNativeSeparators(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                                        : canonical);
}

// The game's System folder as its folder lists it, else the game folder, through any links to the
// folder itself as messages name it; empty when the text names nothing.
QString lockFolder(const QString& gameFolderText) {
    const QString game = resolvePath(gameFolderText);
    if (game.isEmpty())
        return {};
    const QFileInfo system(resolvePath(game + QStringLiteral("/System")));
    const QFileInfo folder = system.isDir() ? system : QFileInfo(game);
    const QString canonical = folder.canonicalFilePath();
    return canonical.isEmpty() ? folder.absoluteFilePath() : canonical;
}

#ifdef Q_OS_WIN
// The file is opened as it is (a reparse point itself, never its target) and never truncated;
// the lock goes with the handle, and the empty file stays for the next compile.
Attempt attemptLock(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    const auto name = reinterpret_cast<LPCWSTR>(native.utf16());
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD openError = GetLastError();
    if (file == INVALID_HANDLE_VALUE && openError == ERROR_ACCESS_DENIED)
        file = CreateFileW(name, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    Attempt attempt;
    if (file == INVALID_HANDLE_VALUE) {
        attempt.cause = qt_error_string(int(openError));
        return attempt;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        attempt.outcome = Outcome::Link;
        return attempt;
    }
    OVERLAPPED whole = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD lockError = GetLastError();
        CloseHandle(file);
        attempt.outcome = lockError == ERROR_LOCK_VIOLATION ? Outcome::Held : Outcome::Failed;
        attempt.cause = qt_error_string(int(lockError));
        return attempt;
    }
    attempt.outcome = Outcome::Taken;
    attempt.handle = reinterpret_cast<qintptr>(file);
    return attempt;
}

void releaseLock(qintptr handle, const QString&, bool) {
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}
#else
// Tries again this often when the file is removed or replaced between opening and locking it.
constexpr int Tries = 8;
// Never through a link, never blocking on a FIFO, never inherited by the compiler.
constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

QString userName(uid_t uid) {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : size_t(16384));
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(uid);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file as it is, for writing where the user may, else for reading, which flock takes as well.
int openExisting(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | OpenFlags);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS && errno != EISDIR))
        return fd;
    return ::open(path.constData(), O_RDONLY | OpenFlags);
}

// A new file, readable by everyone whatever the umask, so that every user of the folder can lock it.
int createFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, 0666);
    struct stat made;
    if (fd >= 0 && ::fstat(fd, &made) == 0 && (made.st_mode & 0444) != 0444)
        ::fchmod(fd, (made.st_mode & 07777) | 0444);
    return fd;
}

// What lies at the path that could not be opened (errno openError).
Attempt obstacle(const QByteArray& path, int openError) {
    Attempt attempt;
    attempt.cause = qt_error_string(openError);
    struct stat there;
    if (::lstat(path.constData(), &there) != 0)
        return attempt;
    attempt.ownerId = there.st_uid;
    if (S_ISLNK(there.st_mode))
        attempt.outcome = Outcome::Link;
    else if (!S_ISREG(there.st_mode))
        attempt.outcome = Outcome::NotAFile;
    else if (openError == EACCES || openError == EPERM)
        attempt.outcome = Outcome::Unopenable;
    return attempt;
}

// Locks the open file; Taken only while the path still names it, so that removing it is safe.
Attempt lockOpened(int fd, const QByteArray& path, bool& retry) {
    Attempt attempt;
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        attempt.cause = qt_error_string(errno);
        return attempt;
    }
    attempt.ownerId = opened.st_uid;
    if (!S_ISREG(opened.st_mode)) {
        attempt.outcome = Outcome::NotAFile;
        return attempt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        attempt.outcome = errno == EWOULDBLOCK ? Outcome::Held : Outcome::Failed;
        attempt.cause = qt_error_string(errno);
        return attempt;
    }
    struct stat named;
    if (::fstat(fd, &opened) != 0 || opened.st_nlink == 0 || ::lstat(path.constData(), &named) != 0 ||
        !sameFile(opened, named)) {
        // The holder before removed it on its way out, or the file was replaced.
        retry = true;
        attempt.outcome = Outcome::Held;
        return attempt;
    }
    attempt.outcome = Outcome::Taken;
    attempt.handle = fd;
    attempt.ours = opened.st_uid == geteuid();
    return attempt;
}

Attempt attemptLock(const QString& pathText) {
    const QByteArray path = QFile::encodeName(pathText);
    Attempt attempt;
    for (int i = 0; i < Tries; ++i) {
        int fd = openExisting(path);
        if (fd < 0 && errno == ENOENT) {
            // Made only where nothing lies: an existing file is opened above, never created over.
            fd = createFile(path);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                attempt = Attempt{};
                attempt.outcome = Outcome::NotMade;
                attempt.cause = qt_error_string(errno);
                return attempt;
            }
        }
        if (fd < 0)
            return obstacle(path, errno);
        bool retry = false;
        attempt = lockOpened(fd, path, retry);
        if (attempt.outcome != Outcome::Taken)
            ::close(fd);
        if (!retry)
            return attempt;
    }
    return attempt;
}

void releaseLock(qintptr handle, const QString& pathText, bool remove) {
    const int fd = int(handle);
    const QByteArray path = QFile::encodeName(pathText);
    struct stat held;
    struct stat named;
    // Removed while still held, and only while the path names the held file.
    if (remove && ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(path.constData());
    ::close(fd);
}
#endif

// The system's words as the end of a sentence: Windows' carry their full stop already.
QString sentenceEnd(const QString& cause) {
    return cause.endsWith(QLatin1Char('.')) ? cause : cause + QLatin1Char('.');
}

QString ownerName(uint ownerId) {
#ifdef Q_OS_WIN
    Q_UNUSED(ownerId);
    return {};
#else
    return userName(ownerId);
#endif
}

QString madeBy(const QString& owner) {
    return owner.isEmpty() ? QString() : QStringLiteral(", made by ") + owner + QLatin1Char(',');
}

// What holds the lock, for the message of a compile that waits or stops.
QString holderOf(const Attempt& attempt, const QString& file) {
    // Looked up only for the message: a user database may be far away
    const QString owner = attempt.ownerId ? ownerName(*attempt.ownerId) : QString();
    switch (attempt.outcome) {
    case Outcome::Held:
        return file + madeBy(owner) + QStringLiteral(" is held by another compile");
    case Outcome::Link:
        return file + QStringLiteral(" is a link") +
               (owner.isEmpty() ? QString() : QStringLiteral(" laid by ") + owner) +
               QStringLiteral(", not a lock");
    case Outcome::NotAFile:
        return file + madeBy(owner) + QStringLiteral(" is not a regular file");
    case Outcome::Unopenable:
        return file + madeBy(owner) + QStringLiteral(" may not be opened: ") + attempt.cause;
    case Outcome::Taken:
    case Outcome::NotMade:
    case Outcome::Failed:
        break;
    }
    return {};
}

} // namespace

GameFolderLock::GameFolderLock(const QString& gameFolderText)
    : m_gameFolder(canonicalFolder(gameFolderText)) {
    const QString folder = lockFolder(gameFolderText);
    if (!folder.isEmpty())
        m_path = QDir::toNativeSeparators(folder + QStringLiteral("/brevlon.lock"));
}

GameFolderLock::~GameFolderLock() {
    unlock();
}

bool GameFolderLock::attempt() {
    m_error.clear();
    m_holder.clear();
    if (isLocked())
        return true;
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("No lock can be made for %1: the folder does not exist.").arg(m_gameFolder);
        return false;
    }
    const Attempt attempt = attemptLock(QDir::fromNativeSeparators(m_path));
    switch (attempt.outcome) {
    case Outcome::Taken:
        m_handle = attempt.handle;
        m_removeOnUnlock = attempt.ours;
        return true;
    case Outcome::NotMade:
        m_error = QStringLiteral("The lock %1 could not be made: %2").arg(m_path, sentenceEnd(attempt.cause));
        return false;
    case Outcome::Failed:
        m_error =
            QStringLiteral("The lock %1 could not be taken: %2").arg(m_path, sentenceEnd(attempt.cause));
        return false;
    case Outcome::Held:
    case Outcome::Link:
    case Outcome::NotAFile:
    case Outcome::Unopenable:
        break;
    }
    m_holder = holderOf(attempt, m_path);
    return false;
}

bool GameFolderLock::tryLock() {
    return attempt();
}

bool GameFolderLock::lock(const std::function<void()>& onWaiting, const std::function<bool()>& keepWaiting) {
    if (attempt())
        return true;
    if (!m_error.isEmpty())
        return false;
    if (onWaiting)
        onWaiting();
    for (;;) {
        if (keepWaiting && !keepWaiting())
            return false;
        QThread::msleep(PollMs);
        if (attempt())
            return true;
        if (!m_error.isEmpty())
            return false;
    }
}

void GameFolderLock::unlock() {
    if (!isLocked())
        return;
    releaseLock(m_handle, QDir::fromNativeSeparators(m_path), m_removeOnUnlock);
    m_handle = NoHandle;
    m_removeOnUnlock = false;
}

} // namespace platform
