#include "platform/Interrupts.h"

#include <QtGlobal>
#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_outputClosed{false};

#ifdef Q_OS_WIN
BOOL WINAPI onConsoleEvent(DWORD event) {
    g_interrupted = true;
    // Windows ends the program once this returns from a closed console, a log-off or a shut-down
    // (after 5 s at most): until then the command ends the compiler and exits, as for Ctrl+C.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4500);
    return TRUE; // handled: the command ends the compiler and exits by itself
}
#else
extern "C" void onSignal(int) {
    g_interrupted = true;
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
}

} // namespace platform
