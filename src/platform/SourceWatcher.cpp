#include "platform/SourceWatcher.h"

#include "platform/FileSystem.h"
#include "platform/FolderNotices.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <limits>
#include <utility>

namespace platform {

namespace {

// How often folders beyond the system's limit on watches are read.
constexpr int PollMilliseconds = 2000;
// Runs remembered: the notices of a run may arrive once the next one has begun.
constexpr qsizetype RememberedRuns = 4;
// How far a file's time may lie from the clock's (a coarse clock, times kept in 2 s steps).
constexpr qint64 ClockSlackMsecs = 2000;

QChar separator() {
    return QDir::separator();
}

QString below(const QString& folder) {
    return folder.endsWith(separator()) ? folder : folder + separator();
}

// The folder that holds the path; the path itself for the top of the file system.
QString parentOf(const QString& path) {
    qsizetype cut = path.lastIndexOf(separator());
    if (cut > 0 && cut == path.size() - 1)
        cut = path.lastIndexOf(separator(), cut - 1);
    if (cut < 0)
        return path.endsWith(separator()) ? path : QStringLiteral(".");
    QString parent = path.left(cut);
    if (parent.isEmpty() || parent.endsWith(QLatin1Char(':')))
        parent += separator();
    return parent;
}

// The path itself when it is a folder, else the nearest folder above it; empty when none is.
QString nearestFolder(const QString& path) {
    QString folder = path;
    while (!QFileInfo(folder).isDir()) {
        const QString up = parentOf(folder);
        if (up == folder)
            return {};
        folder = up;
    }
    return folder;
}

QString realRoot(const QString& folderText) {
    return QDir::toNativeSeparators(resolvePath(folderText));
}

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

SourceWatcher::SourceWatcher(QObject* parent, int quietMilliseconds, qsizetype mostFolderWatches)
    : QObject(parent), m_mostFolderWatches(mostFolderWatches) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &SourceWatcher::settle);
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &SourceWatcher::poll);
}

SourceWatcher::~SourceWatcher() = default;

void SourceWatcher::watch(const QStringList& folderTexts) {
    delete m_notices;
    m_notices = new FolderNotices(m_mostFolderWatches, this);
    connect(m_notices, &FolderNotices::entryChanged, this, &SourceWatcher::noteEntry);
    connect(m_notices, &FolderNotices::treeChanged, this, &SourceWatcher::noteTree);
    connect(m_notices, &FolderNotices::allChanged, this, &SourceWatcher::noteAll);
    m_quiet.stop();
    m_poll.stop();
    m_entries.clear();
    m_changedEntries.clear();
    m_changedTrees.clear();
    m_anchors.clear();
    m_unwatched.clear();
    m_rootTexts = folderTexts;
    m_roots.clear();
    for (const QString& text : folderTexts)
        m_roots.append(realRoot(text));
    for (const QString& root : std::as_const(m_roots))
        relist(root);
    findRoots();
    sayLimitOnce();
}

void SourceWatcher::runStarted() {
    m_runs.append({now(), -1});
    while (m_runs.size() > RememberedRuns)
        m_runs.removeFirst();
}

void SourceWatcher::runEnded() {
    if (!m_runs.isEmpty() && m_runs.last().end < 0)
        m_runs.last().end = now();
}

// Every notice starts the quiet time again.
void SourceWatcher::noteEntry(const QString& path) {
    m_changedEntries.insert(path);
    m_quiet.start();
}

void SourceWatcher::noteTree(const QString& folder) {
    m_changedTrees.insert(folder);
    m_quiet.start();
}

void SourceWatcher::noteAll() {
    for (const QString& root : std::as_const(m_roots))
        m_changedTrees.insert(root);
    m_quiet.start();
}

void SourceWatcher::settle() {
    bool seen = std::exchange(m_polledChange, false);
    const QSet<QString> trees = std::exchange(m_changedTrees, {});
    const QSet<QString> entries = std::exchange(m_changedEntries, {});
    for (const QString& tree : trees)
        seen = relist(tree) || seen;
    for (const QString& path : entries)
        seen = restat(path) || seen;
    // A notice of the folders above the roots may tell of a root's coming
    seen = findRoots() || seen;
    sayLimitOnce();
    if (seen)
        emit changed();
}

// Beyond the limit: each such folder watched when the system allows it again, and read as it is.
void SourceWatcher::poll() {
    const QSet<QString> folders = m_unwatched;
    for (const QString& folder : folders) {
        if (!m_entries.contains(folder)) {
            m_unwatched.remove(folder);
            continue;
        }
        watchFolder(folder);
        m_polledChange = rereadFolder(folder) || m_polledChange;
    }
    if (m_unwatched.isEmpty())
        m_poll.stop();
    if (m_polledChange)
        m_quiet.start();
}

// Each root is watched for through the nearest folder above it, which tells of its going where its
// own watch does not, and of its coming when it is missing (watched before the root is looked for
// again, so that a root made meanwhile is not missed); true when a root came or went.
bool SourceWatcher::findRoots() {
    bool seen = false;
    QSet<QString> anchors;
    QSet<QString> tried;
    for (qsizetype i = 0; i < m_roots.size(); ++i) {
        const QString root = realRoot(m_rootTexts.at(i));
        if (root != m_roots.at(i)) { // made again under another letter case
            seen = m_entries.contains(m_roots.at(i)) || seen;
            forget(m_roots.at(i));
            m_roots[i] = root;
        }
        if (root.isEmpty())
            continue;
        if (!m_entries.contains(root))
            seen = relist(root) || seen;
        QString anchor;
        for (;;) {
            const QString nearest = nearestFolder(parentOf(root));
            if (nearest.isEmpty() || nearest == anchor)
                break;
            anchor = nearest;
            tried.insert(anchor);
            m_notices->watch(anchor, FolderNotices::Reach::Entries);
            if (!m_entries.contains(root))
                seen = relist(root) || seen;
        }
        if (!anchor.isEmpty())
            anchors.insert(anchor);
    }
    for (const QString& folder : m_anchors + tried) {
        if (!anchors.contains(folder) && !m_entries.contains(folder))
            m_notices->unwatch(folder);
    }
    m_anchors = anchors;
    return seen;
}

// The file or folder at the path and everything under it listed again, each folder watched before
// it is listed so that nothing made meanwhile goes unseen; true when a compile could see a
// difference.
bool SourceWatcher::relist(const QString& path) {
    const QString root = rootOf(path);
    if (root.isEmpty())
        return false;
    QList<SourceEntry> found;
    if (const std::optional<SourceEntry> top = sourceEntry(path); top && (path == root || belongs(path))) {
        found.append(*top);
        if (top->folder && (path == root || !top->linked))
            listTree(path, &found);
    }
    QSet<QString> present;
    present.reserve(found.size());
    for (const SourceEntry& entry : std::as_const(found))
        present.insert(entry.path);
    bool seen = false;
    QStringList before = pathsUnder(path, false);
    if (m_entries.contains(path))
        before.append(path);
    for (const QString& old : std::as_const(before)) {
        if (!present.contains(old)) {
            forgetOne(old);
            seen = true;
        }
    }
    for (const SourceEntry& entry : std::as_const(found))
        seen = store(entry) || seen;
    return seen;
}

void SourceWatcher::listTree(const QString& folder, QList<SourceEntry>* entries) {
    watchFolder(folder);
    for (const SourceEntry& entry : folderEntries(folder)) {
        entries->append(entry);
        if (entry.folder && !entry.linked)
            listTree(entry.path, entries);
    }
}

// The entry at the path looked at again; when it lies in a folder not known (whose notice was lost
// where one watch covers a tree), the outermost such folder with all under it.
bool SourceWatcher::restat(const QString& path) {
    const QString root = rootOf(path);
    if (root.isEmpty())
        return false;
    QString entry = path;
    while (entry != root && !m_entries.contains(parentOf(entry)))
        entry = parentOf(entry);
    if (!belongs(entry))
        return false;
    return update(entry, sourceEntry(entry));
}

// The entry at the path is now as given (nothing: gone); a folder that came, went or became a file
// is listed again with what lies under it.
bool SourceWatcher::update(const QString& path, const std::optional<SourceEntry>& now) {
    const auto old = m_entries.constFind(path);
    const bool wasTree = old != m_entries.constEnd() && old->folder && !old->linked;
    const bool isTree = now && now->folder && !now->linked;
    if (wasTree && isTree)
        return false;
    if (wasTree || isTree)
        return relist(path);
    if (!now)
        return m_entries.remove(path) > 0;
    return store(*now);
}

// True when a compile could see the difference: the compiler's own output is none.
bool SourceWatcher::store(const SourceEntry& entry) {
    SourceEntry kept = entry;
    if (kept.folder)
        kept.modified = 0;
    const auto it = m_entries.constFind(entry.path);
    if (it != m_entries.constEnd() && *it == kept)
        return false;
    m_entries.insert(entry.path, kept);
    return !isCompilerOutput(entry);
}

void SourceWatcher::forget(const QString& path) {
    for (const QString& old : pathsUnder(path, false))
        forgetOne(old);
    forgetOne(path);
}

void SourceWatcher::forgetOne(const QString& path) {
    const auto it = m_entries.find(path);
    if (it == m_entries.end())
        return;
    if (it->folder) {
        m_notices->unwatch(path);
        m_unwatched.remove(path);
    }
    m_entries.erase(it);
}

// The entries directly in the folder, read as they are now; true when a compile could see a
// difference.
bool SourceWatcher::rereadFolder(const QString& folder) {
    bool seen = false;
    QSet<QString> listed;
    for (const SourceEntry& entry : folderEntries(folder)) {
        listed.insert(entry.path);
        seen = update(entry.path, entry) || seen;
    }
    for (const QString& path : pathsUnder(folder, true)) {
        if (!listed.contains(path))
            seen = update(path, std::nullopt) || seen;
    }
    return seen;
}

void SourceWatcher::watchFolder(const QString& folder) {
    // Where one watch covers a tree, the root's covers the folders under it, or else they are read
    if (FolderNotices::treesAtOnce() && !m_roots.contains(folder)) {
        if (m_unwatched.contains(rootOf(folder)))
            m_unwatched.insert(folder);
        else
            m_unwatched.remove(folder);
        return;
    }
    const auto reach =
        FolderNotices::treesAtOnce() ? FolderNotices::Reach::Tree : FolderNotices::Reach::Entries;
    switch (m_notices->watch(folder, reach)) {
    case FolderNotices::Outcome::Watched:
        m_unwatched.remove(folder);
        break;
    case FolderNotices::Outcome::LimitReached:
        m_unwatched.insert(folder);
        m_limitReached = true;
        if (!m_poll.isActive())
            m_poll.start();
        break;
    case FolderNotices::Outcome::Failed:
        break;
    }
}

void SourceWatcher::sayLimitOnce() {
    if (!m_limitReached || m_limitSaid)
        return;
    m_limitSaid = true;
    const QString setting = FolderNotices::limitSetting();
    const QString command = FolderNotices::raiseLimitCommand();
    QString text =
        QStringLiteral("the system's limit on watched folders%1 is reached: the folders beyond it are "
                       "read every %2 seconds instead")
            .arg(setting.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(setting))
            .arg(PollMilliseconds / 1000);
    text += command.isEmpty() ? QStringLiteral(".") : QStringLiteral("; this raises the limit:");
    emit watchLimitReached(text, command);
}

// The root that the path is or lies under (the innermost); empty when none.
QString SourceWatcher::rootOf(const QString& path) const {
    QString found;
    for (const QString& root : m_roots) {
        if (!root.isEmpty() && root.size() > found.size() && (path == root || path.startsWith(below(root))))
            found = root;
    }
    return found;
}

// Whether the path lies in a folder of the sources that is entered, under no ignored name.
bool SourceWatcher::belongs(const QString& path) const {
    const QString root = rootOf(path);
    if (root.isEmpty())
        return false;
    if (path == root)
        return true;
    const QStringView relative = QStringView(path).mid(below(root).size());
    for (const QStringView part : relative.split(separator())) {
        if (isIgnoredSourceName(part.toString()))
            return false;
    }
    const auto parent = m_entries.constFind(parentOf(path));
    return parent != m_entries.constEnd() && parent->folder && (!parent->linked || parent.key() == root);
}

// What the compiler writes into a package's Inc folder while it runs.
bool SourceWatcher::isCompilerOutput(const SourceEntry& entry) const {
    const QString root = rootOf(entry.path);
    if (m_runs.isEmpty() || root.isEmpty() || entry.path == root)
        return false;
    const QStringView relative = QStringView(entry.path).mid(below(root).size());
    if (relative.left(relative.indexOf(separator())).compare(u"Inc", Qt::CaseInsensitive) != 0)
        return false;
    for (const Run& run : m_runs) {
        const qint64 end = run.end < 0 ? std::numeric_limits<qint64>::max() : run.end + ClockSlackMsecs;
        if (entry.modified >= run.start - ClockSlackMsecs && entry.modified <= end)
            return true;
    }
    return false;
}

// The paths under the folder, all or only those directly in it.
QStringList SourceWatcher::pathsUnder(const QString& folder, bool directlyOnly) const {
    QStringList paths;
    const QString prefix = below(folder);
    for (auto it = m_entries.lowerBound(prefix); it != m_entries.constEnd() && it.key().startsWith(prefix);
         ++it) {
        if (!directlyOnly || !QStringView(it.key()).mid(prefix.size()).contains(separator()))
            paths.append(it.key());
    }
    return paths;
}

} // namespace platform
