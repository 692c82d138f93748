#include "DemoOutput.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The Windows compiler ends its lines with CR LF, on the console and in the log alike.
QByteArray lineBytes(const QString& line) {
    return line.toLocal8Bit() + "\r\n";
}

} // namespace

DemoOutput::DemoOutput(const QString& logPath) : m_log(logPath) {
#ifdef _WIN32
    // CR LF is written as it is; text mode would make it CR CR LF
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "Warning: cannot write %s\r\n", qPrintable(logPath));
}

void DemoOutput::console(const QString& line) {
    const QByteArray bytes = lineBytes(line);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void DemoOutput::log(const QString& line) {
    if (!m_log.isOpen())
        return;
    m_log.write(lineBytes(line));
    m_log.flush();
}

void DemoOutput::both(const QString& kind, const QString& line) {
    console(line);
    log(kind + QStringLiteral(": ") + line);
}
