#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

// One compile at a time in a game folder, for every user of it: the operating system's lock on
// the file "brevlon.lock" in the game's System folder (the game folder itself when it has none).
// Every spelling of the folder, a bind mount included, reaches the same file, and a crash frees
// the lock with the process. The file is never followed through a link, never truncated, and
// removed again only by its owner; one that another user laid can at worst make a compile wait.
class GameFolderLock {
public:
    // gameFolderText: the directory as typed.
    explicit GameFolderLock(const QString& gameFolderText);
    ~GameFolderLock();
    GameFolderLock(const GameFolderLock&) = delete;
    GameFolderLock& operator=(const GameFolderLock&) = delete;

    // Takes the lock at once; false when something holds it (holder() says what), or on an error
    // (error() says).
    bool tryLock();
    // Takes the lock, waiting while something holds it: onWaiting is called once, when the wait
    // begins, and keepWaiting about ten times a second; false when keepWaiting ends the wait or on
    // an error.
    bool lock(const std::function<void()>& onWaiting, const std::function<bool()>& keepWaiting = {});
    void unlock();
    bool isLocked() const { return m_handle != NoHandle; }

    // Why the lock could not be taken for another reason than something holding it; empty otherwise.
    QString error() const { return m_error; }
    // What held the lock at the last attempt, naming the lock's file and its owner ("…/brevlon.lock,
    // made by alice, is held by another compile"); empty when nothing did.
    QString holder() const { return m_holder; }
    // The game folder as messages name it.
    QString gameFolder() const { return m_gameFolder; }
    // The lock's file, in native form; empty when the game folder names nothing.
    QString lockFilePath() const { return m_path; }

private:
    static constexpr qintptr NoHandle = -1;

    bool attempt();

    QString m_gameFolder;
    QString m_path;
    QString m_holder;
    QString m_error;
    qintptr m_handle = NoHandle; // a file descriptor, or a Windows HANDLE
    bool m_removeOnUnlock = false;
};

} // namespace platform
