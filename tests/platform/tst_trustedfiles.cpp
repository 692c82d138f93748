#include "platform/TrustedFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testfiles::writeBytes;

#ifndef Q_OS_WIN
// A file of the shared folder, and what the trusted read makes of it.
struct PlantedCase {
    const char* name;
    const char* kind; // "file", "link", "fifo" or "folder"
    mode_t mode;
    bool givenAway; // owned by another user (chown where the test runs as root, else another expected owner)
    bool trusted;
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class TrustedRead : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(TrustedRead, ReadsOnlyTheUsersOwnRegularFileThatNobodyElseMayWrite) {
    const PlantedCase& c = GetParam();
    QTemporaryDir dir;
    const QString own = dir.path() + "/own.ini";
    writeBytes(own, "settings");
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    const QString path = dir.path() + "/ucc.ini";
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kind(c.kind);
    if (kind == "file") {
        writeBytes(path, "settings");
    } else if (kind == "link") {
        ASSERT_TRUE(QFile::link(own, path));
    } else if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    } else {
        ASSERT_TRUE(QDir().mkdir(path));
    }
    if (kind != "link") {
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
    }
    std::optional<uint> owner;
    if (c.givenAway && ::geteuid() == 0) {
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    } else if (c.givenAway) {
        owner = platform::currentUserId() + 1;
    }

    const platform::ReadResult read = platform::readTrustedFile(path, 100, owner);
    EXPECT_EQ(read.ok, c.trusted) << read.error.toStdString();
    EXPECT_EQ(read.bytes, c.trusted ? QByteArray("settings") : QByteArray());
    EXPECT_EQ(read.error.isEmpty(), c.trusted);
    // Following the link is what the ordinary bounded read does.
    if (kind == "link") {
        EXPECT_EQ(platform::readFileStart(path, 100).bytes, "settings");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TrustedRead,
                         ::testing::Values(PlantedCase{"own", "file", 0600, false, true},
                                           PlantedCase{"ownReadableByAll", "file", 0644, false, true},
                                           PlantedCase{"anotherUsers", "file", 0644, true, false},
                                           PlantedCase{"anotherUsersPrivate", "file", 0600, true, false},
                                           PlantedCase{"groupWritable", "file", 0660, false, false},
                                           PlantedCase{"writableByAll", "file", 0666, false, false},
                                           PlantedCase{"linkToOwnFile", "link", 0, false, false},
                                           PlantedCase{"fifoDoesNotBlock", "fifo", 0600, false, false},
                                           PlantedCase{"folder", "folder", 0700, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

TEST(TrustedReadOwner, IsTheOneExpected) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ucc.ini";
    writeBytes(path, "settings");
    EXPECT_TRUE(platform::readTrustedFile(path, 100, platform::currentUserId()).ok);
#ifndef Q_OS_WIN
    EXPECT_FALSE(platform::readTrustedFile(path, 100, platform::currentUserId() + 1).ok);
#endif
}

TEST(BoundedRead, StopsAtTheLimitAndSaysThereWasMore) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.ini";
    writeBytes(path, QByteArray(1 << 20, 'x'));
    for (const platform::ReadResult& read :
         {platform::readFileStart(path, 100), platform::readTrustedFile(path, 100)}) {
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.bytes, QByteArray(100, 'x'));
        EXPECT_TRUE(read.truncated);
    }
    const platform::ReadResult exact = platform::readFileStart(path, 1 << 20);
    EXPECT_EQ(exact.bytes.size(), 1 << 20);
    EXPECT_FALSE(exact.truncated);
    EXPECT_FALSE(platform::readFileStart(dir.path() + "/missing.ini", 100).ok);
}

} // namespace
