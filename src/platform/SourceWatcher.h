#pragma once

#include "platform/SourceTree.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QFileSystemWatcher;

namespace platform {

// Watches packages' sources: every file and folder under the given folders, also those made after
// the start, and files that an editor replaces through a new file and a rename. Says changed()
// once the sources have been quiet for a while after a change that a compile could see; files
// that isIgnoredSourceName() leaves out (swap files, backups, version control) do not count.
class SourceWatcher : public QObject {
    Q_OBJECT

public:
    explicit SourceWatcher(QObject* parent = nullptr, int quietMilliseconds = 300);

    // Watches these folders (path texts) and what lies under them, in place of any before.
    void watch(const QStringList& folderTexts);

signals:
    void changed();

private:
    void settle();
    QList<SourceEntry> listing() const;
    void rewatch(const QList<SourceEntry>& entries);

    QFileSystemWatcher* m_watcher;
    QTimer m_quiet;
    QStringList m_roots;
    QList<SourceEntry> m_last;
};

} // namespace platform
