#pragma once

#include "platform/SourceTree.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace platform {

class FolderNotices;

// Watches packages' sources: every file and folder under the given folders, also those made after
// the start, and files that an editor replaces through a new file and a rename. Says changed()
// once the sources have been quiet for a while after a change that a compile could see; files
// that isIgnoredSourceName() leaves out (swap files, backups, version control) do not count, nor
// what the compiler writes into a package's Inc folder while it runs (the C++ headers of native
// classes). It watches folders, not files, and reads again only what the system says changed; a
// sources folder removed is watched again once it is made again. Folders beyond the system's limit
// on watches are read every few seconds instead.
class SourceWatcher : public QObject {
    Q_OBJECT

public:
    // mostFolderWatches stands in for the system's limit on watches (for the tests); -1: the
    // system's own.
    explicit SourceWatcher(QObject* parent = nullptr, int quietMilliseconds = 300,
                           qsizetype mostFolderWatches = -1);
    ~SourceWatcher() override;

    // Watches these folders (path texts) and what lies under them, in place of any before.
    void watch(const QStringList& folderTexts);

    // A compile began or ended.
    void runStarted();
    void runEnded();

signals:
    void changed();
    // Some folders could not be watched, the system's limit on watches reached: said once, with
    // the command that raises the limit (empty where there is none).
    void watchLimitReached(const QString& explanation, const QString& command);

private:
    struct Run {
        qint64 start = 0;
        qint64 end = -1; // still running
    };

    void noteEntry(const QString& path);
    void noteTree(const QString& folder);
    void noteAll();
    void settle();
    void poll();

    bool findRoots();
    bool relist(const QString& path);
    void listTree(const QString& folder, QList<SourceEntry>* entries);
    bool restat(const QString& path);
    bool update(const QString& path, const std::optional<SourceEntry>& now);
    bool store(const SourceEntry& entry);
    void forget(const QString& path);
    void forgetOne(const QString& path);
    bool rereadFolder(const QString& folder);
    void watchFolder(const QString& folder);
    void sayLimitOnce();

    QString rootOf(const QString& path) const;
    bool belongs(const QString& path) const;
    bool isCompilerOutput(const SourceEntry& entry) const;
    QStringList pathsUnder(const QString& folder, bool directlyOnly) const;

    FolderNotices* m_notices = nullptr;
    qsizetype m_mostFolderWatches;
    QTimer m_quiet;
    QTimer m_poll;
    QStringList m_rootTexts;
    QStringList m_roots; // real, native
    // Every file and folder under the roots and the roots themselves, by path; folders by their
    // presence only, since swap files and backups made inside them change their times too.
    QMap<QString, SourceEntry> m_entries;
    QSet<QString> m_changedEntries;
    QSet<QString> m_changedTrees;
    bool m_polledChange = false;
    QSet<QString> m_anchors;   // the nearest folders above the roots, watched for their going and coming
    QSet<QString> m_unwatched; // folders beyond the limit, read on m_poll
    bool m_limitReached = false;
    bool m_limitSaid = false;
    QList<Run> m_runs; // the last few
};

} // namespace platform
