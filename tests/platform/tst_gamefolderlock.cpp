// The lock of a game folder against other processes at it: of the same user, of another user, in
// another mount of the folder, crashed, and the files that someone left or laid in its place.
#include "platform/GameFolderLock.h"
#include "support/EnvironmentGuard.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Pits platform::GameFolderLock in this process against others started from LOCK_HOLDER_PATH, in a
// temporary game folder of each test's own. A holder takes the lock, prints LOCKED and keeps it
// until its input is closed or it is killed, so a test calls holding() before its own attempt.
// Both sides meet only at brevlon.lock, whose expected path lockFile() works out apart from the
// class under test. SharedGameFolder adds a second user, whose attempts come back as printed text,
// and LaidInItsPlace puts something else where the file belongs.
class GameFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Makes the game folder along with System. Both must exist before lockFile() is called,
        // since canonicalFilePath() is empty for a missing folder.
        ASSERT_TRUE(QDir().mkpath(system()));
    }
    QString game() const { return m_dir.path() + "/UT2004"; }
    QString system() const { return game() + "/System"; }
    // As messages name it: through any links to the folder itself (and Windows' short names).
    QString lockFile() const { return inFolder(system()); }
    static QString inFolder(const QString& folder) {
        return QDir::toNativeSeparators(QFileInfo(folder).canonicalFilePath() + "/brevlon.lock");
    }

    // Starts the holder; true once it holds the lock of the folder.
    static bool holding(QProcess& holder) {
        QByteArray out;
        // The line may come in pieces, so reading goes on to its newline. A holder that ends
        // early, or is silent for 20 seconds, ends the loop and fails the comparison below.
        while (!out.contains("\n") && holder.waitForReadyRead(20000))
            out += holder.readAllStandardOutput();
        EXPECT_EQ(out.trimmed(), "LOCKED");
        // Returned as well as expected: a fatal assertion cannot stand in a function that returns
        // a value, so callers put ASSERT_TRUE around the call.
        return out.trimmed() == "LOCKED";
    }
    static QStringList holderArguments(const QString& mode, const QString& folder) { return {mode, folder}; }

    // Outlives the locals of a test body, so locks and holder processes are gone before the folder
    // is removed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(GameFolderLockTest, ASecondCompileWaitsSayingSoOnceUntilTheFirstEnds) {
    QProcess holder;
    holder.start(LOCK_HOLDER_PATH, holderArguments("hold", game()));
    ASSERT_TRUE(holding(holder));
    // The slash at the end must not show in the path of the lock, which is compared with
    // lockFile() next.
    platform::GameFolderLock mine(game() + "/");
    EXPECT_EQ(mine.lockFilePath(), lockFile());
    EXPECT_FALSE(mine.tryLock());
    // A lock held elsewhere is no error: false with an empty error() means busy, and holder() then
    // says by whom.
    EXPECT_EQ(mine.error(), "");
    // Windows keeps no owner that these messages could name.
    const QString owner = QFileInfo(lockFile()).owner();
    EXPECT_EQ(mine.holder(), lockFile() + (owner.isEmpty() ? "" : ", made by " + owner + ",") +
                                 " is held by another compile");

    int waits = 0;
    // The first callback announces the wait and the second is asked whether to go on waiting. Here
    // it refuses, so lock() gives up after one announcement.
    EXPECT_FALSE(mine.lock([&] { ++waits; }, [] { return false; }));
    EXPECT_EQ(waits, 1);

    int polls = 0;
    // Polls 1 and 2 leave the holder alone, and poll 3 closes its input, which makes it end. It
    // needs some time for that, so more polls may follow and only a lower bound is checked.
    const bool locked = mine.lock([&] { ++waits; },
                                  [&] {
                                      // The other compile ends while this one waits.
                                      if (++polls == 3)
                                          holder.closeWriteChannel();
                                      return true;
                                  });
    EXPECT_TRUE(locked) << mine.error().toStdString();
    // One announcement from the lock() that gave up and one from this call, however many polls it
    // took.
    EXPECT_EQ(waits, 2);
    EXPECT_GE(polls, 3);
    EXPECT_TRUE(mine.isLocked());
    EXPECT_EQ(mine.holder(), "");
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
    mine.unlock();
#ifndef Q_OS_WIN // Windows keeps the empty file for the next compile
    EXPECT_FALSE(QFileInfo(lockFile()).exists()) << "the user's own lock goes with the compile";
#endif
}

TEST_F(GameFolderLockTest, ACrashFreesTheLock) {
    QProcess holder;
    holder.start(LOCK_HOLDER_PATH, holderArguments("hold", game()));
    ASSERT_TRUE(holding(holder));
    // A killed process gets no chance to tidy up, so its file stays while the system drops its
    // lock.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(20000));
    ASSERT_TRUE(QFileInfo(lockFile()).isFile()) << "the crash left its file";
    platform::GameFolderLock mine(game());
    int waits = 0;
    EXPECT_TRUE(mine.lock([&] { ++waits; })) << mine.error().toStdString();
    // No wait was announced: the file alone, with no process behind it, does not count as held.
    EXPECT_EQ(waits, 0);
}

TEST_F(GameFolderLockTest, EverySpellingOfAFolderTakesTheSameLockAndOtherFoldersTheirOwn) {
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/UT2003"));
    // Kept for the whole test. The attempts below come from the same process, so the lock has to
    // keep out a second object here as well as other processes.
    platform::GameFolderLock held(game());
    ASSERT_TRUE(held.tryLock()) << held.error().toStdString();
    QStringList spellings{game() + "/", game() + "/System/..", m_dir.path() + "/./UT2004"};
#ifndef Q_OS_WIN
    // On Windows QFile::link makes a shortcut file, which no path goes through.
    ASSERT_TRUE(QFile::link(game(), m_dir.path() + "/link"));
    // The last spelling has the wrong case and a backslash at its end, as a path typed the Windows
    // way might. Both must still lead to the one folder.
    spellings << m_dir.path() + "/link"
              << QDir::toNativeSeparators(game()).replace("UT2004", "ut2004") + "\\";
#endif
    for (const QString& spelling : std::as_const(spellings)) {
        SCOPED_TRACE(spelling.toStdString());
        platform::GameFolderLock again(spelling);
        EXPECT_FALSE(again.tryLock());
        // Only the two ends are compared, as the name of the file's owner may stand between them.
        EXPECT_TRUE(again.holder().startsWith(lockFile()) &&
                    again.holder().endsWith(" is held by another compile"))
            << again.holder().toStdString();
    }
    platform::GameFolderLock other(m_dir.path() + "/UT2003");
    EXPECT_TRUE(other.tryLock()) << "no System folder: the lock lies in the game folder";
    EXPECT_EQ(other.lockFilePath(), inFolder(m_dir.path() + "/UT2003"));
}

#ifndef Q_OS_WIN // Windows finds every spelling of a name
TEST_F(GameFolderLockTest, TheSystemFolderIsFoundAsItsFolderListsIt) {
    // On a file system that tells case apart, a path built with the fixed name "System" would now
    // miss the folder.
    ASSERT_TRUE(QDir(game()).rename("System", "SYSTEM"));
    platform::GameFolderLock lock(game());
    EXPECT_EQ(lock.lockFilePath(), inFolder(game() + "/SYSTEM"));
    EXPECT_TRUE(lock.tryLock()) << lock.error().toStdString();
    EXPECT_TRUE(QFileInfo(game() + "/SYSTEM/brevlon.lock").isFile());
}
#endif

TEST_F(GameFolderLockTest, ALeftoverFileOfNoProcessNeverBlocksAndIsNeverTruncated) {
    // An empty file, and one with a process number and bytes that are not valid UTF-8. Neither may
    // be read as a sign that somebody holds the lock.
    for (const QByteArray& leftover : {QByteArray(), QByteArray("4242\nbrevlon\nhost\n\xff\xfe garbage")}) {
        SCOPED_TRACE(leftover.toStdString());
        platform::GameFolderLock lock(game());
        // What a crash between making the file and writing to it leaves, or any other leftover.
        testfiles::writeBytes(lock.lockFilePath(), leftover);
        int waits = 0;
        // A wait here would never end: nothing would ever let the folder go.
        ASSERT_TRUE(lock.lock([&] { ++waits; }, [] { return false; })) << lock.error().toStdString();
        EXPECT_EQ(waits, 0);
        EXPECT_EQ(lock.lockFilePath(), lockFile());
        // Read while the lock is still held, so taking it wrote nothing into the file either.
        EXPECT_EQ(testfiles::readBytes(lockFile()), leftover);
    }
}

TEST_F(GameFolderLockTest, MessagesNameTheLocksFileAndTheCauseWhateverTheUsersFolders) {
    const QString openRuntime = m_dir.path() + "/runtime";
    ASSERT_TRUE(QDir().mkpath(openRuntime));
    // The digits are Qt's flags for owner, user, group and others, not an octal mode: each 7
    // grants reading, writing and running.
    ASSERT_TRUE(QFile::setPermissions(openRuntime, QFile::Permissions(0x7777)));
    const QString missing = game() + "/Missing";
    const struct {
        const char* name;
        QByteArray home;
        QByteArray runtime;
    } cases[] = {
        {"no home and no runtime folder", QByteArray(), QByteArray()},
        {"a runtime folder that everyone may write", QFile::encodeName(m_dir.path()),
         QFile::encodeName(openRuntime)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentGuard environment;
        environment.set("HOME", c.home);
        environment.set("XDG_RUNTIME_DIR", c.runtime);
        environment.unset("XDG_CACHE_HOME");
        platform::GameFolderLock lock(game());
        ASSERT_TRUE(lock.tryLock()) << lock.error().toStdString();
        // The same file in both cases: its place follows from the game folder alone, not from the
        // home or runtime folder.
        EXPECT_TRUE(QFileInfo(lockFile()).isFile());
        lock.unlock();
#ifndef Q_OS_WIN // Windows says only that the file could not be opened
        platform::GameFolderLock nowhere(missing);
        EXPECT_FALSE(nowhere.tryLock());
        // The path is built by hand because inFolder() needs a folder that exists. Unlike a busy
        // lock, this failure fills error().
        EXPECT_EQ(nowhere.error(), "The lock " + QDir::toNativeSeparators(missing + "/brevlon.lock") +
                                       " could not be made: " + qt_error_string(ENOENT) + ".");
#endif
    }
}

#ifndef Q_OS_WIN
TEST_F(GameFolderLockTest, ABindMountOfTheFolderTakesTheSameLock) {
    QProcess probe;
    // Tries the same kind of private mount namespace with a command that does nothing, so a system
    // that forbids it skips the test instead of failing it.
    probe.start("unshare", {"-m", "--propagation", "private", "true"});
    // Only root may mount; elsewhere the probe fails and says so.
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "unshare -m is not allowed here: " << probe.readAllStandardError().toStdString();
    const QString bound = m_dir.path() + "/mounted";
    ASSERT_TRUE(QDir().mkpath(bound));
    // In the script below $1 is the game folder, $2 the mount point and $3 the holder; "sh" before
    // them fills $0. Passed as arguments and quoted, paths with spaces stay whole. exec puts the
    // holder in the shell's place, so its output and input are the ones that this QProcess has.
    QProcess holder;
    // Only the holder sees the mount, so its path is not the folder's other spelling for the rest.
    holder.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                             "mount --bind \"$1\" \"$2\" && exec \"$3\" hold \"$2\"", "sh", game(), bound,
                             LOCK_HOLDER_PATH});
    ASSERT_TRUE(holding(holder)) << holder.readAllStandardError().toStdString();
    platform::GameFolderLock mine(game());
    // The holder knows the folder by another path, which no link resolves to this one. Comparing
    // path names would let both in; only the file itself is common to them.
    EXPECT_FALSE(mine.tryLock());
    EXPECT_EQ(mine.error(), "");
    EXPECT_TRUE(mine.holder().endsWith(" is held by another compile")) << mine.holder().toStdString();
}

namespace {

// The tests of the folder as several users and mounts see it, as root.
class SharedGameFolder : public GameFolderLockTest {
protected:
    void SetUp() override {
        // Comes first, since it makes the two folders whose modes are changed below.
        GameFolderLockTest::SetUp();
        QString whyNot;
        m_other = OtherUser::get(&whyNot);
        // A skip in SetUp() keeps the test's body from running, so the bodies and helpers may use
        // m_other without asking whether it is set.
        if (!m_other)
            GTEST_SKIP() << whyNot.toStdString();
        // QTemporaryDir makes its folder for its owner alone, so the other user could not reach
        // the game in it otherwise.
        OtherUser::openTheWayTo(m_dir.path());
        // A game installed for a group of users: everyone of it may write its folders.
        for (const QString& folder : {game(), system()})
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02777), 0);
    }
    QString other() const { return m_other->name(); }

    // The other user's holder of the folder's lock, holding it once this returns true.
    bool otherHolds(QProcess& holder) {
        m_other->start(holder, LOCK_HOLDER_PATH, holderArguments("hold", game()));
        return holding(holder);
    }
    // What the other user's attempt at the lock says: "TAKEN", "BUSY: …" or "ERROR: …".
    QString otherTries() {
        QProcess trier;
        m_other->start(trier, LOCK_HOLDER_PATH, holderArguments("try", game()));
        EXPECT_TRUE(trier.waitForFinished(20000));
        // Read once the process has ended, so the text is complete. Trimming takes off the line
        // end and lets tests compare whole messages.
        return QString::fromLocal8Bit(trier.readAllStandardOutput()).trimmed();
    }
    void chown(const QString& path, uid_t uid) const {
        // lchown changes a link itself, where chown would change the file it points to. A group of
        // -1 leaves the group as it is.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid_t(-1)), 0);
    }

    std::optional<OtherUser> m_other;
};

} // namespace

TEST_F(SharedGameFolder, TwoUsersOfOneGameTakeOneLock) {
    QProcess holder;
    ASSERT_TRUE(otherHolds(holder));
    const QFileInfo made(lockFile());
    EXPECT_EQ(made.ownerId(), m_other->uid());
    EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup | QFile::ReadOther)
        << "every user of the folder may open it, whatever the umask of its maker";

    platform::GameFolderLock mine(game());
    EXPECT_FALSE(mine.tryLock());
    EXPECT_EQ(mine.error(), "");
    EXPECT_EQ(mine.holder(), lockFile() + ", made by " + other() + ", is held by another compile");

    holder.closeWriteChannel();
    // The file is removed by the holder on its way out, so the check for it has to wait until that
    // process has ended.
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "its maker removed it";
    EXPECT_TRUE(mine.tryLock()) << mine.error().toStdString();
    // The roles are now turned round: the first file is gone, so root's attempt made a new one,
    // and the message names root.
    EXPECT_EQ(otherTries(), "BUSY: " + lockFile() + ", made by root, is held by another compile");
}

TEST_F(SharedGameFolder, ALockLeftByAnotherUsersCrashIsTakenAndKept) {
    QProcess holder;
    ASSERT_TRUE(otherHolds(holder));
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(20000));
    // In a sticky folder the file of another user may only be opened, never made again over it.
    ASSERT_EQ(::chmod(QFile::encodeName(system()).constData(), 01777), 0);
    platform::GameFolderLock mine(game());
    EXPECT_TRUE(mine.tryLock()) << mine.error().toStdString();
    // Root could delete the file even in a sticky folder, so its staying shows that unlock() goes
    // by who owns it.
    mine.unlock();
    EXPECT_EQ(QFileInfo(lockFile()).ownerId(), m_other->uid()) << "only its owner removes it";
}

namespace {

// What lies where the lock's file should be, and what the attempt at the lock then does.
enum class Laid { OthersLinkToAFile, OthersDanglingLink, OthersFifo, OthersFolder, RootsPrivateFile };

// The name also becomes part of the test's name, with other characters turned into underscores, so
// two names must still differ after that.
struct LaidCase {
    const char* name;
    Laid laid;
    bool otherTries;    // the other user tries, instead of root
    const char* holder; // what holds it, after the lock's file
};

// Root tries in the first four cases. The last needs the other user, as permission bits do not
// stop root from opening a file. The texts spell out brevlon-other, so OtherUser has to give a
// user of that name.
const LaidCase LaidCases[] = {
    {"a link of another user to a file", Laid::OthersLinkToAFile, false,
     " is a link laid by brevlon-other, not a lock"},
    {"a link of another user to nothing", Laid::OthersDanglingLink, false,
     " is a link laid by brevlon-other, not a lock"},
    {"a FIFO of another user", Laid::OthersFifo, false, ", made by brevlon-other, is not a regular file"},
    {"a folder of another user", Laid::OthersFolder, false, ", made by brevlon-other, is not a regular file"},
    {"a file the other user may not open", Laid::RootsPrivateFile, true,
     ", made by root, may not be opened: Permission denied"},
};

class LaidInItsPlace : public SharedGameFolder, public ::testing::WithParamInterface<LaidCase> {
protected:
    // Gives the type bits in octal and the owner, such as "10000 of 1001" for a FIFO of user 1001.
    // lstat looks at a link itself, so a link replaced by a file would show.
    static QString kindOf(const QString& path) {
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return "nothing";
        return QString::number(info.st_mode & S_IFMT, 8) + " of " + QString::number(info.st_uid);
    }
    QString victim() const { return m_dir.path() + "/victim/.bashrc"; }
    void lay(Laid laid) {
        const QByteArray path = QFile::encodeName(lockFile());
        switch (laid) {
        case Laid::OthersLinkToAFile:
            testfiles::writeBytes(victim(), "the victim's own\n");
            ASSERT_TRUE(QFile::link(victim(), lockFile()));
            break;
        case Laid::OthersDanglingLink:
            // The target is not made, so opening the link for creation would make a file at
            // victim(), which the test looks for afterwards.
            ASSERT_TRUE(QFile::link(victim(), lockFile()));
            break;
        case Laid::OthersFifo:
            ASSERT_EQ(::mkfifo(path.constData(), 0666), 0);
            break;
        case Laid::OthersFolder:
            ASSERT_TRUE(QDir().mkpath(lockFile()));
            break;
        case Laid::RootsPrivateFile:
            testfiles::writeBytes(lockFile(), "");
            // Mode 0600 shuts out the other user. The return skips the change of owner below, as
            // this file has to stay root's.
            ASSERT_EQ(::chmod(path.constData(), 0600), 0);
            return;
        }
        chown(lockFile(), m_other->uid());
    }
};

} // namespace

TEST_P(LaidInItsPlace, MakesTheCompileWaitSayingWhatLiesThereAndIsNeverWritten) {
    const LaidCase& laid = GetParam();
    lay(laid.laid);
    // Taken after lay() and before the attempt, so that the checks at the end compare only what
    // the attempt itself changed.
    const QByteArray victimBefore = testfiles::readBytes(victim());
    const bool victimWasThere = QFileInfo::exists(victim());
    const QString kindBefore = kindOf(lockFile());
    const QString holder = lockFile() + laid.holder;
    if (laid.otherTries) {
        EXPECT_EQ(otherTries(), "BUSY: " + holder);
    } else {
        platform::GameFolderLock mine(game());
        int waits = 0;
        int polls = 0;
        // Polls 1 and 2 say to go on and poll 3 says to stop, so lock() returns false after one
        // announcement and three polls.
        EXPECT_FALSE(mine.lock([&] { ++waits; }, [&] { return ++polls < 3; }));
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(polls, 3);
        // Something foreign in the lock's place counts as busy, not as a failure, so the compile
        // goes on waiting and can proceed once it is cleared away.
        EXPECT_EQ(mine.error(), "");
        EXPECT_EQ(mine.holder(), holder);
    }
    EXPECT_EQ(testfiles::readBytes(victim()), victimBefore);
    EXPECT_EQ(QFileInfo::exists(victim()), victimWasThere) << "nothing is made through the link";
    EXPECT_EQ(kindOf(lockFile()), kindBefore) << "what lay there stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, LaidInItsPlace, ::testing::ValuesIn(LaidCases),
                         [](const ::testing::TestParamInfo<LaidCase>& test) {
                             std::string name = test.param.name;
                             // GoogleTest takes only letters, digits and underscores here: "a FIFO
                             // of another user" becomes "a_FIFO_of_another_user".
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(SharedGameFolder, AnotherUsersLeftoverIsLockedReadOnlyAndAFolderNotTheirsNamesTheCause) {
    testfiles::writeBytes(lockFile(), "root's leftover");
    // The other user may read this file but not write to it, so TAKEN below shows that opening it
    // for reading is enough to lock it.
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile()).constData(), 0644), 0);
    EXPECT_EQ(otherTries(), "TAKEN");
    EXPECT_EQ(testfiles::readBytes(lockFile()), "root's leftover") << "kept whole: it is not theirs";

    // While the leftover lay there it could be locked as above. With it gone and the folder at
    // 0755, the other user would have to make the file and may not, which gives ERROR and not
    // BUSY.
    ASSERT_TRUE(QFile::remove(lockFile()));
    ASSERT_EQ(::chmod(QFile::encodeName(system()).constData(), 0755), 0);
    EXPECT_EQ(otherTries(), "ERROR: The lock " + lockFile() + " could not be made: Permission denied.");
}
#endif
