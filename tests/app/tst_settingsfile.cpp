/*
 * Checks the settings file's format and place without a window. Bytes become lines through
 * splitLines() and readLines(), and values become bytes through format() and write(); one test
 * sends values through the disk and back. On systems other than Windows, path() says where to save
 * and readPath() where to read. The two differ only while the older file in the temporary folder
 * is the sole one there.
 */
#include "app/SettingsFile.h"
#include "support/EnvironmentGuard.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct SplitCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// SplitCase. It prints the case's name in place of a dump of its bytes.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, YieldsTheLinesWithoutTheirEnds) {
    EXPECT_EQ(settingsfile::splitLines(GetParam().bytes), GetParam().lines);
}

// A line end closes a line and does not open another: CR LF, CR LF, x, CR LF gives "", "" and "x",
// with no fourth line. For the same reason a lone line end gives one empty line, while no bytes
// give none.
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

// Of the 150 lines "0" to "149" the first 101 are kept, so the last one is "100". The rest is
// dropped without an error.
TEST(SplitLinesLimit, KeepsAtMostTheFirst101Lines) {
    QByteArray bytes;
    for (int i = 0; i < 150; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    const QStringList lines = settingsfile::splitLines(bytes);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.first(), "0");
    EXPECT_EQ(lines.last(), "100");
}

// The empty configuration name still takes up its line. Were it left out, the log's name would
// move up to the fourth line and be read as the configuration.
TEST(SettingsFormat, WritesFiveCrLfLinesInFileOrder) {
    const settingsfile::StoredValues values{"MyPkg.u", "D:\\Games\\UT2004\\", "", "Server.log"};
    EXPECT_EQ(settingsfile::format(values),
              testfiles::crlfLines({"***UCC configuration file by Vantorbellix***", "MyPkg.u",
                                    "D:\\Games\\UT2004\\", "", "Server.log"}));
}

TEST(SettingsFormat, WrittenFileReadsBackAsTheSameValues) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ucc.ini";
    const settingsfile::StoredValues values{"a b.u", "C:\\Program Files\\UT\\", "x.ini", "UCC.log"};
    QString error;
    ASSERT_TRUE(settingsfile::write(path, values, &error)) << error.toStdString();
    QStringList lines;
    ASSERT_TRUE(settingsfile::readLines(path, &lines));
    // The header comes back as the first line, so the values start at index 1. The extra
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(lines, (QStringList{settingsfile::headerLine(), values.package, values.directory,
                                  values.iniFile, values.selectedLog}));
}

// A failed read leaves the caller's list alone, both when nothing is there and when a folder has
// the file's name.
TEST(SettingsRead, MissingFileOrFolderReadsAsNoFile) {
    QTemporaryDir dir;
    QStringList lines{"untouched"};
    EXPECT_FALSE(settingsfile::readLines(dir.path() + "/ucc.ini", &lines));
    ASSERT_TRUE(QDir(dir.path()).mkdir("ucc.ini"));
    EXPECT_FALSE(settingsfile::readLines(dir.path() + "/ucc.ini", &lines));
    EXPECT_EQ(lines, QStringList{"untouched"});
}

#ifndef Q_OS_WIN
TEST(SettingsLocation, IsTheConfigurationFolderAfterOneReadOfTheTemporaryOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/tmp"));
    // Puts the variables changed below back when the test ends, so that later tests in this
    // process do not see them.
    EnvironmentGuard environment;
    environment.setPath("HOME", dir.path() + "/home");
    environment.setPath("TMPDIR", dir.path() + "/tmp");
    // The XDG rules accept only an absolute path here. An empty or relative value counts as unset,
    // and the path falls back to .config under HOME.
    for (const QByteArray& unusable : {QByteArray(""), QByteArray("relative/config")}) {
        environment.set("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(settingsfile::path(), dir.path() + "/home/.config/brevlon/ucc.ini");
    }
    environment.setPath("XDG_CONFIG_HOME", dir.path() + "/config");
    const QString configFile = dir.path() + "/config/brevlon/ucc.ini";
    EXPECT_EQ(settingsfile::path(), configFile);
    // With neither file on disk, reading points to the same place as saving.
    EXPECT_EQ(settingsfile::readPath(), configFile);

    const QString tempFile = dir.path() + "/tmp/ucc.ini";
    testfiles::writeBytes(tempFile, testfiles::crlfLines({"h", "Old.u", "C:\\UT2004\\", "", "UCC.log"}));
    // Only the older file exists now, so reading turns to it while path() keeps naming the
    // configuration folder.
    EXPECT_EQ(settingsfile::readPath(), tempFile);

    QString error;
    const settingsfile::StoredValues values{"New.u", "/home/me/ut2004/", "", "UCC.log"};
    ASSERT_TRUE(settingsfile::write(settingsfile::path(), values, &error)) << error.toStdString();
    EXPECT_EQ(testfiles::readBytes(configFile), settingsfile::format(values));
    // Both files exist now and the one in the configuration folder wins. The older one is left on
    // disk and no longer read.
    EXPECT_EQ(settingsfile::readPath(), configFile);
    EXPECT_TRUE(QFileInfo(tempFile).isFile());
}
#endif

} // namespace
