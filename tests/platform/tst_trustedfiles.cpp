/*
 * Exercises the reading and writing functions of platform/TrustedFiles.h against real files,
 * links, pipes and devices in temporary folders. The reading tests plant one object, read it with
 * a limit and compare the success flag, the bytes and the error. The writing tests build a tree of
 * folders with different owners and modes, write through a path in it, then look at both the bytes
 * at the target and the kind of object left at the path. Cases that need root or a second user
 * skip themselves where the machine offers neither, while the ownership rules are also tested by
 * passing another expected id.
 */
#include "platform/TrustedFiles.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using testfiles::writeBytes;

#ifndef Q_OS_WIN
// A file of the shared folder, and what the trusted read makes of it.
struct PlantedCase {
    const char* name;
    const char* kind; // "file", "link", "fifo" or "folder"
    // Set with chmod after creation, so the umask has no say in it. The link row leaves it 0
    // because it is never applied there.
    mode_t mode;
    bool givenAway; // owned by another user (chown where the test runs as root, else another expected owner)
    bool trusted;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class TrustedRead : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(TrustedRead, ReadsOnlyTheUsersOwnRegularFileThatNobodyElseMayWrite) {
    const PlantedCase& c = GetParam();
    QTemporaryDir dir;
    const QString own = dir.path() + "/own.ini";
    writeBytes(own, "settings");
    // The link's target would pass as trusted by itself, so the link row can fail for no reason
    // other than being a link.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    const QString path = dir.path() + "/ucc.ini";
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kind(c.kind);
    if (kind == "file") {
        writeBytes(path, "settings");
    } else if (kind == "link") {
        ASSERT_TRUE(QFile::link(own, path));
    } else if (kind == "fifo") {
        // Nothing opens the writing end, so a plain blocking open for reading would hang the test
        // here rather than fail the row.
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    } else {
        ASSERT_TRUE(QDir().mkdir(path));
    }
    // chmod follows links, so on the link row it would change own.ini instead.
    if (kind != "link") {
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
    }
    std::optional<uint> owner;
    // Giving a file away takes root. Without it the file stays the user's and the expected owner
    // moves instead: with id 1000 the read expects 1001, so owner and expectation differ either
    // way.
    if (c.givenAway && ::geteuid() == 0) {
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    } else if (c.givenAway) {
        owner = platform::currentUserId() + 1;
    }

    // The limit of 100 lies well above the 8 bytes of "settings", so truncation plays no part in
    // these rows.
    const platform::ReadResult read = platform::readTrustedFile(path, 100, owner);
    EXPECT_EQ(read.ok, c.trusted) << read.error.toStdString();
    // A refusal must hand out no bytes at all and must say why; a success must leave the error
    // empty.
    EXPECT_EQ(read.bytes, c.trusted ? QByteArray("settings") : QByteArray());
    EXPECT_EQ(read.error.isEmpty(), c.trusted);
    // Following the link is what the ordinary bounded read does.
    if (kind == "link") {
        EXPECT_EQ(platform::readFileStart(path, 100).bytes, "settings");
    }
}

// Rows differ in one property where they can: "ownReadableByAll" and "anotherUsers" share mode
// 0644 and differ in the owner alone, and 0660 adds just the group's write bit to 0600. The names
// become part of the test names, so they must be unique and hold no spaces or dashes.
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
                         [](const auto& test) { return std::string(test.param.name); });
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
    // Both readers must keep the same contract: reaching the limit is a success with exactly 100
    // bytes, and the rest is reported through the flag.
    for (const platform::ReadResult& read :
         {platform::readFileStart(path, 100), platform::readTrustedFile(path, 100)}) {
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.bytes, QByteArray(100, 'x'));
        EXPECT_TRUE(read.truncated);
    }
    // The limit equals the file's size, 1048576 bytes. A reader that took "limit reached" for
    // "more follows" would fail here.
    const platform::ReadResult exact = platform::readFileStart(path, 1 << 20);
    EXPECT_EQ(exact.bytes.size(), 1 << 20);
    EXPECT_FALSE(exact.truncated);
    EXPECT_FALSE(platform::readFileStart(dir.path() + "/missing.ini", 100).ok);
}

} // namespace

#ifndef Q_OS_WIN
namespace {

const QByteArray Json = "{\"status\": \"compiled\"}\n";

// Uses lstat, so a link is described itself and not its target. A failure is recorded but does not
// stop the caller, since ASSERT macros work only in functions that return void.
struct stat statusOf(const QString& path) {
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// A folder that every user may write to (sticky, as /tmp) and one of the user's own; with a second
// user, also a game installed for the group of both and a folder of that user's.
struct Folders {
    // Checks with EXPECT because a constructor cannot hold ASSERT macros. Without a second user
    // the games and theirs folders are not made, so their paths lead nowhere.
    explicit Folders(const OtherUser* other = nullptr) {
        EXPECT_TRUE(dir.isValid() && QDir().mkpath(shared("")) && QDir().mkpath(home("")));
        // A separate chmod is needed because the umask would strip write bits at creation.
        EXPECT_EQ(::chmod(QFile::encodeName(shared("")).constData(), 01777), 0);
        if (!other)
            return;
        EXPECT_TRUE(QDir().mkpath(games("")) && other->shareWithGroup(games("")));
        EXPECT_TRUE(QDir().mkpath(theirs("")));
        EXPECT_EQ(::chown(QFile::encodeName(theirs("")).constData(), other->uid(), other->gid()), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(theirs("")).constData(), 0755), 0);
    }
    QString shared(const QString& name) const { return dir.path() + "/tmp/" + name; }
    QString home(const QString& name) const { return dir.path() + "/home/" + name; }
    QString games(const QString& name) const { return dir.path() + "/games/" + name; }
    QString theirs(const QString& name) const { return dir.path() + "/theirs/" + name; }

    // Deletes the whole tree when it goes, so the paths above are good only while this object
    // lives.
    QTemporaryDir dir;
};

// What a case lays out with: the folders, the second user, and a way to give a link to that user.
struct Layout {
    const Folders& folders;
    const OtherUser& other;
    std::function<void(const QString&)> giveAway;

    // The second user lays the link in a folder of the layout, as that user could.
    void laidByThem(const QString& target, const QString& link) const {
        const QFileInfo info(link);
        // ln runs as the second user inside the link's folder, which makes that user the link's
        // owner. The ASSERT leaves just this function, so the test has to look for a fatal failure
        // after planting.
        ASSERT_TRUE(other.run("ln", {"-s", target, info.fileName()}, info.absolutePath()))
            << link.toStdString();
        ASSERT_EQ(info.symLinkTarget(), target);
    }
};

struct LinkCase {
    const char* name;
    // Lays out the links and files, and gives the path to write.
    std::function<QString(const Layout&)> plant;
    bool refused;
    // A name inside the home folder; null when the write is refused.
    const char* written; // the file that gets the bytes when the write is not refused
};

} // namespace

TEST(SafeWrite, FollowsOnlyLinksThatNoOtherUserCouldHaveLaid) {
    QString whyNot;
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    if (!user)
        GTEST_SKIP() << whyNot.toStdString() << "; the single-user rule is checked below";
    const OtherUser& other = *user;
    // Each case gives one combination of link owner, folder and target.
    const LinkCase cases[] = {
        {"plantedLinkInAStickyFolder",
         [](const Layout& l) {
             l.laidByThem(l.folders.home(".bashrc"), l.folders.shared("build.json"));
             return l.folders.shared("build.json");
         },
         true, nullptr},
        {"plantedLinkInAGameOfTheirGroup",
         [](const Layout& l) {
             l.laidByThem(l.folders.home(".bashrc"), l.folders.games("report.json"));
             return l.folders.games("report.json");
         },
         true, nullptr},
        {"plantedLinkInTheirOwnFolder",
         [](const Layout& l) {
             l.laidByThem(l.folders.home(".bashrc"), l.folders.theirs("report.json"));
             return l.folders.theirs("report.json");
         },
         true, nullptr},
        {"ownLinkInAStickyFolder",
         [](const Layout& l) {
             QFile::link(l.folders.home("report.json"), l.folders.shared("mine.json"));
             return l.folders.shared("mine.json");
         },
         false, "report.json"},
        {"ownLinkInAGameOfTheGroup",
         [](const Layout& l) {
             QFile::link(l.folders.home("report.json"), l.folders.games("mine.json"));
             return l.folders.games("mine.json");
         },
         false, "report.json"},
        {"theirLinkInAFolderOnlyTheUserMayWrite",
         [](const Layout& l) {
             // The link belongs to the other user, but that user could not have put it in this
             // folder, so it is followed and .bashrc does get the new bytes.
             QFile::link(l.folders.home(".bashrc"), l.folders.home("build.json"));
             l.giveAway(l.folders.home("build.json"));
             return l.folders.home("build.json");
         },
         false, ".bashrc"},
        {"linkToAnotherUsersFile",
         [](const Layout& l) {
             // Here the link is the user's own and the owner of the target decides.
             writeBytes(l.folders.home("theirs.json"), "theirs\n");
             l.giveAway(l.folders.home("theirs.json"));
             QFile::link(l.folders.home("theirs.json"), l.folders.home("link.json"));
             return l.folders.home("link.json");
         },
         true, nullptr},
        {"ownLinkThroughAPlantedOne",
         [](const Layout& l) {
             // The first link is harmless by itself; the planted one is the second hop, so a check
             // of the first link alone would let the write reach .bashrc.
             l.laidByThem(l.folders.home(".bashrc"), l.folders.games("planted"));
             QFile::link(l.folders.games("planted"), l.folders.home("build.json"));
             return l.folders.home("build.json");
         },
         true, nullptr},
        {"ownLinkToNothingYet",
         [](const Layout& l) {
             // The target does not exist yet: the write must create made.json and leave the link
             // standing.
             QFile::link(l.folders.home("made.json"), l.folders.home("new.json"));
             return l.folders.home("new.json");
         },
         false, "made.json"},
    };
    const QByteArray bashrc = "alias ls='ls --color'\n";
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, so bytes written into .bashrc by one case cannot mislead the
        // next.
        const Folders t(&other);
        writeBytes(t.home(".bashrc"), bashrc);
        writeBytes(t.home("report.json"), "earlier\n");
        const Layout layout{
            t, other, [&other](const QString& path) {
                // lchown changes the link itself; chown would follow it and give away .bashrc.
                ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), other.uid(), other.gid()), 0);
            }};
        const QString path = c.plant(layout);
        if (::testing::Test::HasFatalFailure())
            return;
        QString error;
        EXPECT_EQ(platform::writeFileSafely(path, Json, &error), !c.refused) << error.toStdString();
        // The message must name the link exactly when the case is refused, so a write that failed
        // for another reason does not pass as a refusal.
        EXPECT_EQ(error.contains("symbolic link"), c.refused) << error.toStdString();
        // A null name compares unequal to ".bashrc", so refused cases expect the old content.
        EXPECT_EQ(testfiles::readBytes(t.home(".bashrc")),
                  c.written == QByteArray(".bashrc") ? Json : bashrc);
        EXPECT_TRUE(S_ISLNK(statusOf(path).st_mode));
        if (c.written) {
            EXPECT_EQ(testfiles::readBytes(t.home(c.written)), Json);
        }
    }
}

TEST(SafeWrite, RefusesALinkInAStickyFolderThatIsNotTheWritersOwn) {
    const Folders f;
    const auto home = [&](const QString& name) { return f.home(name); };
    const auto shared = [&](const QString& name) { return f.shared(name); };
    writeBytes(home(".bashrc"), "mine\n");
    ASSERT_TRUE(QFile::link(home(".bashrc"), shared("build.json")));
    QString error;
    // The link belongs to the test's user while the writer is given as another id, which stages a
    // foreign link without a second account. The same link is followed further down, where the
    // writer is left at its default.
    EXPECT_FALSE(
        platform::writeFileSafely(shared("build.json"), Json, &error, platform::currentUserId() + 1));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testfiles::readBytes(home(".bashrc")), "mine\n");
    EXPECT_TRUE(platform::writeFileSafely(shared("build.json"), Json, &error)) << error.toStdString();
    EXPECT_EQ(testfiles::readBytes(home(".bashrc")), Json);
}

TEST(SafeWrite, ReplacesARegularFileAndWritesPipesInPlace) {
    const Folders f;
    const auto home = [&](const QString& name) { return f.home(name); };
    writeBytes(home("report.json"), "earlier\n");
    const ino_t before = statusOf(home("report.json")).st_ino;
    QString error;
    ASSERT_TRUE(platform::writeFileSafely(home("report.json"), Json, &error)) << error.toStdString();
    EXPECT_EQ(testfiles::readBytes(home("report.json")), Json);
    // A new inode number shows that a new file took the name, rather than the old one being
    // emptied and refilled.
    EXPECT_NE(statusOf(home("report.json")).st_ino, before);

    const QString fifo = home("report.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a pipe for writing waits for a reader, so the reading end needs its own thread.
    // readAll() returns once the writer has closed its end.
    std::thread reader([&] {
        QFile file(fifo);
        if (file.open(QIODevice::ReadOnly))
            received = file.readAll();
    });
    const bool written = platform::writeFileSafely(fifo, Json, &error);
    // The join comes before the checks: it makes received safe to read, and leaving the test with
    // the thread unjoined would end the process.
    reader.join();
    EXPECT_TRUE(written) << error.toStdString();
    EXPECT_EQ(received, Json);
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
}

TEST(SafeWrite, WritesADeviceInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device of the test's own needs root";
    const Folders f;
    // The test's own device that discards what it is given, as the machine's /dev/null does.
    const QString device = f.home("null");
    ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    // On a nodev mount mknod succeeds but opening the device fails, so only a trial open tells.
    if (!QFile(device).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "the test's folder lies on a file system without devices (nodev)";
    QString error;
    ASSERT_TRUE(platform::writeFileSafely(device, Json, &error)) << error.toStdString();
    const struct stat after = statusOf(device);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // The same device numbers show that the node was written to and not replaced by a file.
    EXPECT_EQ(after.st_rdev, makedev(1, 3));
}
#endif
