/*
 * Checks file helpers on real files in temporary folders: a read that accepts only a regular file
 * of the expected owner which nobody else may write, a read that stops at a limit, and a write
 * that follows some links and refuses others. Files of another user are had in two ways. Run as
 * root, a test gives the file or link away; otherwise it keeps the file and passes an expected
 * owner one above the current user's id, which makes its own file look foreign. Whatever needs
 * POSIX modes, links or pipes is built only off Windows.
 */
#include "platform/TrustedFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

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
    // Not applied to a link, whose entry in the table is 0.
    mode_t mode;
    bool givenAway; // owned by another user (chown where the test runs as root, else another expected owner)
    bool trusted;
};

// googletest finds this by its name and prints the case's label with a failure instead of the raw
// bytes of the struct.
void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class TrustedRead : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(TrustedRead, ReadsOnlyTheUsersOwnRegularFileThatNobodyElseMayWrite) {
    const PlantedCase& c = GetParam();
    QTemporaryDir dir;
    const QString own = dir.path() + "/own.ini";
    writeBytes(own, "settings");
    // The link's target would pass every check by itself, so a refusal of the link can only be due
    // to the link.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    const QString path = dir.path() + "/ucc.ini";
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kind(c.kind);
    if (kind == "file") {
        writeBytes(path, "settings");
    } else if (kind == "link") {
        ASSERT_TRUE(QFile::link(own, path));
    } else if (kind == "fifo") {
        // Nobody writes to this pipe. A plain open for reading would wait for a writer, so the
        // test ends only if the read does not block.
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
    } else {
        ASSERT_TRUE(QDir().mkdir(path));
    }
    // chmod() follows links and would change own.ini instead.
    if (kind != "link") {
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
    }
    // Left empty unless the case needs a foreign owner without root.
    std::optional<uint> owner;
    if (c.givenAway && ::geteuid() == 0) {
        // Root can open the file whatever its owner and mode, so the refusal has to come from the
        // check of the owner and not from a failed open.
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    } else if (c.givenAway) {
        owner = platform::currentUserId() + 1;
    }

    const platform::ReadResult read = platform::readTrustedFile(path, 100, owner);
    EXPECT_EQ(read.ok, c.trusted) << read.error.toStdString();
    // A refused file gives no bytes at all, only an error. The limit of 100 is well above the 8
    // bytes written, so it plays no part here.
    EXPECT_EQ(read.bytes, c.trusted ? QByteArray("settings") : QByteArray());
    EXPECT_EQ(read.error.isEmpty(), c.trusted);
    // Following the link is what the ordinary bounded read does.
    if (kind == "link") {
        EXPECT_EQ(platform::readFileStart(path, 100).bytes, "settings");
    }
}

// The labels become part of the test names, so they must be unique and hold only letters and
// digits. Reading by others is accepted (0644), writing by the group or by all is not (0660,
// 0666), even when the owner is right.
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
    // Both reads keep the first 100 of 1048576 bytes, and stopping at the limit is a success with
    // truncated set, not an error.
    for (const platform::ReadResult& read :
         {platform::readFileStart(path, 100), platform::readTrustedFile(path, 100)}) {
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.bytes, QByteArray(100, 'x'));
        EXPECT_TRUE(read.truncated);
    }
    // A limit of exactly the file's size is not truncation; that takes at least one byte beyond
    // the limit.
    const platform::ReadResult exact = platform::readFileStart(path, 1 << 20);
    EXPECT_EQ(exact.bytes.size(), 1 << 20);
    EXPECT_FALSE(exact.truncated);
    EXPECT_FALSE(platform::readFileStart(dir.path() + "/missing.ini", 100).ok);
}

} // namespace

#ifndef Q_OS_WIN
namespace {

const QByteArray Json = "{\"status\": \"compiled\"}\n";

// lstat() describes a link itself and not its target, which the checks for S_ISLNK need. EXPECT is
// used because ASSERT works only in functions that return void; after a failure the caller gets a
// zeroed status.
struct stat statusOf(const QString& path) {
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// A folder that every user may write to (sticky, as /tmp) and one of the user's own.
struct Folders {
    Folders() {
        EXPECT_TRUE(dir.isValid() && QDir().mkpath(shared("")) && QDir().mkpath(home("")));
        // The leading 1 is the sticky bit: everybody may add entries, but only an entry's owner,
        // the folder's owner or root may remove or rename it. The mode is set by chmod() because
        // the umask would cut it down when the folder is made.
        EXPECT_EQ(::chmod(QFile::encodeName(shared("")).constData(), 01777), 0);
    }
    QString shared(const QString& name) const { return dir.path() + "/tmp/" + name; }
    QString home(const QString& name) const { return dir.path() + "/home/" + name; }

    QTemporaryDir dir;
};

// One layout of links for the write. The plant function builds it in fresh Folders, hands some
// entries to the other user through its second argument and returns the path to write to.
struct LinkCase {
    const char* name;
    // Lays out the links and files, and gives the path to write; "theirs" things are another user's.
    std::function<QString(const Folders&, const std::function<void(const QString&)>& theirs)> plant;
    bool refused;
    // A name in the home folder, and null where the write is refused.
    const char* written; // the file that gets the bytes when the write is not refused
};

} // namespace

TEST(SafeWrite, FollowsOnlyLinksThatNoOtherUserCouldHaveLaid) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of two users need root; the single-user rule is checked below";
    // Every step of a chain counts, not just the first: build.json is the user's own link in the
    // user's own folder, but it leads through a planted one and is refused. A link of one's own to
    // another user's file is refused as well, while one whose target does not exist yet gets that
    // target made.
    const LinkCase cases[] = {
        {"plantedLinkInAStickyFolder",
         [](const Folders& t, const auto& theirs) {
             QFile::link(t.home(".bashrc"), t.shared("build.json"));
             theirs(t.shared("build.json"));
             return t.shared("build.json");
         },
         true, nullptr},
        {"ownLinkInAStickyFolder",
         [](const Folders& t, const auto&) {
             QFile::link(t.home("report.json"), t.shared("mine.json"));
             return t.shared("mine.json");
         },
         false, "report.json"},
        {"linkToAnotherUsersFile",
         [](const Folders& t, const auto& theirs) {
             writeBytes(t.home("theirs.json"), "theirs\n");
             theirs(t.home("theirs.json"));
             QFile::link(t.home("theirs.json"), t.home("link.json"));
             return t.home("link.json");
         },
         true, nullptr},
        {"ownLinkThroughAPlantedOne",
         [](const Folders& t, const auto& theirs) {
             QFile::link(t.home(".bashrc"), t.shared("planted"));
             theirs(t.shared("planted"));
             QFile::link(t.shared("planted"), t.home("build.json"));
             return t.home("build.json");
         },
         true, nullptr},
        {"ownLinkToNothingYet",
         [](const Folders& t, const auto&) {
             QFile::link(t.home("made.json"), t.home("new.json"));
             return t.home("new.json");
         },
         false, "made.json"},
    };
    const QByteArray bashrc = "alias ls='ls --color'\n";
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Folders t;
        writeBytes(t.home(".bashrc"), bashrc);
        writeBytes(t.home("report.json"), "earlier\n");
        // lchown() changes the link itself; chown() would follow it and give away .bashrc.
        const QString path = c.plant(t, [](const QString& link) {
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
        });
        QString error;
        EXPECT_EQ(platform::writeFileSafely(path, Json, &error), !c.refused) << error.toStdString();
        // A refusal has to name the link as its reason, so a write that failed for some other
        // cause does not pass for one.
        EXPECT_EQ(error.contains("symbolic link"), c.refused) << error.toStdString();
        EXPECT_EQ(testfiles::readBytes(t.home(".bashrc")), bashrc);
        // Holds for the accepted cases too: the bytes go to the file at the end of the link, and
        // the link is not replaced by a regular file.
        EXPECT_TRUE(S_ISLNK(statusOf(path).st_mode));
        if (c.written) {
            EXPECT_EQ(testfiles::readBytes(t.home(c.written)), Json);
        }
    }
}

// Needs no root. With the writer given as the next user id, the link in the sticky folder counts
// as somebody else's and .bashrc keeps its content; the same link is then followed when the writer
// is the current user.
TEST(SafeWrite, RefusesALinkInAStickyFolderThatIsNotTheWritersOwn) {
    const Folders f;
    const auto home = [&](const QString& name) { return f.home(name); };
    const auto shared = [&](const QString& name) { return f.shared(name); };
    writeBytes(home(".bashrc"), "mine\n");
    ASSERT_TRUE(QFile::link(home(".bashrc"), shared("build.json")));
    QString error;
    EXPECT_FALSE(
        platform::writeFileSafely(shared("build.json"), Json, &error, platform::currentUserId() + 1));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testfiles::readBytes(home(".bashrc")), "mine\n");
    EXPECT_TRUE(platform::writeFileSafely(shared("build.json"), Json, &error)) << error.toStdString();
    EXPECT_EQ(testfiles::readBytes(home(".bashrc")), Json);
}

TEST(SafeWrite, ReplacesARegularFileAndWritesDevicesAndPipesInPlace) {
    const Folders f;
    const auto home = [&](const QString& name) { return f.home(name); };
    writeBytes(home("report.json"), "earlier\n");
    // A different inode afterwards shows that a new file took over the name instead of the old one
    // being overwritten where it was.
    const ino_t before = statusOf(home("report.json")).st_ino;
    QString error;
    ASSERT_TRUE(platform::writeFileSafely(home("report.json"), Json, &error)) << error.toStdString();
    EXPECT_EQ(testfiles::readBytes(home("report.json")), Json);
    EXPECT_NE(statusOf(home("report.json")).st_ino, before);

    ASSERT_TRUE(platform::writeFileSafely("/dev/null", Json, &error)) << error.toStdString();
    // Putting a new file in place of a device would turn /dev/null into a regular file, which root
    // is able to do.
    EXPECT_TRUE(S_ISCHR(statusOf("/dev/null").st_mode));

    const QString fifo = home("report.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a pipe for writing waits until somebody reads it, so the reader needs a thread of
    // its own. readAll() ends when the writer closes the pipe.
    std::thread reader([&] {
        QFile file(fifo);
        if (file.open(QIODevice::ReadOnly))
            received = file.readAll();
    });
    const bool written = platform::writeFileSafely(fifo, Json, &error);
    // The thread fills received, so it may be looked at only after the join. The write's result is
    // kept until then too, since leaving the test with an unjoined thread would end the program.
    reader.join();
    EXPECT_TRUE(written) << error.toStdString();
    EXPECT_EQ(received, Json);
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
}
#endif
