#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

// A file system of its own, 64 KiB of memory (tmpfs), that fill() makes really full: where the test
// may mount one (root on Linux); else reason() says why not, for the test to skip.
class FullDisk {
public:
    FullDisk() {
#ifdef Q_OS_LINUX
        m_path = m_dir.path() + QStringLiteral("/disk");
        if (!m_dir.isValid() || !QDir().mkdir(m_path)) {
            m_reason = QStringLiteral("no folder to mount on");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755") != 0) {
            m_reason = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        m_mounted = true;
#else
        m_reason = QStringLiteral("mounting a small file system is done on Linux only");
#endif
    }
    ~FullDisk() {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
#endif
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const {
        return m_mounted;
    }
    std::string reason() const {
        return m_reason.toStdString();
    }
    // The file system's root folder.
    QString path() const {
        return m_path;
    }

    // Takes every block that is left with a filler file; true when the file system is full after it.
    bool fill() const {
#ifdef Q_OS_LINUX
        const int fd = ::open(QFile::encodeName(m_path + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        // Bytes too few for a block of their own may still fit in a partly used one.
        while (full && ::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
        return full;
#else
        return false;
#endif
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_reason;
    bool m_mounted = false;
};
