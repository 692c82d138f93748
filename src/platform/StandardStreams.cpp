#include "platform/StandardStreams.h"

#include "platform/Interrupts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace platform {

namespace {

enum class Written { Whole, ReaderGone, Failed };

// Why a write to the stream failed (standard output, standard error); a stream once failed is written
// no more, so that what follows never reads as if nothing had been lost before it.
QString g_outputFailure;
QString g_errorFailure;

// cause gets the error of a failed write.
Written writeTo(FILE* stream, const QString& text, int& cause) {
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
        return Written::Whole;
    }
#endif
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
        std::fflush(stream) == 0;
    if (written)
        return Written::Whole;
    cause = errno;
    std::clearerr(stream);
    return cause == EPIPE ? Written::ReaderGone : Written::Failed;
}

QString failureText(const char* stream, int cause) {
    return QStringLiteral("%1: %2").arg(QLatin1String(stream),
                                        cause ? QString::fromLocal8Bit(std::strerror(cause))
                                              : QStringLiteral("Nothing more could be written."));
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
    if (outputClosed() || !g_outputFailure.isEmpty())
        return;
    int cause = 0;
    const Written written = writeTo(stdout, text, cause);
    if (written == Written::ReaderGone)
        noteOutputClosed();
    else if (written == Written::Failed)
        g_outputFailure = failureText("standard output", cause);
}

void writeStandardError(const QString& text) {
    int cause = 0;
    if (g_errorFailure.isEmpty() && writeTo(stderr, text, cause) == Written::Failed)
        g_errorFailure = failureText("standard error", cause);
}

QString standardStreamFailure() {
    return g_outputFailure.isEmpty() ? g_errorFailure : g_outputFailure;
}

} // namespace platform
