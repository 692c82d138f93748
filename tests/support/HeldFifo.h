#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe in place of a file that the program writes, so that a test holds the program right
// there: once the pipe is full, the program's write waits until the test reads. The test keeps the
// reading end.
class HeldFifo {
public:
    explicit HeldFifo(const QString& path) : m_path(QFile::encodeName(path)) {
        ::unlink(m_path.constData());
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    }
    ~HeldFifo() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldFifo(const HeldFifo&) = delete;
    HeldFifo& operator=(const HeldFifo&) = delete;

    bool made() const { return m_made; }

    // The reading end, open before the program opens the pipe, so that its open goes through.
    bool openForReading() {
        m_fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return m_fd >= 0;
    }
    // Whether the program has written into the pipe within the time; it waits there once the pipe
    // is full, until readToEnd().
    bool waitForWriting(int msecs) const {
        pollfd ready = {m_fd, POLLIN, 0};
        return ::poll(&ready, 1, msecs) > 0 && (ready.revents & POLLIN);
    }
    // What the program wrote, once it has closed its end.
    QByteArray readToEnd(int msecs) const {
        QByteArray bytes;
        const QDeadlineTimer deadline(msecs);
        char buffer[65536];
        while (!deadline.hasExpired()) {
            pollfd ready = {m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n > 0)
                bytes.append(buffer, n);
        }
        return bytes;
    }

private:
    QByteArray m_path;
    bool m_made = false;
    int m_fd = -1;
};

// Whether the process has taken the signals sent to it (none is pending any more) within a few
// seconds, as /proc tells.
inline bool signalsTaken(qint64 pid) {
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        bool pending = false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
                pending = pending || line.mid(7).trimmed().toULongLong(nullptr, 16) != 0;
        }
        if (!pending)
            return true;
        QThread::msleep(10);
    }
    return false;
}
#endif
