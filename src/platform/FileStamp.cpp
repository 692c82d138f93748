/*
 * Takes a file's metadata without reading its contents and compares two such readings to detect a
 * change. A stamp stays at its defaults until the checks have passed, so a failed query looks the
 * same as a missing file. Each comparison resolves the path text afresh, so it may land on another
 * file than before.
 */
#include "platform/FileStamp.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace platform {

FileStamp stampFile(const QString& pathText) {
    FileStamp stamp;
    const QString path = resolvePath(pathText);
    if (path.isEmpty())
        return stamp;
#ifdef Q_OS_WIN
    if (!QFileInfo(path).isFile())
        return stamp;
    const QString native = QDir::toNativeSeparators(path);
    // Access 0 asks for metadata only, and the full sharing flags let others go on writing,
    // renaming or deleting the file.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return stamp;
    BY_HANDLE_FILE_INFORMATION info;
    // Needed for ChangeTime, which BY_HANDLE_FILE_INFORMATION does not carry.
    FILE_BASIC_INFO basic;
    const bool ok = GetFileInformationByHandle(file, &info) &&
                    GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(file);
    if (!ok)
        return stamp;
    // FILETIME counts 100-nanosecond steps.
    const quint64 ticks =
        (quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    const quint64 changeTicks = quint64(basic.ChangeTime.QuadPart);
    stamp.exists = true;
    stamp.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // For example, 25000003 ticks give 2 seconds and 500000300 nanoseconds.
    stamp.modifiedSeconds = qint64(ticks / 10000000);
    stamp.modifiedNanoseconds = qint64(ticks % 10000000) * 100;
    stamp.changedSeconds = qint64(changeTicks / 10000000);
    stamp.changedNanoseconds = qint64(changeTicks % 10000000) * 100;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.identity = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
    struct stat info;
    // stat follows links, so the stamp describes the target, and pointing a link at another file
    // changes the identity.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
#ifdef Q_OS_MACOS
    stamp.modifiedSeconds = qint64(info.st_mtimespec.tv_sec);
    stamp.modifiedNanoseconds = qint64(info.st_mtimespec.tv_nsec);
    stamp.changedSeconds = qint64(info.st_ctimespec.tv_sec);
    stamp.changedNanoseconds = qint64(info.st_ctimespec.tv_nsec);
#else
    stamp.modifiedSeconds = qint64(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = qint64(info.st_mtim.tv_nsec);
    stamp.changedSeconds = qint64(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = qint64(info.st_ctim.tv_nsec);
#endif
    stamp.device = quint64(info.st_dev);
    // Inode numbers are unique only within one device, so the two count together.
    stamp.identity = quint64(info.st_ino);
#endif
    return stamp;
}

bool changedSince(const FileStamp& before, const QString& pathText) {
    // A file absent both times compares equal and counts as unchanged.
    return stampFile(pathText) != before;
}

} // namespace platform
