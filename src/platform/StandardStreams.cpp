#include "platform/StandardStreams.h"

#include "platform/Interrupts.h"

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace platform {

namespace {
// False when the stream's reader has gone away (EPIPE).
bool writeTo(FILE* stream, const QString& text) {
#ifdef Q_OS_WIN
    // A console shows UTF-16 whatever its code page (the OEM one); a redirected stream gets the
    // ANSI code page.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const auto* characters = reinterpret_cast<const wchar_t*>(text.utf16());
        for (qsizetype at = 0; at < text.size();) {
            DWORD written = 0;
            const DWORD count = DWORD(qMin<qsizetype>(text.size() - at, 8192));
            if (!WriteConsoleW(handle, characters + at, count, &written, nullptr) || written == 0)
                break;
            at += written;
        }
        return true;
    }
#endif
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
        std::fflush(stream) == 0;
    if (written)
        return true;
    const bool readerGone = errno == EPIPE;
    std::clearerr(stream);
    return !readerGone;
}
} // namespace

void attachParentConsole() {
#ifdef Q_OS_WIN
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Redirected streams already have their handles; only the missing ones go to the console.
    if (!GetStdHandle(STD_OUTPUT_HANDLE) || _fileno(stdout) < 0)
        freopen("CONOUT$", "w", stdout);
    if (!GetStdHandle(STD_ERROR_HANDLE) || _fileno(stderr) < 0)
        freopen("CONOUT$", "w", stderr);
#endif
}

void writeStandardOutput(const QString& text) {
    if (!outputClosed() && !writeTo(stdout, text))
        noteOutputClosed();
}

void writeStandardError(const QString& text) {
    writeTo(stderr, text);
}

} // namespace platform
