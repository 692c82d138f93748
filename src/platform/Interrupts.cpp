#include "platform/Interrupts.h"

#include <QtGlobal>
#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <QWinEventNotifier>
#include <windows.h>
#else
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_outputClosed{false};

// The InterruptNotifier's event, or the write end of its pipe; none when there is no notifier.
#ifdef Q_OS_WIN
std::atomic<HANDLE> g_notice{nullptr};
#else
std::atomic<int> g_notice{-1};
int g_noticeReadEnd = -1;
#endif

// Safe in a signal handler.
void tellNotifier() {
#ifdef Q_OS_WIN
    if (const HANDLE event = g_notice)
        SetEvent(event);
#else
    const int saved = errno;
    if (const int pipe = g_notice; pipe >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(pipe, "!", 1);
    }
    errno = saved;
#endif
}

#ifdef Q_OS_WIN
BOOL WINAPI onConsoleEvent(DWORD event) {
    g_interrupted = true;
    tellNotifier();
    // Windows ends the program once this returns from a closed console, a log-off or a shut-down
    // (after 5 s at most): until then the command ends the compiler and exits, as for Ctrl+C.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4500);
    return TRUE; // handled: the command ends the compiler and exits by itself
}
#else
extern "C" void onSignal(int) {
    g_interrupted = true;
    tellNotifier();
}
#endif

} // namespace

void catchInterrupts() {
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A closed output pipe is seen as EPIPE on the write instead.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

bool interruptRequested() {
    return g_interrupted;
}

bool outputClosed() {
    return g_outputClosed;
}

void noteOutputClosed() {
    g_outputClosed = true;
    g_interrupted = true;
    tellNotifier();
}

InterruptNotifier::InterruptNotifier(QObject* parent) : QObject(parent) {
#ifdef Q_OS_WIN
    Q_ASSERT(!g_notice);
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return;
    auto* notifier = new QWinEventNotifier(event, this);
    connect(notifier, &QWinEventNotifier::activated, this, &InterruptNotifier::takeNotices);
    g_notice = event;
#else
    Q_ASSERT(g_notice < 0);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InterruptNotifier::takeNotices);
    g_noticeReadEnd = ends[0];
    g_notice = ends[1];
#endif
    m_notifier = notifier;
    if (g_interrupted)
        tellNotifier();
}

InterruptNotifier::~InterruptNotifier() {
    if (!m_notifier)
        return;
    delete m_notifier;
#ifdef Q_OS_WIN
    CloseHandle(g_notice.exchange(nullptr));
#else
    ::close(g_notice.exchange(-1));
    ::close(g_noticeReadEnd);
    g_noticeReadEnd = -1;
#endif
}

void InterruptNotifier::takeNotices() {
#ifdef Q_OS_WIN
    ResetEvent(g_notice.load());
#else
    char notices[16];
    while (::read(g_noticeReadEnd, notices, sizeof notices) > 0) {
    }
#endif
    emit interruptRequested();
}

} // namespace platform
