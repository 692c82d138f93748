/*
 * Turns SIGTERM and SIGHUP into a Qt signal. The handler sets a flag and writes the signal's
 * number as one byte to a pipe; a socket notifier on the read end then has readSignals emit it
 * from the event loop. The handler gets no object, so this state is global.
 */
#include "platform/TerminationNotifier.h"

#include <QSocketNotifier>
#include <atomic>
#include <iterator>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#ifndef Q_OS_WIN
namespace {

const int Signals[] = {SIGTERM, SIGHUP};
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(Signals)];
std::atomic<bool> g_requested{false};

extern "C" void onTermination(int signal) {
    g_requested = true;
    // write may change errno, which the interrupted code may be about to check.
    const int saved = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace
#endif

TerminationNotifier::TerminationNotifier(QObject* parent) : QObject(parent) {
#ifndef Q_OS_WIN
    Q_ASSERT(g_pipe[0] < 0);
    // Non-blocking, so a full pipe cannot hang the handler and the loop in readSignals ends once
    // the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_requested = false;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationNotifier::readSignals);
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &action, &g_previous[i]);
#endif
}

TerminationNotifier::~TerminationNotifier() {
#ifndef Q_OS_WIN
    // Without a pipe no handler was installed, so g_previous holds nothing to restore.
    if (!m_notifier)
        return;
    // Handlers go back before the pipe closes, or a late signal would write to a closed or reused
    // descriptor.
    for (size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

bool TerminationNotifier::requested() const {
#ifdef Q_OS_WIN
    return false;
#else
    return m_notifier && g_requested;
#endif
}

void TerminationNotifier::readSignals() {
#ifndef Q_OS_WIN
    char numbers[16];
    ssize_t count;
    while ((count = ::read(g_pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(int(numbers[i]));
    }
#endif
}

} // namespace platform
