#include "platform/SourceWatcher.h"

#include "platform/FileSystem.h"

#include <QFileSystemWatcher>
#include <algorithm>

namespace platform {

namespace {

// What a compile could see of the entries: folders by their presence only, since swap files and
// backups made inside them change their times too.
QList<SourceEntry> visible(QList<SourceEntry> entries) {
    for (SourceEntry& entry : entries) {
        if (entry.folder)
            entry.modified = 0;
    }
    std::sort(entries.begin(), entries.end(),
              [](const SourceEntry& a, const SourceEntry& b) { return a.path < b.path; });
    return entries;
}

} // namespace

SourceWatcher::SourceWatcher(QObject* parent, int quietMilliseconds)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMilliseconds);
    // Every notice starts the quiet time again
    connect(m_watcher, &QFileSystemWatcher::fileChanged, &m_quiet, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, &m_quiet, qOverload<>(&QTimer::start));
    connect(&m_quiet, &QTimer::timeout, this, &SourceWatcher::settle);
}

void SourceWatcher::watch(const QStringList& folderTexts) {
    m_roots.clear();
    for (const QString& text : folderTexts)
        m_roots.append(nativePath(text));
    rewatch(listing());
    m_last = visible(listing());
}

void SourceWatcher::settle() {
    // Watched anew, since a file replaced by a rename is a new file under the old name; listed
    // again afterwards, so a change made meanwhile is in the listing or seen by the new watches.
    rewatch(listing());
    QList<SourceEntry> now = visible(listing());
    if (now == m_last)
        return;
    m_last = std::move(now);
    emit changed();
}

QList<SourceEntry> SourceWatcher::listing() const {
    QList<SourceEntry> entries;
    for (const QString& root : m_roots) {
        if (folderExists(root))
            entries.append({root, true, 0, 0});
        entries.append(sourceEntries(root));
    }
    return entries;
}

void SourceWatcher::rewatch(const QList<SourceEntry>& entries) {
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    QStringList paths;
    paths.reserve(entries.size());
    for (const SourceEntry& entry : entries)
        paths.append(entry.path);
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}

} // namespace platform
