#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace platform {

// The system's notices of change in folders: on Linux inotify, a watch a folder that tells of the
// entries directly in it; on Windows ReadDirectoryChangesW, where one watch may cover a whole tree.
class FolderNotices : public QObject {
    Q_OBJECT

public:
    // What a watch covers: the folder's own entries, or everything under it (where treesAtOnce).
    enum class Reach { Entries, Tree };
    enum class Outcome { Watched, LimitReached, Failed };

    // Whether one watch covers a tree; elsewhere each folder takes a watch of its own.
    static bool treesAtOnce();
    // The system's setting that limits the watches, and the command that raises it; empty where
    // there is none.
    static QString limitSetting();
    static QString raiseLimitCommand();

    // At most mostWatches folders are watched (a limit below the system's, for the tests); -1: as
    // many as the system allows.
    explicit FolderNotices(qsizetype mostWatches = -1, QObject* parent = nullptr);
    ~FolderNotices() override;

    // The folder is a native, real path; watching it again changes nothing.
    Outcome watch(const QString& folder, Reach reach);
    void unwatch(const QString& folder);

signals:
    // The entry at the native path was made, written, removed or renamed.
    void entryChanged(const QString& path);
    // Anything under the folder may have changed: its notices were lost, or the folder itself was
    // removed or renamed, and its watch with it.
    void treeChanged(const QString& folder);
    // Notices were lost for every folder.
    void allChanged();

private:
    struct Watches;
    std::unique_ptr<Watches> m_watches;
};

} // namespace platform
