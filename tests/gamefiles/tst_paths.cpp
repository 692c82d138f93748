/*
 * Checks the path helpers: adding a trailing separator, converting separators, naming the System
 * folder, asking whether a file or folder exists, and finding the temporary folder. The first
 * characters of a text decide its style: outside Windows a leading slash or tilde means slashes,
 * anything else backslashes. The existence tests work on real files, in any letter case, and the
 * environment tests redirect the variables they depend on.
 */
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "support/EnvironmentGuard.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using modUCC::GetTempFolder;
using modUCC::NormalizeDir;
using modUCC::PathExists;

TEST(NormalizeDir, GivesOneTrailingBackslashAndIsIdempotent) {
    struct Case {
        QString input;
        QString expected;
    };
    // At most one trailing slash is dropped, and a backslash is added unless the text then ends in
    // one. So a path ending in two slashes loses one and ends in slash, backslash; a slash after a
    // backslash just goes. Two trailing backslashes stay, inner slashes and spaces aren't touched,
    // and an empty text stays empty instead of becoming the root.
    const Case cases[] = {
        {"", ""},
        {"C:\\UT2004", "C:\\UT2004\\"},
        {"C:\\UT2004\\", "C:\\UT2004\\"},
        {"C:\\UT2004/", "C:\\UT2004\\"},
        {"C:\\UT2004//", "C:\\UT2004/\\"},
        {"C:\\UT2004\\\\", "C:\\UT2004\\\\"},
        {"\\", "\\"},
        {"C:/Games/UT2004", "C:/Games/UT2004\\"},
        {" C:\\UT 2004 ", " C:\\UT 2004 \\"},
        {"\\/", "\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(NormalizeDir(c.input), c.expected);
        // Callers may normalize a path twice, so the odd results above have to be stable too.
        EXPECT_EQ(NormalizeDir(NormalizeDir(c.input)), c.expected);
    }
}

// Texts starting with "/" or "~" are Linux paths outside Windows: "/" is their separator.
TEST(LinuxPaths, TakeSlashAsTheirSeparator) {
    struct Case {
        QString text;
        QString normalized;
        QString slashesFixed;
        QString systemFolder;
    };
#ifdef Q_OS_WIN
    const Case cases[] = {
        {"/", "\\", "\\", "\\System\\"},
        {"/home/me/ut2004", "/home/me/ut2004\\", "\\home\\me\\ut2004", "/home/me/ut2004\\System\\"},
    };
#else
    const Case cases[] = {
        {"/", "/", "/", "/System/"},
        {"/home/me/ut2004", "/home/me/ut2004/", "/home/me/ut2004", "/home/me/ut2004/System/"},
        {"/home/me/ut2004/", "/home/me/ut2004/", "/home/me/ut2004/", "/home/me/ut2004/System/"},
        {"/home/me/ut2004\\", "/home/me/ut2004/", "/home/me/ut2004/", "/home/me/ut2004/System/"},
        {"/home\\me\\ut2004//", "/home\\me\\ut2004//", "/home/me/ut2004//", "/home\\me\\ut2004//System/"},
        {"~", "~/", "~", "~/System/"},
        {"~\\ut2004", "~\\ut2004/", "~/ut2004", "~\\ut2004/System/"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NormalizeDir(c.text), c.normalized);
        EXPECT_EQ(NormalizeDir(c.normalized), c.normalized);
        EXPECT_EQ(modUCC::withDirectorySeparators(c.text), c.slashesFixed);
        EXPECT_EQ(modUCC::systemFolder(c.text), c.systemFolder);
    }
}

TEST(DriveLetterPaths, KeepTheirBackslashes) {
    struct Case {
        QString text;
        QString slashesFixed;
        QString systemFolder;
    };
    // No drive letter is needed for this style: a relative path takes backslashes as well, and so
    // does a text whose first character is a backslash, even with a slash right after it.
    const Case cases[] = {
        {"C:/UT2004", "C:\\UT2004", "C:/UT2004\\System\\"},
        {"C:\\UT2004\\", "C:\\UT2004\\", "C:\\UT2004\\System\\"},
        {"ut2004/a\\b", "ut2004\\a\\b", "ut2004/a\\b\\System\\"},
        {"\\/home", "\\\\home", "\\/home\\System\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(modUCC::withDirectorySeparators(c.text), c.slashesFixed);
        EXPECT_EQ(modUCC::systemFolder(c.text), c.systemFolder);
    }
}

class PathExistsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        testfiles::writeBytes(m_dir.path() + "/System/UT2004.ini", "[URL]\r\n");
    }
    QString root() const { return QDir::toNativeSeparators(m_dir.path()); }

    QTemporaryDir m_dir;
};

TEST_F(PathExistsTest, AnswersOnlyForTheKindAskedFor) {
    struct Case {
        QString path;
        bool asFolder;
        bool asFile;
    };
    // Letter case is ignored, and a trailing separator is allowed after a folder but not after a
    // file: UT2004.ini with a backslash behind it is neither. An empty path is neither too, rather
    // than the current folder.
    const Case cases[] = {
        {root() + "\\System\\UT2004.ini", false, true},
        {root() + "\\system\\ut2004.ini", false, true},
        {root() + "\\System", true, false},
        {root() + "\\SYSTEM\\", true, false},
        {root() + "\\System\\UT2004.ini\\", false, false},
        {root() + "\\System\\Missing.ini", false, false},
        {root() + "\\Missing\\", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PathExists(c.path, true), c.asFolder);
        EXPECT_EQ(PathExists(c.path, false), c.asFile);
    }
}

TEST_F(PathExistsTest, SeesFilesCreatedAndDeletedBetweenCalls) {
    // The path says system while the folder on disk is System, so each call has to go through the
    // search that ignores letter case. An answer or a folder listing kept from the first call
    // would make the later ones wrong.
    const QString path = root() + "\\system\\UCC.log";
    EXPECT_FALSE(PathExists(path, false));
    testfiles::writeBytes(m_dir.path() + "/System/UCC.log", "Log: x\r\n");
    EXPECT_TRUE(PathExists(path, false));
    ASSERT_TRUE(QFile::remove(m_dir.path() + "/System/UCC.log"));
    EXPECT_FALSE(PathExists(path, false));
}

class GetTempFolderTest : public ::testing::Test {
protected:
    EnvironmentGuard m_environment;
};

#ifndef Q_OS_WIN
TEST_F(GetTempFolderTest, NamesTmpdirWithOneTrailingSlash) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The variable may or may not end in a slash; both spellings must give the same folder with
    // exactly one.
    for (const QString& tmpdir : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(tmpdir.toStdString());
        m_environment.set("TMPDIR", QFile::encodeName(tmpdir));
        EXPECT_EQ(GetTempFolder(), dir.path() + "/");
    }
}

TEST(HomeFolder, StandsForALeadingTilde) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const EnvironmentGuard environment("HOME", QFile::encodeName(home.path()));
    testfiles::writeBytes(home.path() + "/ut2004/System/UT2004.ini", "[URL]\r\n");
    EXPECT_TRUE(PathExists("~", true));
    EXPECT_TRUE(PathExists("~/ut2004/system/", true));
    EXPECT_TRUE(PathExists("~\\UT2004\\System\\ut2004.ini", false));
    // Only a tilde that stands alone or is followed by a separator means the home folder; ~ut2004
    // is not looked up there.
    EXPECT_FALSE(PathExists("~ut2004", true));
    // The result is a full path with the spelling on disk, so ut2004.ini comes back as UT2004.ini.
    EXPECT_EQ(platform::nativePath("~/ut2004/System/ut2004.ini"), home.path() + "/ut2004/System/UT2004.ini");
}
#endif

TEST_F(GetTempFolderTest, IsAFolderThatFileNamesAppendTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TempFolderOverride temp(dir.path());
    const QString folder = GetTempFolder();
    // Callers put a file name straight behind the folder, so without this separator ucc.ini would
    // land beside the folder under a joined name. The separator is asked for by the path's own
    // style, since it differs between systems.
    ASSERT_TRUE(folder.endsWith(modUCC::directorySeparator(folder)));
    EXPECT_TRUE(PathExists(folder, true));
    testfiles::writeBytes(dir.path() + "/ucc.ini", "[Brevlon]\r\n");
    EXPECT_TRUE(PathExists(folder + "ucc.ini", false));
}
