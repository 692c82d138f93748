/*
 * Turns the system's change notices into Qt signals, with one Watches implementation for Windows
 * and another for the rest. Each Watches keeps its watches keyed by folder path, and a Qt notifier
 * runs its read() from the event loop when notices wait. read() then emits entryChanged for a
 * named entry, or a broader signal when notices were lost or a watch ended. A watch that ends on
 * its own is forgotten before treeChanged goes out, so a handler can watch the folder again at
 * once. The public methods only forward to Watches.
 */
#include "platform/FolderNotices.h"

#ifdef Q_OS_WIN
#include <QStringList>
#include <QWinEventNotifier>
#include <map>
#include <vector>
#include <windows.h>
#else
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_WIN
namespace {

constexpr DWORD NoticeBytes = 64 * 1024;
constexpr DWORD NoticeFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                               FILE_NOTIFY_CHANGE_ATTRIBUTES;

// A folder's handle with a read of its notices always under way.
struct FolderWatch {
    HANDLE folder = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped = {};
    BOOL tree = FALSE;
    bool reading = false;
    // Made of DWORDs because the system wants the buffer aligned to one: 65536 bytes give 16384
    // elements.
    std::vector<DWORD> buffer = std::vector<DWORD>(NoticeBytes / sizeof(DWORD));
    QWinEventNotifier* notifier = nullptr;
};

// Starts one asynchronous read and returns at once. Until it ends the system writes into buffer
// and overlapped, so the FolderWatch must neither move nor be freed meanwhile.
bool readNext(FolderWatch& watch) {
    ResetEvent(watch.overlapped.hEvent);
    watch.reading = ReadDirectoryChangesW(watch.folder, watch.buffer.data(), NoticeBytes, watch.tree,
                                          NoticeFilter, nullptr, &watch.overlapped, nullptr) != FALSE;
    return watch.reading;
}

void close(FolderWatch& watch) {
    if (watch.notifier) {
        // It may be the one whose signal runs now
        watch.notifier->setEnabled(false);
        // Deleted later because read() may have been called from this notifier's own signal, whose
        // connection holds the folder text still in use there.
        watch.notifier->deleteLater();
    }
    if (watch.reading) {
        CancelIoEx(watch.folder, &watch.overlapped);
        // The buffer is the system's until the read has ended
        DWORD bytes = 0;
        GetOverlappedResult(watch.folder, &watch.overlapped, &bytes, TRUE);
    }
    CloseHandle(watch.folder);
    if (watch.overlapped.hEvent)
        CloseHandle(watch.overlapped.hEvent);
}

// The native paths that the notices in the buffer name, each relative to the watched folder.
QStringList noticedPaths(const FolderWatch& watch, const QString& folder) {
    QStringList paths;
    const QString prefix = folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
    const char* at = reinterpret_cast<const char*>(watch.buffer.data());
    for (;;) {
        const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        // FileNameLength counts bytes and the name has no terminating null: "a.ini" comes as 10
        // bytes, which gives 5 characters.
        paths.append(prefix +
                     QString::fromWCharArray(notice->FileName, int(notice->FileNameLength / sizeof(WCHAR))));
        if (notice->NextEntryOffset == 0)
            return paths;
        // The offset counts from the start of this notice, not from the start of the buffer; 0
        // marks the last one.
        at += notice->NextEntryOffset;
    }
}

} // namespace

struct FolderNotices::Watches {
    ~Watches() {
        for (auto& [folder, watch] : byFolder)
            close(*watch);
    }

    Outcome watch(const QString& folder, Reach reach) {
        // Tested before the limit, so a folder already watched counts as Watched even when no more
        // fit. Its first reach stays in force.
        if (byFolder.count(folder))
            return Outcome::Watched;
        if (most >= 0 && qsizetype(byFolder.size()) >= most)
            return Outcome::LimitReached;
        auto watch = std::make_unique<FolderWatch>();
        watch->folder =
            CreateFileW(reinterpret_cast<LPCWSTR>(folder.utf16()), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (watch->folder == INVALID_HANDLE_VALUE)
            return Outcome::Failed;
        // A manual-reset event, which stays signalled until readNext resets it.
        watch->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        watch->tree = reach == Reach::Tree;
        if (!watch->overlapped.hEvent || !readNext(*watch)) {
            close(*watch);
            return Outcome::Failed;
        }
        watch->notifier = new QWinEventNotifier(watch->overlapped.hEvent, owner);
        QObject::connect(watch->notifier, &QWinEventNotifier::activated, owner,
                         [this, folder] { read(folder); });
        byFolder.emplace(folder, std::move(watch));
        return Outcome::Watched;
    }

    void unwatch(const QString& folder) {
        const auto it = byFolder.find(folder);
        if (it == byFolder.end())
            return;
        close(*it->second);
        byFolder.erase(it);
    }

    // Takes the finished read's result, starts the next read, and only then emits, so that changes
    // made while the handlers run are noticed too.
    void read(const QString& folder) {
        const auto it = byFolder.find(folder);
        if (it == byFolder.end())
            return;
        FolderWatch& watch = *it->second;
        DWORD bytes = 0;
        const bool done = GetOverlappedResult(watch.folder, &watch.overlapped, &bytes, FALSE) != FALSE;
        const DWORD error = done ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_IO_INCOMPLETE)
            return;
        watch.reading = false;
        // Empty when more happened than the buffer holds (which some systems say as an error)
        const QStringList paths = done && bytes > 0 ? noticedPaths(watch, folder) : QStringList();
        // The paths were copied out above because readNext gives the buffer back to the system. An
        // overflow keeps the watch going; another error, or a read that cannot be restarted, ends
        // it.
        if ((!done && error != ERROR_NOTIFY_ENUM_DIR) || !readNext(watch)) {
            close(watch);
            byFolder.erase(it);
            emit owner->treeChanged(folder);
            return;
        }
        if (paths.isEmpty())
            emit owner->treeChanged(folder);
        for (const QString& path : paths)
            emit owner->entryChanged(path);
    }

    FolderNotices* owner = nullptr;
    qsizetype most = -1;
    // Held by pointer so that each FolderWatch keeps its address while the system writes to it.
    std::map<QString, std::unique_ptr<FolderWatch>> byFolder;
};

bool FolderNotices::treesAtOnce() {
    return true;
}

QString FolderNotices::limitSetting() {
    return {};
}

QString FolderNotices::raiseLimitCommand() {
    return {};
}
#else
namespace {

// What a folder's watch tells: its entries made, written, touched, removed or renamed, and the end
// of the folder itself.
constexpr uint32_t NoticeMask = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// The watch has ended, or no longer watches the folder at its path.
constexpr uint32_t EndMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

} // namespace

struct FolderNotices::Watches {
    ~Watches() {
        // The notifier goes first, while the descriptor it listens on is still open.
        delete notifier;
        if (notices >= 0)
            ::close(notices);
    }

    // On failure notices stays -1, and each later watch of a new folder returns Failed.
    void open() {
        notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notices < 0)
            return;
        notifier = new QSocketNotifier(notices, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, owner, [this] { read(); });
    }

    Outcome watch(const QString& folder, Reach) {
        if (watchOf.contains(folder))
            return Outcome::Watched;
        if (most >= 0 && folderOf.size() >= most)
            return Outcome::LimitReached;
        const int watch =
            notices < 0 ? -1
                        : ::inotify_add_watch(notices, QFile::encodeName(folder).constData(), NoticeMask);
        // ENOSPC is how inotify reports that the user's limit on watches is reached.
        if (watch < 0)
            return notices >= 0 && errno == ENOSPC ? Outcome::LimitReached : Outcome::Failed;
        // inotify returns the same number for a folder already watched under another path. If "/a"
        // and "/b" are one folder with number 1, folderOf then names "/b" while watchOf holds
        // both.
        folderOf.insert(watch, folder);
        watchOf.insert(folder, watch);
        return Outcome::Watched;
    }

    void unwatch(const QString& folder) {
        const auto it = watchOf.find(folder);
        if (it == watchOf.end())
            return;
        const int watch = it.value();
        watchOf.erase(it);
        // The same folder may have been watched since under another path
        if (folderOf.value(watch) == folder) {
            // Once the number is forgotten, notices still queued for it, and the IN_IGNORED that
            // the removal causes, find no folder in tell() and are dropped.
            folderOf.remove(watch);
            ::inotify_rm_watch(notices, watch);
        }
    }

    void read() {
        alignas(struct inotify_event) char buffer[64 * 1024];
        // Reads until the queue is empty, when the non-blocking descriptor returns an error and
        // the loop ends.
        for (;;) {
            const ssize_t count = ::read(notices, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return;
            for (ssize_t at = 0; at < count;) {
                const auto* notice = reinterpret_cast<const struct inotify_event*>(buffer + at);
                // Notices vary in length, since len covers the name and its null padding: a
                // 16-byte header with len 16 puts the next notice 32 bytes on.
                at += ssize_t(sizeof(struct inotify_event) + notice->len);
                tell(*notice);
            }
        }
    }

    void tell(const struct inotify_event& notice) {
        // Must come before the lookup, as an overflow notice carries -1 instead of a watch's
        // number.
        if (notice.mask & IN_Q_OVERFLOW) {
            emit owner->allChanged();
            return;
        }
        const QString folder = folderOf.value(notice.wd);
        if (folder.isEmpty())
            return; // a watch that has ended
        if (notice.mask & EndMask) {
            folderOf.remove(notice.wd);
            // The path may have been watched anew under another number, and that newer entry has
            // to stay.
            if (watchOf.value(folder, -1) == notice.wd)
                watchOf.remove(folder);
            // A renamed folder would otherwise stay watched, with its notices reported under the
            // old path. After IN_IGNORED the system has already removed the watch.
            if (!(notice.mask & IN_IGNORED))
                ::inotify_rm_watch(notices, notice.wd);
            emit owner->treeChanged(folder);
        } else if (notice.len > 0) {
            emit owner->entryChanged(folder + QLatin1Char('/') + QFile::decodeName(notice.name));
        }
    }

    FolderNotices* owner = nullptr;
    qsizetype most = -1;
    int notices = -1;
    QSocketNotifier* notifier = nullptr;
    QHash<int, QString> folderOf;
    QHash<QString, int> watchOf;
};

bool FolderNotices::treesAtOnce() {
    return false;
}

QString FolderNotices::limitSetting() {
    return QStringLiteral("fs.inotify.max_user_watches");
}

QString FolderNotices::raiseLimitCommand() {
    return QStringLiteral("sudo sysctl fs.inotify.max_user_watches=524288");
}
#endif

FolderNotices::FolderNotices(qsizetype mostWatches, QObject* parent)
    : QObject(parent), m_watches(std::make_unique<Watches>()) {
    // owner has to be set before open(), which uses it as the receiver of the notifier's signal.
    m_watches->owner = this;
    m_watches->most = mostWatches;
#ifndef Q_OS_WIN
    m_watches->open();
#endif
}

// Defined here because unique_ptr needs the complete Watches type to delete it, and the header
// only declares it.
FolderNotices::~FolderNotices() = default;

FolderNotices::Outcome FolderNotices::watch(const QString& folder, Reach reach) {
    return m_watches->watch(folder, reach);
}

void FolderNotices::unwatch(const QString& folder) {
    m_watches->unwatch(folder);
}

} // namespace platform
