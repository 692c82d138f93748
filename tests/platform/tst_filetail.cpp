#include "platform/FileTail.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// A log as a game writes it: grown, written anew from its start, replaced by another file.
TEST(FileTail, EachReadGivesWhatWasWrittenSinceTheLast) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.path() + "/UT2004.log";
    platform::FileTail tail(log);
    EXPECT_EQ(tail.readNew(), "") << "no file yet";
    testfiles::writeBytes(log, "Log: one\r\n");
    EXPECT_EQ(tail.readNew(), "Log: one\r\n");
    EXPECT_EQ(tail.readNew(), "");
    append(log, "Log: two\r\nLog: thr");
    EXPECT_EQ(tail.readNew(4), "Log:") << "a bounded piece";
    EXPECT_EQ(tail.readNew(), " two\r\nLog: thr");
    append(log, "ee\r\n");
    EXPECT_EQ(tail.readNew(), "ee\r\n");
    testfiles::writeBytes(log, "Log: anew\r\n");
    EXPECT_EQ(tail.readNew(), "Log: anew\r\n") << "shorter: written from its start";
#ifndef Q_OS_WIN
    // Another file in its place, longer than what was read
    const QString other = folder.path() + "/other.log";
    testfiles::writeBytes(other, "Log: more\r\nLog: other\r\n");
    EXPECT_EQ(tail.readNew(), "");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(log).constData()), 0);
    EXPECT_EQ(tail.readNew(), "Log: more\r\nLog: other\r\n");
#endif
}

#ifndef Q_OS_WIN
// In a shared System folder another user may lay something in the log's place: a pipe that would
// hold the read, or a file of theirs, is not the game's log.
TEST(FileTail, NoPipeNorAnotherUsersFileIsRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.path() + "/pipe.log";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(platform::FileTail(pipe).readNew(), "");

    const QString linked = folder.path() + "/linked.log";
    testfiles::writeBytes(folder.path() + "/real.log", "Log: mine\r\n");
    ASSERT_TRUE(QFile::link(folder.path() + "/real.log", linked));
    EXPECT_EQ(platform::FileTail(linked).readNew(), "Log: mine\r\n") << "a link to the user's own file";

    QString whyNot;
    const std::optional<OtherUser> other = OtherUser::get(&whyNot);
    if (!other)
        GTEST_SKIP() << whyNot.toStdString();
    const QString theirs = folder.path() + "/theirs.log";
    testfiles::writeBytes(theirs, "Warning: planted\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), other->uid(), other->gid()), 0);
    EXPECT_EQ(platform::FileTail(theirs).readNew(), "");
}
#endif

} // namespace
