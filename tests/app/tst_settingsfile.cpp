/*
 * Checks how the five-line settings file is split, formatted, written, read back and located. Line
 * splitting and formatting are tested on bytes in memory; the other tests work on real files in a
 * temporary folder made for each, so no settings of the user are touched. A read gives back an
 * outcome, the lines and an error text, and the tests tell a file that is absent from one that is
 * there but refused. The tests with another user, a pipe or environment variables are built on
 * Unix alone, and those with another user skip themselves when none is available.
 */
#include "app/SettingsFile.h"
#include "support/EnvironmentGuard.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

struct SplitCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in its messages,
// where it would otherwise dump the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, YieldsTheLinesWithoutTheirEnds) {
    EXPECT_EQ(settingsfile::splitLines(GetParam().bytes), GetParam().lines);
}

// A line end closes a line and does not open another: "a\r\nb\r\n" gives two lines, not a third
// empty one, and empty input gives none. The names become part of the test names, so they must be
// unique and hold no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Bytes, SplitLines,
                         ::testing::Values(SplitCase{"empty", "", {}},
                                           SplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"lfWrittenByHand", "a\nb\n", {"a", "b"}},
                                           SplitCase{"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
                                           SplitCase{"lastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                                           SplitCase{"emptyLinesKept", "\r\n\r\nx\r\n", {"", "", "x"}},
                                           SplitCase{"loneLineEnd", "\r\n", {""}},
                                           // A CR that does not end a line is text
                                           SplitCase{"loneCrInsideLine", "a\rb\r\n", {"a\rb"}},
                                           SplitCase{"crAtEndOfFile", "a\r", {"a\r"}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SplitLinesLimit, KeepsAtMostTheFirst101Lines) {
    QByteArray bytes;
    for (int i = 0; i < 150; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    const QStringList lines = settingsfile::splitLines(bytes);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.first(), "0");
    EXPECT_EQ(lines.last(), "100");
}

// The empty third value must still take up a line. A reader tells the values apart by position
// alone, so leaving it out would make "Server.log" the ini file.
TEST(SettingsFormat, WritesFiveCrLfLinesInFileOrder) {
    const settingsfile::StoredValues values{"MyPkg.u", "D:\\Games\\UT2004\\", "", "Server.log"};
    EXPECT_EQ(settingsfile::format(values),
              testfiles::crlfLines({"***UCC configuration file by Vantorbellix***", "MyPkg.u",
                                    "D:\\Games\\UT2004\\", "", "Server.log"}));
}

using Outcome = settingsfile::StoredLines::Outcome;

// Whatever the fields can hold reads back as it was written: a long folder, characters outside ASCII.
TEST(SettingsFormat, WrittenFileReadsBackAsTheSameValues) {
    // 3 + 32764 gives 32767 characters, or 3 + 3 * 32764 = 98295 bytes. Four such fields come to
    // about 393 KB, well within the 4 MiB that a read accepts.
    const QString longest = "D:\\" + QString(32764, QChar(0x20AC)); // as long as a field holds, 3 bytes each
    const settingsfile::StoredValues cases[] = {
        {"a b.u", "C:\\Program Files\\UT\\", "x.ini", "UCC.log"},
        {"Mine.u", "D:\\" + QString(9000, 'x') + "\\", "custom.ini", "Server.log"},
        {longest, longest, longest, longest},
    };
    for (const settingsfile::StoredValues& values : cases) {
        // The folder's length tells the cases apart in a failure message: 20, 9004 and 32767
        // characters.
        SCOPED_TRACE(values.directory.size());
        QTemporaryDir dir;
        const QString path = dir.path() + "/ucc.ini";
        QString error;
        ASSERT_TRUE(settingsfile::write(path, values, &error)) << error.toStdString();
        const settingsfile::StoredLines read = settingsfile::readLines(path);
        EXPECT_EQ(read.outcome, Outcome::Read) << read.error.toStdString();
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators between its arguments.
        EXPECT_EQ(read.lines, (QStringList{settingsfile::headerLine(), values.package, values.directory,
                                           values.iniFile, values.selectedLog}));
    }
}

TEST(SettingsRead, MissingFileOrFolderReadsAsNoFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ucc.ini";
    EXPECT_EQ(settingsfile::readLines(path).outcome, Outcome::NoFile);
    // A folder now stands at the very path where the file would be; it counts as no settings yet,
    // not as an error.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ucc.ini"));
    EXPECT_EQ(settingsfile::readLines(path).outcome, Outcome::NoFile);
}

#ifndef Q_OS_WIN
// Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang the
// test here instead of failing it.
TEST(SettingsRead, APipeInItsPlaceCannotBeRead) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ucc.ini";
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const settingsfile::StoredLines read = settingsfile::readLines(path);
    EXPECT_EQ(read.outcome, Outcome::Unreadable);
    EXPECT_EQ(read.error, "It is not a regular file.");
    EXPECT_TRUE(read.lines.isEmpty());
}
#endif

// A huge file is read only up to the bound: its start when the five lines are whole there, else it
// cannot be read.
TEST(SettingsRead, ReadsOnlyTheStartOfAHugeFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ucc.ini";
    const QByteArray start = testfiles::crlfLines({"h", "Mine.u", "D:\\UT\\", "", "UCC.log"});
    // As long as the bound itself, so whatever follows these bytes lies past the part that is
    // read.
    const QByteArray huge(settingsfile::MaxBytes, 'x');
    testfiles::writeBytes(path, start + huge + "\r\nlast\r\n");
    const settingsfile::StoredLines read = settingsfile::readLines(path);
    EXPECT_EQ(read.outcome, Outcome::Read);
    // Neither the cut-off run of x nor "last" shows up: what follows the five values is dropped.
    // The first line comes back as "h", so reading does not insist on the usual header.
    EXPECT_EQ(read.lines, (QStringList{"h", "Mine.u", "D:\\UT\\", "", "UCC.log"}));

    // Here the run of x belongs to the third line, whose end falls past the bound. A folder cut
    // short must not pass for a stored value, so the whole read is refused.
    testfiles::writeBytes(path,
                          testfiles::crlfLines({"h", "Mine.u"}) + "D:\\" + huge + "\r\n\r\nUCC.log\r\n");
    const settingsfile::StoredLines cut = settingsfile::readLines(path);
    EXPECT_EQ(cut.outcome, Outcome::Unreadable);
    EXPECT_EQ(cut.error, "It is larger than 4 MiB.");
}

#ifndef Q_OS_WIN
// The configuration folder shared with a group: another user's link there is not followed.
TEST(SettingsWrite, NeverFollowsALinkThatAnotherUserLaid) {
    QString whyNot;
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    if (!user)
        GTEST_SKIP() << whyNot.toStdString();
    const OtherUser& other = *user;
    QTemporaryDir dir;
    const QString folder = dir.path() + "/brevlon";
    const QString victim = dir.path() + "/.bashrc";
    ASSERT_TRUE(QDir().mkpath(folder) && other.shareWithGroup(folder));
    testfiles::writeBytes(victim, "alias ls='ls --color'\n");
    // The link carries the name of the settings file and leads to a file of the user's own, which
    // a write through the link would overwrite.
    ASSERT_TRUE(other.run("ln", {"-s", victim, "ucc.ini"}, folder));
    QString error;
    EXPECT_FALSE(settingsfile::write(folder + "/ucc.ini", {"Mine.u", "D:\\UT\\", "", "UCC.log"}, &error));
    EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();
    // The refusal must come before anything is written: a failed write that had already emptied
    // the target would be caught here.
    EXPECT_EQ(testfiles::readBytes(victim), "alias ls='ls --color'\n");
}
#endif

#ifndef Q_OS_WIN
// In a folder shared with a group, a file that another user could have put there is not read, and
// is kept; the user's own link in a folder of their own is read.
TEST(SettingsRead, FromASharedFolderOnlyTheUsersOwnFile) {
    QString whyNot;
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    if (!user)
        GTEST_SKIP() << whyNot.toStdString();
    const OtherUser& other = *user;
    QTemporaryDir dir;
    const QString named = dir.path() + "/named.ini";
    const QStringList lines{settingsfile::headerLine(), "Theirs.u", "/home/other/ut/", "", "UCC.log"};
    // Well-formed settings, so that a refusal below can come only from how the file got there, not
    // from what it holds.
    const QByteArray text = settingsfile::format({"Theirs.u", "/home/other/ut/", "", "UCC.log"});
    testfiles::writeBytes(named, text);
    for (const OtherUser::PlantingCase& c : OtherUser::plantings()) {
        SCOPED_TRACE(c.label);
        // Each case gets a folder of its own, named by its label, so one planting cannot affect
        // the next.
        const QString folder = dir.path() + "/" + c.label;
        const QString path = folder + "/ucc.ini";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(other.plant(c.planting, folder, "ucc.ini", named));
        const bool shared = c.planting != OtherUser::Planting::OwnLink;
        const settingsfile::StoredLines read = settingsfile::readLines(path);
        EXPECT_EQ(read.outcome, shared ? Outcome::Unreadable : Outcome::Read);
        EXPECT_EQ(read.error, c.refusal);
        EXPECT_EQ(read.lines, shared ? QStringList() : lines);
    }
}
#endif

#ifndef Q_OS_WIN
// The order of steps matters: the temporary file is chosen while the configuration file does not
// exist, and no longer once that has been written.
TEST(SettingsLocation, IsTheConfigurationFolderAfterOneReadOfTheTemporaryOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/tmp"));
    EnvironmentGuard environment;
    environment.setPath("HOME", dir.path() + "/home");
    environment.setPath("TMPDIR", dir.path() + "/tmp");
    // The XDG rules have an empty or relative value treated as if unset, which leads to .config in
    // the home folder.
    for (const QByteArray& unusable : {QByteArray(""), QByteArray("relative/config")}) {
        environment.set("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(settingsfile::path(), dir.path() + "/home/.config/brevlon/ucc.ini");
    }
    environment.setPath("XDG_CONFIG_HOME", dir.path() + "/config");
    const QString configFile = dir.path() + "/config/brevlon/ucc.ini";
    EXPECT_EQ(settingsfile::path(), configFile);
    // With neither file there yet, reading points to the same place as writing.
    EXPECT_EQ(settingsfile::readPath(), configFile);

    const QString tempFile = dir.path() + "/tmp/ucc.ini";
    testfiles::writeBytes(tempFile, testfiles::crlfLines({"h", "Old.u", "C:\\UT2004\\", "", "UCC.log"}));
    EXPECT_EQ(settingsfile::readPath(), tempFile);

    QString error;
    const settingsfile::StoredValues values{"New.u", "/home/me/ut2004/", "", "UCC.log"};
    // Nothing has made the "config" folder so far, so the write has to create the folders on the
    // way.
    ASSERT_TRUE(settingsfile::write(settingsfile::path(), values, &error)) << error.toStdString();
    EXPECT_EQ(testfiles::readBytes(configFile), settingsfile::format(values));
    EXPECT_EQ(settingsfile::readPath(), configFile);
    // The old file is left where it was; it is passed over because the new one exists, not because
    // it was removed.
    EXPECT_TRUE(QFileInfo(tempFile).isFile());
}
#endif

} // namespace
