#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLockFile;

namespace platform {

// One compile at a time in a game folder: a lock file in the user's own runtime folder, named after
// the game folder's canonical path, so that every spelling of the folder takes the same lock and
// no other user can lay one. A lock left by a process that died is taken over; a long compile's
// lock never goes stale by age.
class GameFolderLock {
public:
    // gameFolderText: the directory as typed; lockFolder: where the locks lie (tests give their own).
    explicit GameFolderLock(const QString& gameFolderText, const QString& lockFolder = defaultLockFolder());
    ~GameFolderLock();
    GameFolderLock(const GameFolderLock&) = delete;
    GameFolderLock& operator=(const GameFolderLock&) = delete;

    // Takes the lock at once; false when another process holds it, or on an error (error() says).
    bool tryLock();
    // Takes the lock, waiting while another process holds it: onWaiting is called once, when the
    // wait begins, and keepWaiting about ten times a second; false when keepWaiting ends the wait
    // or on an error.
    bool lock(const std::function<void()>& onWaiting, const std::function<bool()>& keepWaiting = {});
    void unlock();
    bool isLocked() const;

    // Why the lock could not be taken for another reason than another compile; empty otherwise.
    QString error() const { return m_error; }
    // The game folder as messages name it.
    QString gameFolder() const { return m_gameFolder; }
    QString lockFilePath() const { return m_path; }

    // The user's runtime folder's "brevlon-locks", else the cache folder's "brevlon/locks" (on
    // Windows, in the temporary folder).
    static QString defaultLockFolder();

private:
    bool attempt(int timeoutMs);

    QString m_gameFolder;
    QString m_folder;
    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_file;
};

} // namespace platform
