/*
 * Runs a SourceLink guard against real folders: make() puts a link in the game folder that leads
 * to a package's sources, and remove() or the guard's end takes it away. The fixture gives each
 * test a fresh temporary tree, so a test arranges what stands at the link's name, calls make(),
 * compares the outcome and then looks at the disk. Several tests close the guard's scope before
 * the last checks, because its destructor must leave the disk right too. The last test makes no
 * link and only maps paths back through a LinkedFolder filled in by hand.
 */
#include "platform/SourceLink.h"
#include "support/TestFiles.h"
#include "support/UnderWine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::LinkedFolder;
using platform::SourceLink;
using Outcome = platform::SourceLink::Outcome;

namespace {

// A game folder and, beside it, the user's package folder src/MyPkg with one script.
class SourceLinkTest : public ::testing::Test {
protected:
    // System is the only entry of the game folder at the start; a later test lists the folder
    // again and expects just that entry.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(real("game/System")));
        testfiles::writeBytes(real("src/MyPkg/Classes/X.uc"), "class X extends Object;\r\n");
    }

    QString real(const QString& relative) const { return m_dir.path() + "/" + relative; }
    QString native(const QString& relative) const { return QDir::toNativeSeparators(real(relative)); }
    QString link() const { return real("game/MyPkg"); }
    // Qt reports a junction apart from a symbolic link, so both are asked. The entry itself is
    // looked at, so a dangling link counts here while QFileInfo::exists() says no; tests that want
    // nothing left at a name therefore check both.
    static bool isLink(const QString& path) {
        const QFileInfo info(path);
        return info.isSymLink() || info.isJunction();
    }

    // Clears the message first, so that a failure never prints the text of an earlier call. The
    // game folder is fixed to "game"; a test that needs another one calls the guard directly.
    Outcome make(SourceLink& guard, const QString& source = QStringLiteral("src/MyPkg")) {
        m_error.clear();
        return guard.make(native("game"), native(source), &m_error);
    }

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace

TEST_F(SourceLinkTest, LinksTheGamesPackageFolderToTheSourcesAndRemovesItAgain) {
    {
        SourceLink guard;
        const Outcome made = make(guard);
        // Only a failure under Wine is skipped; the same outcome anywhere else reaches the
        // assertion below and fails the test.
        if (made == Outcome::Failed && runsUnderWine())
            GTEST_SKIP() << "Wine makes no junctions: " << m_error.toStdString();
        ASSERT_EQ(made, Outcome::Linked) << m_error.toStdString();
        EXPECT_TRUE(guard.linked());
        EXPECT_TRUE(isLink(link()));
        // Reading the script by the link's path shows that the link leads to the sources and not
        // merely that it exists.
        EXPECT_EQ(testfiles::readBytes(link() + "/Classes/X.uc"), "class X extends Object;\r\n");
        EXPECT_EQ(guard.packageName(), "MyPkg");
        EXPECT_EQ(guard.folder().link, native("game/MyPkg"));
        EXPECT_EQ(guard.folder().source, native("src/MyPkg"));

        ASSERT_TRUE(guard.remove());
        EXPECT_FALSE(guard.linked());
        EXPECT_FALSE(isLink(link()) || QFileInfo::exists(link()));
        // The same guard can link again after remove(). This second link is left in place on
        // purpose, so that the closing brace tests the destructor.
        ASSERT_EQ(make(guard), Outcome::Linked) << m_error.toStdString();
    }
    // The guard's end removes it too, and the sources stay whole.
    EXPECT_FALSE(isLink(link()) || QFileInfo::exists(link()));
    // A removal that went through the link would have emptied the user's own folder.
    EXPECT_TRUE(QFileInfo::exists(real("src/MyPkg/Classes/X.uc")));
}

TEST_F(SourceLinkTest, ARealFolderOfThatNameIsNeverTouched) {
    testfiles::writeBytes(real("game/MyPkg/Classes/Old.uc"), "old");
    {
        SourceLink guard;
        ASSERT_EQ(make(guard), Outcome::Refused);
        EXPECT_EQ(m_error, native("game/MyPkg") + " exists and is not " + native("src/MyPkg") +
                               ": move it away or compile there");
        EXPECT_FALSE(guard.linked());
    }
    // Looked at after the guard is gone: a refused guard owns nothing, so its end must leave the
    // folder alone as well.
    EXPECT_FALSE(isLink(link()));
    EXPECT_EQ(testfiles::readBytes(real("game/MyPkg/Classes/Old.uc")), "old");

    // So is a file of that name
    ASSERT_TRUE(QDir(real("game/MyPkg")).removeRecursively());
    testfiles::writeBytes(link(), "a file");
    SourceLink guard;
    EXPECT_EQ(make(guard), Outcome::Refused);
    EXPECT_EQ(testfiles::readBytes(link()), "a file");
}

TEST_F(SourceLinkTest, SourcesKeptInTheGameFolderNeedNoLink) {
    testfiles::writeBytes(real("game/MyPkg/Classes/Y.uc"), "y");
    {
        SourceLink guard;
        // The sources already lie where the link would go. The package name is still set, but
        // linked() stays false, and the guard's end must not take the real folder for a link of
        // its own.
        ASSERT_EQ(make(guard, "game/MyPkg"), Outcome::SameFolder) << m_error.toStdString();
        EXPECT_FALSE(guard.linked());
        EXPECT_EQ(guard.packageName(), "MyPkg");
    }
    EXPECT_FALSE(isLink(link()));
    EXPECT_EQ(testfiles::readBytes(real("game/MyPkg/Classes/Y.uc")), "y");
}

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
        // Every case has to fail with the same kind of message, whether the path is missing or
        // names a file instead of a folder.
        EXPECT_EQ(guard.make(c.game, c.source, &error), Outcome::Failed);
        EXPECT_TRUE(error.startsWith("Unable to find directory: ")) << error.toStdString();
        EXPECT_FALSE(guard.linked());
    }
}

#ifndef Q_OS_WIN
TEST_F(SourceLinkTest, TakesOverAnyLinkLeftOfThatName) {
    // The file behind some of the earlier links; its content is read after each case to show that
    // only the link was replaced, never what it led to.
    testfiles::writeBytes(real("elsewhere/Classes/Z.uc"), "z");
    const struct {
        const char* name;
        const char* entry; // the earlier link, in the game folder
        QString target;
    } cases[] = {
        {"ToAnotherFolder", "MyPkg", real("elsewhere")},
        {"ToTheSameFolder", "MyPkg", real("src/MyPkg")},
        {"Dangling", "MyPkg", real("gone")},
        {"ToAFile", "MyPkg", real("elsewhere/Classes/Z.uc")},
        {"OtherLetterCase", "mypkg", real("elsewhere")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "mypkg" this is game/mypkg although the package is MyPkg. The guard is expected to
        // find the entry whatever its letter case and to report that spelling as its link, rather
        // than put a second entry beside it.
        const QString earlier = real("game/") + c.entry;
        ASSERT_TRUE(QFile::link(c.target, earlier));
        {
            SourceLink guard;
            ASSERT_EQ(make(guard), Outcome::Linked) << m_error.toStdString();
            EXPECT_EQ(guard.folder().link, QDir::toNativeSeparators(earlier));
            EXPECT_EQ(QFileInfo(earlier).symLinkTarget(), real("src/MyPkg"));
        }
        EXPECT_FALSE(QFileInfo(earlier).isSymLink());
        // QDir::System is needed because Qt leaves dangling links out of a listing without it.
        // Only System remaining means that no link is left under either spelling.
        EXPECT_EQ(QDir(real("game")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"System"});
        EXPECT_EQ(testfiles::readBytes(real("elsewhere/Classes/Z.uc")), "z");
    }
}

TEST_F(SourceLinkTest, RemovesOnlyALinkThatIsStillItsOwn) {
    const struct {
        const char* name;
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
        // QFile::remove() on a symbolic link deletes the link and not its target, which frees the
        // name for something the guard did not make.
        ASSERT_TRUE(QFile::remove(link()));
        c.replace(link(), m_dir.path());
        // Finding something else at the name counts as success: there is nothing of the guard's
        // own left to remove, and the newcomer stays.
        EXPECT_TRUE(guard.remove());
        EXPECT_TRUE(QFileInfo(link()).isDir());
        // Clears the name for the next case. The link has to go first, since a recursive removal
        // by that path could reach into the folder behind it; for a real folder the first call
        // fails harmlessly and the second does the work.
        QFile::remove(link());
        QDir(link()).removeRecursively();
    }
}

TEST_F(SourceLinkTest, SourcesReachedThroughALinkAreTheUsersPath) {
    ASSERT_TRUE(QFile::link(real("src"), real("checkout")));
    SourceLink guard;
    ASSERT_EQ(make(guard, "checkout/MyPkg"), Outcome::Linked) << m_error.toStdString();
    // The source keeps the path the user gave, through checkout, while canonicalSource holds the
    // resolved one under src. Messages can then name the files as the user knows them.
    EXPECT_EQ(guard.folder().source, real("checkout/MyPkg"));
    EXPECT_EQ(guard.folder().canonicalSource, QFileInfo(real("src/MyPkg")).canonicalFilePath());
}
#endif

TEST_F(SourceLinkTest, ProblemPathsThroughTheLinkNameTheUsersFiles) {
    // Link, source and canonical source, in that order. Only src/MyPkg exists on disk here, so the
    // match with the link or the canonical folder has to come from the path's text.
    const LinkedFolder folder{native("game/MyPkg"), native("src/MyPkg"), native("real/MyPkg")};
    const QString userX = native("src/MyPkg/Classes/X.uc");
#ifdef Q_OS_WIN
    const QString typedCase = native("src/MyPkg/classes/x.uc");
#else
    const QString typedCase = userX; // as on disk
#endif
    // The folder's name must match as a whole: game/MyPkgOld begins with game/MyPkg but is another
    // folder, so its path comes back unchanged, as does that of any other package.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::throughLinkedFolders(c.file, {folder}), c.expected);
    }
}
