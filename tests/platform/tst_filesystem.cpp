/*
 * Checks the file functions that take Windows-style path texts, with backslashes, any letter case
 * and drive letters, against real files on disk. Most tests use FileSystemTest: they lay out files
 * through real(), which names entries exactly as stored, call the platform functions with text(),
 * which builds the path as the program would, and then look at the disk through real() again.
 * Write marks taken away during a test are noted in m_restore and given back before the temporary
 * folder is removed. The last test holds FolderListing against the path functions, name by name.
 */
#include "platform/EnvironmentGuards.h"
#include "platform/FileSystem.h"
#include "support/EnvironmentGuard.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using testfiles::readBytes;
using testfiles::writeBytes;

namespace {

// Every byte value, NUL bytes, lone CR and lone LF: nothing may be converted on the way.
QByteArray awkwardBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // The length is given because a plain literal would end at its first NUL. The 27 includes the
    // literal's own closing NUL, so the result has 256 + 27 = 283 bytes and ends in a NUL.
    bytes.append(QByteArray("\0\0line\rlone CR\nlone LF\r\n\n\r", 27));
    return bytes;
}

// Each test gets its own object and so an empty folder of its own. The folder is deleted when
// m_dir is destroyed, which comes after TearDown.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override {
        // Let the temporary folder clean up after tests that took write marks away.
        for (const QString& path : m_restore)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString real(const QString& relative) const { return m_dir.path() + "/" + relative; }
    // A path text as the program builds it: the folder in native form, then "\" separated names.
    QString text(const QString& relative) const {
        // On Unix the folder part keeps its slashes, so the result mixes both separators, as in
        // /tmp/x\System\UT2004.ini, and the code under test has to accept that.
        return QDir::toNativeSeparators(m_dir.path()) + "\\" + relative;
    }
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    void makeFolder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(real(relative))); }
    void removeWriteMark(const QString& relative, bool folder) {
        const QString path = real(relative);
        // Noted before the change, so that TearDown restores the path even when the change fails.
        // Putting it in front makes the latest change the first one undone.
        m_restore.prepend(path);
        // A folder keeps its execute bit, without which nothing inside could be reached: the tests
        // still read the files of a read-only folder afterwards.
        const QFile::Permissions readOnly =
            QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther |
            (folder ? QFile::ExeOwner | QFile::ExeUser : QFile::Permissions());
        ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    }
    // Hidden entries are included so that a temporary file left behind by a write would show up.
    // The order is by name with upper case first, as in UCC.ini before brevlon.ini.
    QStringList entries(const QString& relative) const {
        return QDir(real(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
    // Full paths whose permissions TearDown gives back. A test that changes permissions without
    // removeWriteMark must add its path here itself.
    QStringList m_restore;
};

} // namespace

TEST_F(FileSystemTest, TellsFilesFromFoldersWhateverTheCaseAndSeparators) {
    writeBytes(real("System/UT2004.ini"), "[URL]\r\n");
    makeFolder("System/Sub Folder");
    struct Case {
        QString path;
        bool file;
        bool folder;
    };
    // A trailing separator asks for a folder: "system\" is one, while "System\UT2004.ini\" is
    // neither file nor folder although the file exists. Doubled separators and ".." in the middle
    // do no harm.
    const Case cases[] = {
        {text("System\\UT2004.ini"), true, false},
        {text("system\\ut2004.ini"), true, false},
        {text("SYSTEM\\UT2004.INI"), true, false},
        {text("System/UT2004.ini"), true, false},
        {text("system\\\\ut2004.ini"), true, false},
        {text("System\\..\\system\\UT2004.ini"), true, false},
        {text("System"), false, true},
        {text("system\\"), false, true},
        {text("SYSTEM/"), false, true},
        {text("system\\sub folder\\"), false, true},
        {text("System\\UT2004.ini\\"), false, false},
        {text("System\\UT2004.ini\\x"), false, false},
        {text("System\\Missing.ini"), false, false},
        {text("Missing\\UT2004.ini"), false, false},
        // The system would read these only up to the NUL, which is the existing System folder.
        {text("System") + QChar(0) + "x/y", false, false},
        {text("System\\UT2004.ini") + QChar(0), false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(platform::fileExists(c.path), c.file);
        EXPECT_EQ(platform::folderExists(c.path), c.folder);
    }
}

#ifndef Q_OS_WIN
// Needs a file system that keeps names differing only in case apart, so it is not built for
// Windows.
TEST_F(FileSystemTest, ExactCaseWinsOverOtherMatches) {
    writeBytes(real("System/ucc.ini"), "lower");
    writeBytes(real("System/UCC.ini"), "upper");
    writeBytes(real("system/ucc.ini"), "other folder");
    EXPECT_EQ(platform::readWholeFile(text("System\\ucc.ini")).bytes, "lower");
    EXPECT_EQ(platform::readWholeFile(text("System\\UCC.ini")).bytes, "upper");
    EXPECT_EQ(platform::readWholeFile(text("system\\ucc.ini")).bytes, "other folder");
    // No entry has this exact spelling and several match without regard to case, so the test asks
    // only that one of them is read, not which.
    EXPECT_TRUE(platform::readWholeFile(text("SYSTEM\\Ucc.Ini")).ok);
}

// Where several entries match without regard to case, a folder is taken for a folder and a file
// for a file.
TEST_F(FileSystemTest, PrefersTheKindTheCallerNeeds) {
    writeBytes(real("SYSTEM"), "a file in the way");
    writeBytes(real("System/UT2004.ini"), "in the folder");
    // Stands beside the file UT2004.ini. The path asked for below is spelled like neither of them,
    // so only the wanted kind can decide between the two.
    makeFolder("System/UT2004.INI");
    EXPECT_TRUE(platform::fileExists(text("system\\ut2004.ini")));
    EXPECT_TRUE(platform::folderExists(text("system\\ut2004.ini")));
    EXPECT_EQ(platform::readWholeFile(text("system\\ut2004.ini")).bytes, "in the folder");
    EXPECT_TRUE(platform::folderExists(text("system")));
    // The one name proves two things: the folder System was taken rather than the file SYSTEM, and
    // the folder UT2004.INI inside it is not listed as a file.
    EXPECT_EQ(platform::fileNamesIn(text("system")), QStringList{"UT2004.ini"});
}

TEST_F(FileSystemTest, ResolvesRelativePathsFromTheCurrentFolder) {
    writeBytes(real("System/UT2004.ini"), "[URL]\r\n");
    // Relative paths are resolved from the current folder of the process, so the test cannot go on
    // unless the change succeeded.
    CurrentFolder current(m_dir.path());
    ASSERT_TRUE(current.ok());
    EXPECT_TRUE(platform::fileExists("system\\ut2004.ini"));
    EXPECT_TRUE(platform::folderExists("SYSTEM"));
    EXPECT_TRUE(platform::folderExists("."));
    // The result is absolute and spelled as on disk, not as in the text that was asked for.
    EXPECT_EQ(platform::nativePath("system\\ut2004.ini"),
              QFileInfo(real("System/UT2004.ini")).absoluteFilePath());
}

// Resolving costs the same for every component, so even 100,000 of them are answered at once.
TEST_F(FileSystemTest, ResolvesVeryLongPaths) {
    makeFolder("System/a");
    // Two paths grow in the loop: one whose components do not exist after the first, and one that
    // goes into a folder and back out each time.
    QString missing = text("system");
    QString missingResolved = real("System");
    QString upAndDown = text("system");
    for (int i = 0; i < 100000; ++i) {
        missing += "\\Missing";
        missingResolved += "/Missing";
        upAndDown += "\\A\\..";
    }
    // Components that do not exist keep the spelling they were given; only the separators change,
    // while the existing start still gets its spelling from disk.
    EXPECT_EQ(platform::resolvePath(missing), missingResolved);
    EXPECT_FALSE(platform::fileExists(missing));
    EXPECT_FALSE(platform::folderExists(missing));
    EXPECT_FALSE(platform::readWholeFile(missing).ok);
    const QString resolved = platform::resolvePath(upAndDown);
    // The ".." parts are kept instead of being folded away, and "A" takes the spelling of the
    // folder "a" each time.
    EXPECT_TRUE(resolved.startsWith(real("System/a/../a/..")));
    // Each "\A\.." turns into "/a/..", five characters again, so 100,000 rounds add exactly
    // 500,000.
    EXPECT_EQ(resolved.size(), real("System").size() + 5 * 100000);
}

TEST(FileSystemWine, DriveLettersGoThroughTheWinePrefix) {
    WineDrive wine;
    ASSERT_TRUE(wine.ok());
    writeBytes(wine.driveC() + "/UT2004/System/UT2004.ini", "[URL]\r\n");
    struct Case {
        QString path;
        bool file;
        bool folder;
    };
    // The prefix has a C: drive but no D:, so the same file below D: must not be found.
    const Case cases[] = {
        {"C:\\UT2004\\System\\UT2004.ini", true, false},
        {"c:\\ut2004\\system\\ut2004.ini", true, false},
        {"C:/UT2004/System/UT2004.ini", true, false},
        {"C:\\UT2004\\", false, true},
        {"C:\\", false, true},
        {"D:\\", false, false},
        {"D:\\UT2004\\System\\UT2004.ini", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(platform::fileExists(c.path), c.file);
        EXPECT_EQ(platform::folderExists(c.path), c.folder);
    }
    QString error;
    // The folders are given in lower case, and the read below looks in UT2004/System: the file
    // must land in the existing folders, not in new ones.
    EXPECT_TRUE(platform::writeFileAtomically("C:\\ut2004\\system\\brevlon.ini", "x", &error));
    EXPECT_EQ(readBytes(wine.driveC() + "/UT2004/System/brevlon.ini"), "x");
    EXPECT_FALSE(platform::writeFileAtomically("D:\\brevlon.ini", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(platform::readWholeFile("D:\\UT2004\\System\\UT2004.ini").ok);
}

TEST(FileSystemWine, DefaultPrefixIsDotWineInTheHomeFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/.wine/dosdevices"));
    writeBytes(home.path() + "/.wine/drive_c/UT2004/System/UT2004.ini", "[URL]\r\n");
    // The link's target is relative to the folder that holds the link, so it leads to
    // .wine/drive_c.
    ASSERT_TRUE(QFile::link("../drive_c", home.path() + "/.wine/dosdevices/c:"));
    EnvironmentGuard environment;
    // WINEPREFIX takes precedence over the home folder, so a value set outside the test would hide
    // the default being tested.
    environment.unset("WINEPREFIX");
    environment.set("HOME", QFile::encodeName(home.path()));
    EXPECT_TRUE(platform::fileExists("C:\\UT2004\\System\\UT2004.ini"));
}
#endif

// A path text from the user or a file never names the program's embedded files (built into this
// test too), whatever it starts with; a file of such a name in the current folder is still found.
TEST_F(FileSystemTest, NeverLooksInTheProgramsResources) {
    // Shows that the embedded file can really be reached through Qt. Without it, the refusals
    // below would prove nothing.
    ASSERT_TRUE(QFile::exists(":/brevlon.svg"));
    // The current folder is still empty, so these names, taken as ordinary relative paths, have
    // nothing to match either.
    CurrentFolder current(m_dir.path());
    ASSERT_TRUE(current.ok());
    const QString cases[] = {":",
                             ":/",
                             ":\\",
                             ":/brevlon.svg",
                             ":\\brevlon.svg",
                             ":brevlon.svg",
                             ":/qt-project.org",
                             ":/qt-project.org/"};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(platform::fileExists(path));
        EXPECT_FALSE(platform::folderExists(path));
        EXPECT_FALSE(platform::readWholeFile(path).ok);
        EXPECT_TRUE(platform::fileNamesIn(path).isEmpty());
        QString error;
        EXPECT_FALSE(platform::deleteFile(path, &error));
    }
#ifndef Q_OS_WIN
    // Creates a real folder named ":" with a file in it. Windows does not allow such a name, hence
    // the condition.
    writeBytes(real(":/Brevlon.svg"), "a real file");
    EXPECT_TRUE(platform::folderExists(":"));
    EXPECT_EQ(platform::readWholeFile(":\\brevlon.svg").bytes, "a real file");
    EXPECT_EQ(platform::fileNamesIn(":/"), QStringList{"Brevlon.svg"});
    QString error;
    // There is no separator after the colon, so this is one file name in the current folder and
    // not a file inside the folder ":".
    ASSERT_TRUE(platform::writeFileAtomically(":new.ini", "new", &error)) << error.toStdString();
    EXPECT_EQ(readBytes(real(":new.ini")), "new");
#endif
}

TEST_F(FileSystemTest, NewFileLandsInTheExistingFolderOfAnotherCase) {
    makeFolder("System");
    QString error;
    ASSERT_TRUE(platform::writeFileAtomically(text("system\\brevlon.ini"), "new", &error))
        << error.toStdString();
    // A second folder named "system" beside the first would show up here.
    EXPECT_EQ(entries(""), QStringList{"System"});
    EXPECT_EQ(entries("System"), QStringList{"brevlon.ini"});

    writeBytes(real("System/UCC.ini"), "old");
    // The existing file is replaced under its own spelling: UCC.ini stays the only entry of that
    // name, and no ucc.ini appears beside it.
    ASSERT_TRUE(platform::writeFileAtomically(text("SYSTEM\\ucc.ini"), "replaced", &error));
    EXPECT_EQ(entries("System"), (QStringList{"UCC.ini", "brevlon.ini"}));
    EXPECT_EQ(readBytes(real("System/UCC.ini")), "replaced");
}

TEST_F(FileSystemTest, WritesAndReadsBytesUnchanged) {
    makeFolder("System");
    QString error;
    ASSERT_TRUE(platform::writeFileAtomically(text("System\\brevlon.ini"), awkwardBytes(), &error));
    EXPECT_EQ(readBytes(real("System/brevlon.ini")), awkwardBytes());
    // Read back under another letter case, so the lookup and the bytes are tested together.
    const platform::ReadResult read = platform::readWholeFile(text("system\\BREVLON.INI"));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, awkwardBytes());

    writeBytes(real("System/empty.ini"), "");
    const platform::ReadResult empty = platform::readWholeFile(text("System\\empty.ini"));
    // An empty file is a successful read; ok is what tells it from a failed one, since both leave
    // bytes empty.
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.bytes.isEmpty());
}

#ifndef Q_OS_WIN
// What lies at the path when the write begins is replaced: a link that another user swapped in
// a moment before never leads the write into the file it names. A file keeps its permissions.
TEST_F(FileSystemTest, ReplacesALinkInItsPlaceInsteadOfFollowingIt) {
    writeBytes(real("elsewhere.ini"), "elsewhere");
    ASSERT_TRUE(QFile::link(real("elsewhere.ini"), real("brevlon.ini")));
    QString error;
    ASSERT_TRUE(platform::writeFileAtomically(text("brevlon.ini"), "new", &error)) << error.toStdString();
    // The link itself has to give way to a regular file, while the file it named keeps its old
    // content.
    EXPECT_FALSE(QFileInfo(real("brevlon.ini")).isSymLink());
    EXPECT_EQ(readBytes(real("brevlon.ini")), "new");
    EXPECT_EQ(readBytes(real("elsewhere.ini")), "elsewhere");

    ASSERT_TRUE(QFile::setPermissions(real("brevlon.ini"), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(platform::writeFileAtomically(text("brevlon.ini"), "newer", &error)) << error.toStdString();
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(real("brevlon.ini")).constData(), &status), 0);
    // The mask leaves out the file type bits of st_mode. 0600 is what the line before the write
    // had set, so the new file took over the permissions of the one it replaced.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The exact listing also shows that no temporary file stayed behind after either write.
    EXPECT_EQ(entries(""), (QStringList{"brevlon.ini", "elsewhere.ini"}));
}
#endif

TEST_F(FileSystemTest, RefusedWriteLeavesEverythingAsItWas) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
#endif
    writeBytes(real("Locked/brevlon.ini"), "old whole file");
    writeBytes(real("ReadOnlyFolder/brevlon.ini"), "old in locked folder");
    writeBytes(real("Open/brevlon.ini"), "old but writable");
    makeFolder("Open/ucc.ini");
    // The marks go only after all files are written, as the preparation itself needs them. On Unix
    // a rename may replace a read-only file when its folder is writable, so this case is refused
    // only if the file's own mark is respected.
    removeWriteMark("Locked/brevlon.ini", false);
    removeWriteMark("ReadOnlyFolder", true);
    struct Case {
        const char* label;
        QString path;
    };
    // Each path fails for its own reason. The trailing separator is refused although
    // Open\brevlon.ini is there and writable, and a missing folder is not created for the write.
    const Case cases[] = {
        {"read-only file", text("locked\\brevlon.ini")},
        {"read-only folder, existing file", text("ReadOnlyFolder\\brevlon.ini")},
        {"read-only folder, new file", text("ReadOnlyFolder\\new.ini")},
        {"a folder of that name", text("Open\\ucc.ini")},
        {"missing folder", text("Missing\\brevlon.ini")},
        {"trailing separator", text("Open\\brevlon.ini\\")},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        EXPECT_FALSE(platform::writeFileAtomically(c.path, "new", &error));
        // Each round has a fresh error text, so a message here comes from this very call.
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readBytes(real("Locked/brevlon.ini")), "old whole file");
    EXPECT_EQ(readBytes(real("ReadOnlyFolder/brevlon.ini")), "old in locked folder");
    EXPECT_EQ(readBytes(real("Open/brevlon.ini")), "old but writable");
    // The listings catch what the contents cannot: leftover temporary files, the file new.ini, or
    // a newly made folder named Missing.
    EXPECT_EQ(entries("Locked"), QStringList{"brevlon.ini"});
    EXPECT_EQ(entries("ReadOnlyFolder"), QStringList{"brevlon.ini"});
    EXPECT_EQ(entries("Open"), (QStringList{"brevlon.ini", "ucc.ini"}));
    EXPECT_EQ(entries(""), (QStringList{"Locked", "Open", "ReadOnlyFolder"}));
}

TEST(FullDiskWrite, KeepsTheOldFileAndSaysTheSystemsReason) {
    FullDisk disk;
    // Mounting the small disk may not be possible on every machine; the test is then skipped with
    // the reason instead of failing.
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // Written before the disk is filled, because afterwards there would be no room for it.
    writeBytes(disk.path() + "/brevlon.ini", "old whole file");
    ASSERT_TRUE(disk.fill());
    struct Case {
        const char* label;
        const char* name;
        qsizetype size;
    };
    // Small pieces wait in Qt's buffer, large ones go straight to the system.
    const Case cases[] = {{"small, replacing", "brevlon.ini", 100},
                          {"large, replacing", "brevlon.ini", 100000},
                          {"small, new", "new.ini", 100},
                          {"one byte, new", "one.ini", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        EXPECT_FALSE(
            platform::writeFileAtomically(disk.path() + "/" + c.name, QByteArray(c.size, 'n'), &error));
        // The exact text is compared for small writes too. Their error comes up only when the
        // buffer is flushed, and it must not be lost or replaced by a general message.
        EXPECT_EQ(error, "No space left on device");
    }
    // The old content must survive both replacing cases. In the listing, filler is the file that
    // takes up the space; neither a new file nor a partly written one may stand beside it.
    EXPECT_EQ(readBytes(disk.path() + "/brevlon.ini"), "old whole file");
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"brevlon.ini", "filler"}));
}

TEST_F(FileSystemTest, FailedReadSaysWhy) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no permission bits that make a file unreadable";
#endif
    writeBytes(real("System/UT2004.ini"), "[URL]\r\n");
    writeBytes(real("System/Secret.ini"), "[URL]\r\n");
    makeFolder("System/ucc.ini");
    // Leaves the owner only the right to write, so the file is found but cannot be opened for
    // reading. Its path is added by hand because removeWriteMark is not used here.
    QFile::setPermissions(real("System/Secret.ini"), QFile::WriteOwner);
    m_restore.append(real("System/Secret.ini"));
    const QString cases[] = {
        text("System\\Missing.ini"),
        text("Missing\\UT2004.ini"),
        text("System\\ucc.ini"),
        text("System\\ucc.ini\\"),
        text("System"),
        text("System\\UT2004.ini\\"),
        text("System\\Secret.ini"),
        "",
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        const platform::ReadResult result = platform::readWholeFile(path);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        // A failed read must hand out no partial content.
        EXPECT_TRUE(result.bytes.isEmpty());
    }
    // Opening a folder and opening a missing file must be told apart by their messages.
    EXPECT_NE(platform::readWholeFile(text("System\\ucc.ini")).error,
              platform::readWholeFile(text("System\\Missing.ini")).error);
}

TEST_F(FileSystemTest, DeletesOnlyFilesItMay) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
#endif
    writeBytes(real("System/Fake.u"), "package");
    writeBytes(real("System/Locked.u"), "package");
    writeBytes(real("Frozen/Fake.u"), "package");
    makeFolder("System/Folder.u");
    // On Unix deleting needs write permission on the folder, not on the file. Locked.u therefore
    // tests that the file's own mark is respected, and Frozen tests the folder's.
    removeWriteMark("System/Locked.u", false);
    removeWriteMark("Frozen", true);
    QString error;
    EXPECT_TRUE(platform::deleteFile(text("system\\fake.u"), &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(real("System/Fake.u")));
    // System\Fake.u was deleted just above, so here it stands for a file that no longer exists.
    for (const QString& path : {text("System\\Fake.u"), text("System\\Locked.u"), text("Frozen\\Fake.u"),
                                text("System\\Folder.u"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared in each round, so that the message of an earlier failure cannot pass for this
        // one.
        error.clear();
        EXPECT_FALSE(platform::deleteFile(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(real("System/Locked.u")));
    EXPECT_TRUE(QFileInfo::exists(real("Frozen/Fake.u")));
    EXPECT_TRUE(QFileInfo(real("System/Folder.u")).isDir());
}

TEST_F(FileSystemTest, ListsTheFilesDirectlyInAFolder) {
    writeBytes(real("System/UCC.log"), "");
    writeBytes(real("System/.hidden.log"), "");
    writeBytes(real("System/Editor.LOG"), "");
    writeBytes(real("System/Deeper/Nested.log"), "");
    makeFolder("System/Folder.log");
    QStringList names = platform::fileNamesIn(text("system\\"));
    // The listing promises no order here, so the names are sorted before the comparison.
    names.sort();
    // Hidden files count, while the folder Folder.log and the file one level deeper do not.
    EXPECT_EQ(names, (QStringList{".hidden.log", "Editor.LOG", "UCC.log"}));
    EXPECT_TRUE(platform::fileNamesIn(text("Missing\\")).isEmpty());
    EXPECT_TRUE(platform::fileNamesIn(text("System\\UCC.log")).isEmpty());
    EXPECT_TRUE(platform::fileNamesIn("").isEmpty());
}

TEST(FileSystemTemp, TempFolderFollowsTmpdir) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The override ends in a slash and the expected result has none, so the separator has to be
    // dropped.
    const TempFolderOverride temp(dir.path() + "/");
    EXPECT_EQ(platform::tempFolder(), QDir::toNativeSeparators(dir.path()));
}

// A name found in a listing is what the path text's lookup finds, in the layouts where the two
// could part: other letter cases, a file and a folder whose names differ only so, links that lead
// nowhere, names of several components, and a folder that is not there. Each file holds its own
// path, so that reading tells which one was found.
TEST_F(FileSystemTest, AListingFindsWhatThePathLookupFinds) {
    for (const char* file :
         {"System/UT2004.ini", "System/ucc.ini", "System/UCC.ini", "System/Both", "System/Deeper/Nested.log"})
        writeBytes(real(file), file);
    makeFolder("System/Folder.log");
#ifndef Q_OS_WIN
    // Windows holds no folder beside a file of the same name in other letter case, and no such link.
    makeFolder("System/BOTH");
    // The target does not exist, so the link is an entry with a name but neither a file nor a
    // folder.
    ASSERT_TRUE(QFile::link(real("System/nowhere"), real("System/Dangling.u")));
#endif
    // Both, BOTH and both all ask for the same pair, a file and a folder: file() has to find the
    // one and folder() the other, whichever spelling is used.
    const QString names[] = {"UT2004.ini",
                             "ut2004.INI",
                             "ucc.ini",
                             "UCC.ini",
                             "Ucc.Ini",
                             "both",
                             "Both",
                             "BOTH",
                             "folder.LOG",
                             "Dangling.u",
                             "dangling.U",
                             "Missing.ini",
                             "deeper/nested.log",
                             "Deeper\\Missing",
                             "..",
                             ".",
                             ""};
    // The same folder with and without its trailing separator, and one that does not exist, for
    // which the listing must be as empty as the path lookup.
    for (const QString& folder : {text("system\\"), text("System"), text("Missing\\")}) {
        const platform::FolderListing listing(folder);
        EXPECT_EQ(listing.exists(), platform::folderExists(folder));
        EXPECT_EQ(listing.path(), platform::nativePath(folder));
        // Adds a separator only where the folder text has none, so that both spellings lead to the
        // same full paths.
        const QString base = folder.endsWith('\\') ? folder : folder + "\\";
        for (const QString& name : names) {
            const QString path = base + name;
            SCOPED_TRACE(path.toStdString());
            // Compared as std::string so that a failure prints readable paths.
            EXPECT_EQ(listing.entry(name).toStdString(), platform::nativePath(path).toStdString());
#ifndef Q_OS_WIN
            bool missing = false;
            platform::nativePath(path, &missing);
            // Missing means that no entry of that name exists. The dangling link is therefore not
            // missing, although it is neither file nor folder, and below a missing folder every
            // name is.
            EXPECT_EQ(missing, !listing.exists() || name == "Missing.ini" || name == "Deeper\\Missing");
#endif
            const QString listed = platform::nativePathAsListed(path);
            // Cuts the listed path down to its last component, after whichever separator comes
            // last. With no separator both searches give -1, so the cut starts at 0 and keeps the
            // whole text.
            EXPECT_EQ(listing.listedName(name).toStdString(),
                      listed.mid(qMax(listed.lastIndexOf('/'), listed.lastIndexOf('\\')) + 1).toStdString());
            const QString file = listing.file(name);
            EXPECT_EQ(!file.isEmpty(), platform::fileExists(path));
            if (!file.isEmpty()) {
                // ucc.ini and UCC.ini hold different bytes, so picking the wrong one of the two
                // fails here.
                EXPECT_EQ(readBytes(file), platform::readWholeFile(path).bytes);
            }
            const QString found = listing.folder(name);
            EXPECT_EQ(!found.isEmpty(), platform::folderExists(path));
            // When no folder was found, found is empty, and an empty path lists no files, just as
            // the path text itself must.
            EXPECT_EQ(platform::fileNamesIn(found), platform::fileNamesIn(path));
            // A listing opened from within another must agree with a fresh lookup of the full
            // path, also for ".", ".." and the empty name.
            const platform::FolderListing inner = listing.listing(name);
            EXPECT_EQ(inner.exists(), platform::folderExists(path));
            EXPECT_EQ(inner.fileNames(), platform::fileNamesIn(path));
        }
    }
}
