/*
 * Tests the game folder lock between real processes. A test starts this same program again with
 * mode, lock folder and game folder in an environment variable, and the holder test in that
 * process takes the lock. The parent goes on only after reading LOCKED from it, so the lock is
 * held by then. The holder ends when its input closes, or at once without unlocking, and the
 * parent checks its own attempt. The last test needs no second process and compares lock file
 * paths.
 */
#include "platform/GameFolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

const char HelperVariable[] = "BREVLON_TEST_LOCK_HOLDER";

// Run by the tests below in a process of its own: takes the lock, says so, and holds it until its
// input closes ("hold"), or ends without letting it go, as a crash does ("die").
TEST(GameFolderLockHolder, TakesTheLockForAnotherProcess) {
    // The order has three lines: mode, lock folder, game folder. In an ordinary run the variable
    // is unset, the split gives one empty part, and the test is skipped.
    const QStringList order = QString::fromLocal8Bit(qgetenv(HelperVariable)).split(QLatin1Char('\n'));
    if (order.size() != 3)
        GTEST_SKIP() << "started by the two-process tests";
    platform::GameFolderLock lock(order.at(2), order.at(1));
    ASSERT_TRUE(lock.tryLock()) << lock.error().toStdString();
    std::printf("LOCKED\n");
    // Output to a pipe is buffered: unflushed, the word would not reach the waiting parent, and
    // _Exit would drop it.
    std::fflush(stdout);
    if (order.at(0) == QLatin1String("die"))
        std::_Exit(0);
    std::string line;
    std::getline(std::cin, line);
}

class GameFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(game()));
    }
    QString game() const { return m_dir.path() + "/UT2004"; }
    QString locks() const { return m_dir.path() + "/locks"; }

    // Another process that holds the lock of the game folder once this returns.
    void startHolder(QProcess& holder, const char* mode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(HelperVariable, QString::fromLatin1(mode) + "\n" + locks() + "\n" + game());
        holder.setProcessEnvironment(environment);
        // The filter keeps the child from running the tests that start holders themselves.
        holder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=GameFolderLockHolder.*"});
        QByteArray out;
        // The word may arrive in pieces, so the output is gathered. The loop also ends when the
        // child exits or is silent for 20 seconds.
        while (!out.contains("LOCKED") && holder.waitForReadyRead(20000))
            out += holder.readAllStandardOutput();
        ASSERT_TRUE(out.contains("LOCKED")) << out.toStdString();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(GameFolderLockTest, ASecondCompileWaitsSayingSoOnceUntilTheFirstEnds) {
    QProcess holder;
    startHolder(holder, "hold");
    platform::GameFolderLock mine(game() + "/", locks());
    EXPECT_FALSE(mine.tryLock());
    // A lock held by someone else is no error, so the text stays empty.
    EXPECT_TRUE(mine.error().isEmpty()) << mine.error().toStdString();

    int waits = 0;
    // The second callback decides whether to go on waiting; false gives up, after the wait was
    // announced once.
    EXPECT_FALSE(mine.lock([&] { ++waits; }, [] { return false; }));
    EXPECT_EQ(waits, 1);

    int polls = 0;
    const bool locked = mine.lock([&] { ++waits; },
                                  [&] {
                                      // The other compile ends while this one waits.
                                      if (++polls == 3)
                                          holder.closeWriteChannel();
                                      return true;
                                  });
    EXPECT_TRUE(locked) << mine.error().toStdString();
    EXPECT_EQ(waits, 2);
    // The holder needs time to end after its input closes at the third poll, so more polls may
    // follow.
    EXPECT_GE(polls, 3);
    EXPECT_TRUE(mine.isLocked());
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
    mine.unlock();
    EXPECT_FALSE(QFileInfo::exists(mine.lockFilePath()));
}

TEST_F(GameFolderLockTest, TakesOverTheLockOfAProcessThatDied) {
    QProcess holder;
    startHolder(holder, "die");
    ASSERT_TRUE(holder.waitForFinished(20000));
    platform::GameFolderLock mine(game(), locks());
    // The dead process left its file behind, so the success below is a takeover and not a first
    // lock.
    ASSERT_TRUE(QFileInfo::exists(mine.lockFilePath()));
    int waits = 0;
    EXPECT_TRUE(mine.lock([&] { ++waits; }));
    EXPECT_EQ(waits, 0);
}

TEST_F(GameFolderLockTest, EverySpellingOfAFolderTakesTheSameLockAndOtherFoldersTheirOwn) {
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/UT2003"));
    const QString lockFile = platform::GameFolderLock(game(), locks()).lockFilePath();
    QStringList spellings{game() + "/", game() + "/System/..", m_dir.path() + "/./UT2004"};
#ifndef Q_OS_WIN
    // On Windows QFile::link makes a shortcut file, which no path goes through.
    ASSERT_TRUE(QFile::link(game(), m_dir.path() + "/link"));
    spellings << m_dir.path() + "/link"
              << QDir::toNativeSeparators(game()).replace("UT2004", "ut2004") + "\\";
#endif
    for (const QString& spelling : std::as_const(spellings)) {
        SCOPED_TRACE(spelling.toStdString());
        EXPECT_EQ(platform::GameFolderLock(spelling, locks()).lockFilePath(), lockFile);
    }
    platform::GameFolderLock one(game(), locks());
    platform::GameFolderLock other(m_dir.path() + "/UT2003", locks());
    EXPECT_NE(other.lockFilePath(), lockFile);
    EXPECT_TRUE(one.tryLock());
    // Both locks are held at once, so one game folder does not block another.
    EXPECT_TRUE(other.tryLock());
#ifndef Q_OS_WIN // a folder's access on Windows is its ACL's, which these bits do not show
    EXPECT_EQ(QFileInfo(locks()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
#endif
}
