/*
 * Turns a game folder into the path of a lock file by hashing its canonical form, then takes and
 * releases that lock through one QLockFile. Both tryLock() and lock() go through attempt(), which
 * first makes the lock folder when it is not there. A false result with an empty m_error means
 * that the lock is held elsewhere, while a filled m_error means that waiting is no use; lock()
 * relies on this difference to decide whether to try again.
 */
#include "platform/GameFolderLock.h"

#include "platform/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

namespace {

// The length of one try in lock(), and so about the longest time between two calls of keepWaiting.
constexpr int PollMs = 100;

QString canonicalFolder(const QString& gameFolderText) {
    const QString resolved = resolvePath(gameFolderText);
    const QFileInfo info(resolved.isEmpty() ? gameFolderText : resolved);
    // Empty for a folder that does not exist; the cleaned absolute path then stands in, so that
    // such a folder still has a name to hash.
    const QString canonical = info.canonicalFilePath();
    return QDir::toNativeSeparators(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                                        : canonical);
}

} // namespace

QString GameFolderLock::defaultLockFolder() {
#ifdef Q_OS_WIN
    return QDir::tempPath() + QStringLiteral("/brevlon-locks");
#else
    // Qt makes sure that the runtime folder belongs to the user alone. Without one (a session
    // without a login manager, a cron job) the user's cache folder, also the user's own, takes its
    // place; Qt's stand-in for it would say so on standard error.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
               QStringLiteral("/brevlon-locks");
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/brevlon/locks");
#endif
}

GameFolderLock::GameFolderLock(const QString& gameFolderText, const QString& lockFolder)
    : m_gameFolder(canonicalFolder(gameFolderText)), m_folder(lockFolder) {
#ifdef Q_OS_WIN
    const QByteArray key = m_gameFolder.toLower().toUtf8(); // the file system ignores letter case
#else
    const QByteArray key = QFile::encodeName(m_gameFolder);
#endif
    // 32 hex digits are the first 128 bits of the hash: a file name of fixed length without
    // separators, however long the path is.
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    m_path = m_folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".lock");
    m_file = std::make_unique<QLockFile>(m_path);
    m_file->setStaleLockTime(0);
}

GameFolderLock::~GameFolderLock() = default;

bool GameFolderLock::attempt(int timeoutMs) {
    // An error left from an earlier try would make lock() give up although the lock is merely
    // held.
    m_error.clear();
    if (!QFileInfo(m_folder).isDir()) {
        if (!QDir().mkpath(m_folder) ||
            !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            m_error = QStringLiteral("The folder of the locks, %1, could not be made.")
                          .arg(QDir::toNativeSeparators(m_folder));
            return false;
        }
    }
    if (m_file->tryLock(timeoutMs))
        return true;
    switch (m_file->error()) {
    case QLockFile::LockFailedError:
        // The ordinary case of a lock held elsewhere: m_error stays empty, which keeps lock()
        // waiting.
        break;
    case QLockFile::PermissionError:
        m_error = QStringLiteral("The lock %1 may not be written.").arg(QDir::toNativeSeparators(m_path));
        break;
    default:
        m_error = QStringLiteral("The lock %1 could not be taken.").arg(QDir::toNativeSeparators(m_path));
        break;
    }
    return false;
}

bool GameFolderLock::tryLock() {
    return attempt(0);
}

bool GameFolderLock::lock(const std::function<void()>& onWaiting, const std::function<bool()>& keepWaiting) {
    // The first try does not wait, so onWaiting is not called when the lock is free.
    if (attempt(0))
        return true;
    if (!m_error.isEmpty())
        return false;
    if (onWaiting)
        onWaiting();
    for (;;) {
        // Asked before each timed try, so the wait can end before the first one; without the
        // function, only the lock or an error ends it.
        if (keepWaiting && !keepWaiting())
            return false;
        if (attempt(PollMs))
            return true;
        if (!m_error.isEmpty())
            return false;
    }
}

void GameFolderLock::unlock() {
    m_file->unlock();
}

bool GameFolderLock::isLocked() const {
    return m_file->isLocked();
}

} // namespace platform
