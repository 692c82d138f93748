/*
 * Runs SourceLink against real folders in a temporary directory: a link in the game folder leads
 * to the package's sources, a record of it lies in the configuration folder, and both go when the
 * guard removes them or ends. The tests start from the fixture's game and source folders, compare
 * the outcome and the message, then look at the disk itself. The record is what tells a link left
 * by a crashed run from one the user made, so link and record are mostly checked together. The
 * last test makes no link and only maps paths.
 */
#include "platform/MadeLinks.h"
#include "platform/SourceLink.h"
#include "support/EnvironmentGuard.h"
#include "support/TestFiles.h"
#include "support/UnderWine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using platform::LinkedFolder;
using platform::SourceLink;
using Outcome = platform::SourceLink::Outcome;

namespace {

// A game folder and, beside it, the user's package folder src/MyPkg with one script.
class SourceLinkTest : public ::testing::Test {
protected:
    // Leaves game/MyPkg unmade, so that make() finds the name free unless a test puts something
    // there first. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The records of each case's links in a configuration folder of its own
        m_environment.setPath("XDG_CONFIG_HOME", real("config"));
        // Set beside XDG_CONFIG_HOME, to the same folder, so that the setup needs no branch for
        // the platform.
        m_environment.setPath("APPDATA", real("config"));
        ASSERT_TRUE(QDir().mkpath(real("game/System")));
        testfiles::writeBytes(real("src/MyPkg/Classes/X.uc"), "class X extends Object;\r\n");
    }

    // Forward slashes, for Qt's own file calls. What goes to SourceLink or is compared with its
    // paths and messages mostly goes through native() instead, which differs only where the
    // separator is not a slash.
    QString real(const QString& relative) const { return m_dir.path() + "/" + relative; }
    QString native(const QString& relative) const { return QDir::toNativeSeparators(real(relative)); }
    QString link() const { return real("game/MyPkg"); }
    // Asks about the entry itself, so a dangling link counts as well. QFileInfo::exists() follows
    // the link, which is why the tests for "nothing is there" ask both.
    static bool isLink(const QString& path) {
        const QFileInfo info(path);
        return info.isSymLink() || info.isJunction();
    }

    // The message is cleared first, so one from an earlier call cannot pass for this one's. The
    // link lives no longer than the guard, so the caller has to keep the guard while it looks at
    // the link.
    Outcome make(SourceLink& guard, const QString& source = QStringLiteral("src/MyPkg"),
                 const QString& game = QStringLiteral("game")) {
        m_error.clear();
        return guard.make(native(game), native(source), &m_error);
    }
    // The records of the links made, in the user's own folder.
    static QStringList records() {
        // A folder that does not exist gives an empty list too, so "no records" also holds when
        // none was ever written.
        return QDir(platform::madeLinksFolder()).entryList(QDir::Files | QDir::Hidden);
    }
#ifndef Q_OS_WIN
    // Links as a run that Brevlon never ended would leave it: made, recorded, and not removed.
    void makeAndCrash(const QString& source = QStringLiteral("src/MyPkg"),
                      const QString& game = QStringLiteral("game")) {
        // The child leaves through _exit(), which runs no destructors: its guard never removes the
        // link, and the fixture's temporary folder, which the child shares, is not deleted under
        // the parent. The exit status carries the outcome, 0 for Linked and 1 for the rest.
        const pid_t child = ::fork();
        if (child == 0) {
            SourceLink guard;
            QString error;
            ::_exit(guard.make(native(game), native(source), &error) == Outcome::Linked ? 0 : 1);
        }
        int status = 0;
        // Waiting for the child's end makes sure that link and record are complete before the test
        // goes on.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(QFileInfo(real(game + "/MyPkg")).isSymLink());
    }
#endif

    // Deleted with all it holds when the fixture ends. The guards are locals of the test bodies,
    // so they end while the folder still exists.
    QTemporaryDir m_dir;
    EnvironmentGuard m_environment;
    QString m_error;
};

} // namespace

// Goes through the whole life of a link: made, removed by hand, made again by the same guard, and
// removed by the guard's end.
TEST_F(SourceLinkTest, LinksTheGamesPackageFolderToTheSourcesAndRemovesItAgain) {
#ifndef Q_OS_WIN
    // A umask that lets the group write, as many systems give their users
    const mode_t umaskBefore = ::umask(002);
#endif
    {
        // The inner scope ends the guard before the last checks, which look at what its destructor
        // left.
        SourceLink guard;
        const Outcome made = make(guard);
        // Only a failure under Wine is skipped; a wrong outcome of another kind still fails the
        // test below.
        if (made == Outcome::Failed && runsUnderWine())
            GTEST_SKIP() << "Wine makes no junctions: " << m_error.toStdString();
        ASSERT_EQ(made, Outcome::Linked) << m_error.toStdString();
        EXPECT_TRUE(isLink(link()));
        EXPECT_EQ(testfiles::readBytes(link() + "/Classes/X.uc"), "class X extends Object;\r\n");
        EXPECT_EQ(guard.folder().link, native("game/MyPkg"));
        EXPECT_EQ(guard.folder().source, native("src/MyPkg"));
        EXPECT_TRUE(guard.folder().made);
        // Recorded in the user's own folder, for the user alone
        ASSERT_EQ(records().size(), 1);
        const QString record = platform::madeLinksFolder() + "/" + records().first();
        // The record is found by the link's path, in the native form that make() was given.
        EXPECT_TRUE(platform::madeLink(native("game/MyPkg")).has_value());
#ifndef Q_OS_WIN
        // Qt reports the current user's rights beside the owner's, so the User flags are masked
        // out. What remains must be 0600; with the umask of 002 a file made by default would be
        // 0664 and show the group's and others' flags here.
        EXPECT_EQ(QFile::permissions(record) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);
#endif

        ASSERT_TRUE(guard.remove());
        EXPECT_FALSE(isLink(link()) || QFileInfo::exists(link()));
        EXPECT_TRUE(records().isEmpty());
        // A guard whose link was removed can be used again, and this second link is the one that
        // the scope's end has to remove.
        ASSERT_EQ(make(guard), Outcome::Linked) << m_error.toStdString();
    }
#ifndef Q_OS_WIN
    ::umask(umaskBefore);
#endif
    // The guard's end removes it too, with its record, and the sources stay whole.
    EXPECT_FALSE(isLink(link()) || QFileInfo::exists(link()));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(real("src/MyPkg/Classes/X.uc")));
}

// Refusal has to hold twice: make() leaves the folder alone, and so does the end of a guard that
// made nothing.
TEST_F(SourceLinkTest, ARealFolderOfThatNameIsNeverTouched) {
    testfiles::writeBytes(real("game/MyPkg/Classes/Old.uc"), "old");
    {
        SourceLink guard;
        ASSERT_EQ(make(guard), Outcome::Refused);
        EXPECT_EQ(m_error, native("game/MyPkg") + " exists and is not " + native("src/MyPkg") +
                               ": move it away or compile there");
    }
    EXPECT_FALSE(isLink(link()));
    EXPECT_EQ(testfiles::readBytes(real("game/MyPkg/Classes/Old.uc")), "old");

    // So is a file of that name
    ASSERT_TRUE(QDir(real("game/MyPkg")).removeRecursively());
    // link() is now the path of a plain file, so the name is taken without being a folder.
    testfiles::writeBytes(link(), "a file");
    SourceLink guard;
    EXPECT_EQ(make(guard), Outcome::Refused);
    EXPECT_EQ(testfiles::readBytes(link()), "a file");
}

// The source given is game/MyPkg itself. The guard still names it as the link, but with made
// false, and its end must not delete the sources.
TEST_F(SourceLinkTest, SourcesKeptInTheGameFolderNeedNoLink) {
    testfiles::writeBytes(real("game/MyPkg/Classes/Y.uc"), "y");
    {
        SourceLink guard;
        ASSERT_EQ(make(guard, "game/MyPkg"), Outcome::SameFolder) << m_error.toStdString();
        EXPECT_EQ(guard.folder().link, native("game/MyPkg"));
        EXPECT_FALSE(guard.folder().made);
    }
    EXPECT_FALSE(isLink(link()));
    EXPECT_EQ(testfiles::readBytes(real("game/MyPkg/Classes/Y.uc")), "y");
}

// Each case breaks one thing only. A source that is a file gives the same message as one that is
// missing, since neither is a folder.
TEST_F(SourceLinkTest, NothingToLinkFromOrTo) {
    const struct {
        const char* name;
        QString game;
        QString source;
    } cases[] = {
        {"NoSourceFolder", native("game"), native("src/Missing")},
        {"SourceIsAFile", native("game"), native("src/MyPkg/Classes/X.uc")},
        {"NoGameFolder", native("nogame"), native("src/MyPkg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceLink guard;
        QString error;
        EXPECT_EQ(guard.make(c.game, c.source, &error), Outcome::Failed);
        EXPECT_TRUE(error.startsWith("Unable to find directory: ")) << error.toStdString();
    }
}

// A link that could not be recorded would be one that no later run knows to be Brevlon's.
TEST_F(SourceLinkTest, NoLinkWithoutItsRecord) {
    // With a plain file at that path no folder can be made below it, so writing the record fails
    // although game and sources are in order.
    testfiles::writeBytes(real("config"), "a file where the configuration folder should be");
    SourceLink guard;
    ASSERT_EQ(make(guard), Outcome::Failed);
    EXPECT_TRUE(
        m_error.startsWith("Unable to write " + QDir::toNativeSeparators(platform::madeLinksFolder())))
        << m_error.toStdString();
    EXPECT_FALSE(isLink(link()) || QFileInfo::exists(link()));
}

#ifndef Q_OS_WIN
// A mod author's own link <game>/MyPkg -> ~/src/MyPkg: used as it is when it leads to the sources,
// refused as a real folder is when it leads elsewhere, and never taken over nor removed.
TEST_F(SourceLinkTest, TheUsersOwnLinkStays) {
    testfiles::writeBytes(real("elsewhere/Classes/Z.uc"), "z");
    // checkout leads to src, so checkout/MyPkg and src/MyPkg are one folder under two paths.
    // Comparing the link's target as text would take them for different ones.
    ASSERT_TRUE(QFile::link(real("src"), real("checkout")));
    const struct {
        const char* name;
        const char* entry; // the user's link, in the game folder
        QString target;
        Outcome outcome;
    } cases[] = {
        {"ToTheSources", "MyPkg", real("src/MyPkg"), Outcome::SameFolder},
        {"ToTheSourcesThroughAnotherLink", "MyPkg", real("checkout/MyPkg"), Outcome::SameFolder},
        {"ToTheSourcesInOtherLetterCase", "mypkg", real("src/MyPkg"), Outcome::SameFolder},
        {"ToAnotherFolder", "MyPkg", real("elsewhere"), Outcome::Refused},
        {"Dangling", "MyPkg", real("gone"), Outcome::Refused},
        {"ToAFile", "MyPkg", real("elsewhere/Classes/Z.uc"), Outcome::Refused},
        {"ToAnotherFolderInOtherLetterCase", "mypkg", real("elsewhere"), Outcome::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry may be spelled "mypkg" while the package is MyPkg. On a file system that tells
        // case apart these are two names, and the user's entry has to be found all the same.
        const QString users = real("game/") + c.entry;
        ASSERT_TRUE(QFile::link(c.target, users));
        {
            SourceLink guard;
            ASSERT_EQ(make(guard), c.outcome) << m_error.toStdString();
            if (c.outcome == Outcome::SameFolder) {
                // The folder is named as the user's entry is spelled, for example game/mypkg and
                // not game/MyPkg.
                EXPECT_EQ(guard.folder().link, QDir::toNativeSeparators(users));
                EXPECT_EQ(guard.folder().source, native("src/MyPkg"));
                EXPECT_FALSE(guard.folder().made);
            } else {
                EXPECT_EQ(m_error, QDir::toNativeSeparators(users) + " exists and is not " +
                                       native("src/MyPkg") + ": move it away or compile there");
            }
        }
        // Read after the guard's end, so it covers both make() and the destructor. The target is
        // read from the link itself, which works for the dangling one too.
        EXPECT_EQ(QFileInfo(users).symLinkTarget(), c.target) << "the user's link is as it was";
        EXPECT_TRUE(records().isEmpty());
        // Removes the link and not what it leads to, and so frees the name for the next case.
        ASSERT_TRUE(QFile::remove(users));
    }
    EXPECT_EQ(testfiles::readBytes(real("elsewhere/Classes/Z.uc")), "z");
}

// What a run that Brevlon never ended leaves (a link and its record) the next run takes over,
// wherever the sources are now; and the record is believed only when it is the user's alone.
TEST_F(SourceLinkTest, ALinkThatACrashLeftIsTakenOver) {
    testfiles::writeBytes(real("other/MyPkg/Classes/X.uc"), "other");
    // A second path to the same game folder: the record was made for game/MyPkg, and the next run
    // asks for same-game/MyPkg.
    ASSERT_TRUE(QFile::link(real("game"), real("same-game")));
    const struct {
        const char* name;
        const char* source; // of the next run
        const char* game;   // as the next run names it
    } cases[] = {
        {"SameSources", "src/MyPkg", "game"},
        {"SourcesElsewhereNow", "other/MyPkg", "game"},
        {"GameFolderSpelledOtherwise", "other/MyPkg", "same-game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeAndCrash();
        {
            SourceLink guard;
            ASSERT_EQ(make(guard, c.source, c.game), Outcome::Linked) << m_error.toStdString();
            // The link has to lead to this run's sources. In the second case it led to src/MyPkg
            // after the crash and must now lead to other/MyPkg.
            EXPECT_EQ(QFileInfo(link()).symLinkTarget(), real(c.source));
            // Taking over replaces the old record and does not add a second one.
            EXPECT_EQ(records().size(), 1);
        }
        EXPECT_FALSE(isLink(link()));
        EXPECT_TRUE(records().isEmpty());
    }

    makeAndCrash();
    const QString record = platform::madeLinksFolder() + "/" + records().first();
    // 0620 lets the group write. Nothing else about the link or its record changes, so the refusal
    // below comes from the permissions alone.
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0620), 0);
    {
        SourceLink guard;
        EXPECT_EQ(make(guard, "other/MyPkg"), Outcome::Refused) << "a record others could write is no proof";
    }
    EXPECT_EQ(QFileInfo(link()).symLinkTarget(), real("src/MyPkg"));
    // Once the record is the user's alone again it is believed, and the same link that was refused
    // is now removed.
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0600), 0);
    platform::removeLeftoverLinks(native("game"));
    EXPECT_FALSE(isLink(link()));
    EXPECT_TRUE(records().isEmpty());
}

// Before a compile links anything, the links that earlier runs left in that game folder go, and
// nothing else: not the user's links, not what was left in another game folder.
TEST_F(SourceLinkTest, LeftoverLinksOfTheGameFolderAreRemoved) {
    ASSERT_TRUE(QDir().mkpath(real("game2/System")));
    testfiles::writeBytes(real("src/Base/Classes/B.uc"), "b");
    makeAndCrash();
    makeAndCrash("src/MyPkg", "game2");
    // The user's own link, made without a record. That is all that sets it apart from the leftover
    // beside it.
    ASSERT_TRUE(QFile::link(real("src/Base"), real("game/Base")));
    ASSERT_EQ(records().size(), 2);

    platform::removeLeftoverLinks(native("game"));
    EXPECT_FALSE(isLink(link()));
    EXPECT_TRUE(QFileInfo(real("game/Base")).isSymLink());
    EXPECT_TRUE(QFileInfo(real("game2/MyPkg")).isSymLink());
    EXPECT_EQ(records().size(), 1);
    // The one record left is the other game folder's, so a later run there can still recognise its
    // link.
    EXPECT_TRUE(platform::madeLink(native("game2/MyPkg")).has_value());
}

// The link is swapped for something else behind the guard's back, while its record stays. remove()
// then has to drop the record, leave the new entry alone and still report success.
TEST_F(SourceLinkTest, RemovesOnlyALinkThatIsStillItsOwn) {
    const struct {
        const char* name;
        // Plain function pointers cannot capture the fixture, so the paths are passed in.
        void (*replace)(const QString& link, const QString& root);
    } cases[] = {
        {"LinkedElsewhere",
         [](const QString& link, const QString& root) { QFile::link(root + "/elsewhere", link); }},
        {"RealFolder", [](const QString& link, const QString&) { QDir().mkpath(link); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(real("elsewhere"));
        SourceLink guard;
        ASSERT_EQ(make(guard), Outcome::Linked) << m_error.toStdString();
        ASSERT_TRUE(QFile::remove(link()));
        c.replace(link(), m_dir.path());
        EXPECT_TRUE(guard.remove());
        // isDir() follows links, so this holds for the link to elsewhere as well as for the real
        // folder.
        EXPECT_TRUE(QFileInfo(link()).isDir());
        EXPECT_TRUE(records().isEmpty()) << "no longer Brevlon's: forgotten";
        // Clears either replacement for the next case: the first call takes a link away and fails
        // on a folder, which the second then deletes.
        QFile::remove(link());
        QDir(link()).removeRecursively();
    }
}

// The source stays as the user wrote it, through checkout, while canonicalSource holds the
// resolved path. Both are kept because a file may be reported under either.
TEST_F(SourceLinkTest, SourcesReachedThroughALinkAreTheUsersPath) {
    ASSERT_TRUE(QFile::link(real("src"), real("checkout")));
    SourceLink guard;
    ASSERT_EQ(make(guard, "checkout/MyPkg"), Outcome::Linked) << m_error.toStdString();
    EXPECT_EQ(guard.folder().source, real("checkout/MyPkg"));
    EXPECT_EQ(guard.folder().canonicalSource, QFileInfo(real("src/MyPkg")).canonicalFilePath());
}
#endif

// Works on path text with a folder put together by hand: link, source, canonical source. Neither
// game/MyPkg nor real/MyPkg exists here; only src/MyPkg/Classes/X.uc is on the disk.
TEST_F(SourceLinkTest, ProblemPathsThroughTheLinkNameTheUsersFiles) {
    const LinkedFolder folder{native("game/MyPkg"), native("src/MyPkg"), native("real/MyPkg")};
    const QString userX = native("src/MyPkg/Classes/X.uc");
#ifdef Q_OS_WIN
    // What follows the folder keeps the letter case it was given in, whereas elsewhere the
    // spelling found on the disk is expected.
    const QString typedCase = native("src/MyPkg/classes/x.uc");
#else
    const QString typedCase = userX; // as on disk
#endif
    const struct {
        const char* name;
        QString file;
        QString expected;
    } cases[] = {
        {"UnderTheLink", native("game/MyPkg/Classes/X.uc"), userX},
        {"InOtherLetterCase", native("game/mypkg/classes/x.uc"), typedCase},
        {"UnderTheCanonicalSource", native("real/MyPkg/Classes/X.uc"), userX},
        {"TheLinkItself", native("game/MyPkg"), native("src/MyPkg")},
        {"ANameThatOnlyBeginsAlike", native("game/MyPkgOld/Classes/X.uc"),
         native("game/MyPkgOld/Classes/X.uc")},
        {"AnotherPackage", native("game/Other/Classes/X.uc"), native("game/Other/Classes/X.uc")},
    };
    // A folder matches only up to a separator: game/MyPkg/Classes/X.uc is mapped, but
    // game/MyPkgOld/Classes/X.uc begins with the same letters and comes back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::throughLinkedFolders(c.file, {folder}), c.expected);
    }
}
