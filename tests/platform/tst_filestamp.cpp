#include "platform/FileStamp.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets the file's modification time; false when the file system refused.
bool setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

// The log of a run is told from an earlier one by size, full-precision times and identity: a rewrite
// within the same second, even with the same size, is a change, and so is one that a coarse clock
// stamps with the very time the file had.
TEST(FileStamp, ChangesWithSizeTimeOrIdentity) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString log = root.path() + "/System/UCC.log";
    const QString other = root.path() + "/System/other.log";
    // Whole seconds, so that the changes below stay within one second.
    const QDateTime second = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 60);
    struct Case {
        const char* label;
        std::function<void()> change; // after the stamp of "Log: Success\r\n" at second
        bool changed;
    };
    const Case cases[] = {
        {"untouched", [] {}, false},
        {"the same bytes written again with the same time",
         [&] {
             QThread::msleep(20); // past the coarse clock's tick that stamped the file's change
             testfiles::writeBytes(log, "Log: Success\r\n");
             setModified(log, second);
         },
         true},
        {"rewritten a millisecond later, same size",
         [&] {
             testfiles::writeBytes(log, "Log: Failure\r\n");
             setModified(log, second.addMSecs(1));
         },
         true},
        {"grown, same time",
         [&] {
             testfiles::writeBytes(log, "Log: Success\r\nmore\r\n");
             setModified(log, second);
         },
         true},
        {"replaced by another file of the same size and time",
         [&] {
             testfiles::writeBytes(other, "Log: Success\r\n");
             setModified(other, second);
             QFile::remove(log);
             QFile::rename(other, log);
         },
         true},
        {"removed", [&] { QFile::remove(log); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testfiles::writeBytes(log, "Log: Success\r\n");
        ASSERT_TRUE(setModified(log, second));
        const platform::FileStamp before = platform::stampFile(log);
        ASSERT_TRUE(before.exists);
        c.change();
        EXPECT_EQ(platform::changedSince(before, log), c.changed);
    }
}

TEST(FileStamp, MissingFileCountsAsChangedOnceItAppears) {
    QTemporaryDir root;
    const QString log = root.path() + "/UCC.log";
    const platform::FileStamp before = platform::stampFile(log);
    EXPECT_FALSE(before.exists);
    EXPECT_FALSE(platform::changedSince(before, log));
    EXPECT_FALSE(platform::stampFile(root.path()).exists); // a folder is no file
    testfiles::writeBytes(log, "");
    EXPECT_TRUE(platform::changedSince(before, log));
    // The path text is matched without regard to letter case, as every path of the program.
    EXPECT_EQ(platform::stampFile(QDir::toNativeSeparators(root.path()) + "\\ucc.LOG"),
              platform::stampFile(log));
}
