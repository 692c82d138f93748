#include "platform/StandardStreams.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {
void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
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
    writeTo(stdout, text);
}

void writeStandardError(const QString& text) {
    writeTo(stderr, text);
}

} // namespace platform
