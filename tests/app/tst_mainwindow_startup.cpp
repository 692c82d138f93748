/*
 * Starts the main window over settings files of different shapes and checks three things: what its
 * boxes show, which message boxes appear and which bytes stay on disk. A test puts the file in
 * place first and makes the window afterwards, because the file is read while the window starts; a
 * file written later would go unseen until the next window. resetWindow() drops the current window
 * so that one test can go through several starts. Start-up writes the file only when it has no
 * usable one, so many tests compare the bytes before and after.
 */
#include "MainWindowFixture.h"
#include "platform/FileSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <functional>

namespace {

using testfiles::crlfLines;

// The helpers look the controls up again at each call, so they stay right after resetWindow() has
// put another window in place.
class StartUp : public MainWindowTest {
protected:
    QString directory() { return control<QLineEdit>("TxtDirectory")->text(); }
    QString ini() { return control<QLineEdit>("TxtINI")->text(); }
    QString package() { return control<QLineEdit>("TxtCustomU")->text(); }
};

// One state of the settings file before the start. A missing file and an empty one are separate
// cases, and before is not looked at when noFile is true.
struct DefaultsCase {
    const char* name;
    QByteArray before;
    bool noFile; // no file at all, rather than the bytes of before
};

class StartUpWithDefaults : public StartUp, public ::testing::WithParamInterface<DefaultsCase> {};

// A file of fewer than four lines counts as no settings at all: threeLines holds Mine.u and
// D:\UT\, yet the boxes show fake.u and C:\UT2004\, and the file is overwritten with the defaults.
// This happens without a message box.
TEST_P(StartUpWithDefaults, ShowsAndSavesTheDefaults) {
    if (!GetParam().noFile)
        writeSettings(GetParam().before);
    window();
    EXPECT_EQ(directory(), "C:\\UT2004\\");
    EXPECT_EQ(ini(), "");
    EXPECT_EQ(package(), "fake.u");
    EXPECT_EQ(window().selectedLog(), "UCC.log");
    EXPECT_EQ(settingsBytes(), defaultsFile());
    EXPECT_TRUE(boxes().shown().isEmpty());
}

// The last case lacks its final line end and still counts as three lines, one too few. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpWithDefaults,
    ::testing::Values(DefaultsCase{"noFile", {}, true}, DefaultsCase{"emptyFile", "", false},
                      DefaultsCase{"threeLines", crlfLines({"header", "Mine.u", "D:\\UT\\"}), false},
                      DefaultsCase{"threeLinesLastWithoutEnd", "header\r\nMine.u\r\nD:\\UT\\", false}),
    [](const auto& test) { return std::string(test.param.name); });

// The lines are read by position: header, package, directory, configuration, log. The empty first
// line shows that the header's text does not matter for reading, and the sixth line, "extra", is
// ignored but stays in the file.
TEST_F(StartUp, TakesAFileOfFiveLinesAndLeavesItUnchanged) {
    const QByteArray file = crlfLines({"", "Mine.u", "D:\\Games\\UT\\", "custom.ini", "Server.log", "extra"});
    writeSettings(file);
    window();
    EXPECT_EQ(package(), "Mine.u");
    EXPECT_EQ(directory(), "D:\\Games\\UT\\");
    EXPECT_EQ(ini(), "custom.ini");
    EXPECT_EQ(window().selectedLog(), "Server.log");
    EXPECT_EQ(settingsBytes(), file);
}

// Four lines are the fewest that are taken. The fourth is the empty configuration name; with no
// fifth line the log falls back to UCC.log, and that default is not added to the file.
TEST_F(StartUp, TakesAFileOfExactlyFourLinesWithTheDefaultLog) {
    const QByteArray file = crlfLines({"anything", "Mine.u", "D:\\UT\\", ""});
    writeSettings(file);
    window();
    EXPECT_EQ(package(), "Mine.u");
    EXPECT_EQ(directory(), "D:\\UT\\");
    EXPECT_EQ(window().selectedLog(), "UCC.log");
    EXPECT_EQ(settingsBytes(), file);
}

TEST_F(StartUp, ReadsLinesWrittenWithLfOnly) {
    writeSettings("h\nMine.u\nD:\\UT\\\nx.ini\nA.log\n");
    window();
    EXPECT_EQ(package(), "Mine.u");
    EXPECT_EQ(directory(), "D:\\UT\\");
    EXPECT_EQ(ini(), "x.ini");
    EXPECT_EQ(window().selectedLog(), "A.log");
}

// Five empty lines are still enough lines, so the file is valid and stays as it is. Each value is
// replaced by itself on screen; for the configuration name the default is empty too.
TEST_F(StartUp, ReplacesEmptyValuesOnScreenButNotInTheFile) {
    const QByteArray file = crlfLines({"h", "", "", "", ""});
    writeSettings(file);
    window();
    EXPECT_EQ(package(), "fake.u");
    EXPECT_EQ(directory(), "C:\\UT2004\\");
    EXPECT_EQ(ini(), "");
    EXPECT_EQ(window().selectedLog(), "UCC.log");
    EXPECT_EQ(settingsBytes(), file);
}

// Loading turns the slashes of a path with a drive letter into backslashes, and saving stores what
// the box shows. Saving also puts the fixed header in place of the "h" that was read.
TEST_F(StartUp, StoredSlashesAreShownAndSavedAsBackslashes) {
    writeSettings(crlfLines({"h", "Mine.u", "D:/Games/UT2004/", "", "UCC.log"}));
    window();
    EXPECT_EQ(directory(), "D:\\Games\\UT2004\\");
    window().saveSettings();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "Mine.u",
                                          "D:\\Games\\UT2004\\", "", "UCC.log"}));
}

#ifndef Q_OS_WIN
TEST_F(StartUp, ReadsTheTemporaryFoldersFileOnceAndSavesInTheConfigurationFolder) {
    const QByteArray earlier = crlfLines({"h", "Old.u", "D:\\UT\\", "x.ini", "Server.log"});
    testfiles::writeBytes(tempSettingsPath(), earlier);
    window();
    EXPECT_EQ(package(), "Old.u");
    EXPECT_EQ(directory(), "D:\\UT\\");
    // The older file was usable, so the start had no defaults to save and left the configuration
    // folder without a file. Only the explicit save below creates one, and the older file keeps
    // its bytes.
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    window().saveSettings();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "Old.u", "D:\\UT\\",
                                          "x.ini", "Server.log"}));
    EXPECT_EQ(testfiles::readBytes(tempSettingsPath()), earlier);
}

TEST_F(StartUp, StoredLinuxPathIsShownAndSavedWithSlashes) {
    testfiles::writeBytes(realPath("game/System/UCC.log"), "log");
    // The stored path ends in a backslash although the rest of it uses slashes. If that ending
    // were not turned into a slash, the System folder below it would not be found and the log list
    // would stay empty.
    const QString stored = realPath("game") + "\\";
    writeSettings(crlfLines({"h", "Mine.u", stored.toUtf8().constData(), "", "UCC.log"}));
    window();
    EXPECT_EQ(directory(), realPath("game") + "/");
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "UCC.log");
    window().saveSettings();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "Mine.u",
                                          (realPath("game") + "/").toUtf8().constData(), "", "UCC.log"}));
}
#endif

// The test never moves the focus, so the box still shows the stored text with its folder.
TEST_F(StartUp, StoredPackageWithFolderStaysUntilTheBoxLosesTheFocus) {
    writeSettings(crlfLines({"h", "C:\\UT2004\\System\\Mine.u", "D:\\UT\\", "", "UCC.log"}));
    window();
    EXPECT_EQ(package(), "C:\\UT2004\\System\\Mine.u");
}

TEST_F(StartUp, CheckBoxesStartCheckedWhateverWasLeft) {
    window();
    // Both boxes are unchecked before the window closes, so a state carried over to the next
    // window would show up in the checks below.
    control<QCheckBox>("chkDelete")->setChecked(false);
    control<QCheckBox>("chkEditPackages")->setChecked(false);
    window().close();
    resetWindow();
    EXPECT_TRUE(control<QCheckBox>("chkDelete")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkEditPackages")->isChecked());
}

TEST_F(StartUp, FailedSaveGivesOneMessageNamingTheFileAndTheProgramGoesOn) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
#endif
    // Two ways to make the save fail: a folder that already has the settings file's name, and a
    // parent folder in which no file can be created.
    const struct {
        const char* name;
        std::function<void(const QString& settings)> prepare;
    } cases[] = {
        {"folderInTheWay", [](const QString& settings) { QDir().mkpath(settings); }},
        {"readOnlyFolder",
         [](const QString& settings) {
             QFile::setPermissions(QFileInfo(settings).absolutePath(),
                                   QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window and the boxes counted so far must go before the case is prepared, so that
        // the counts of 1 and 2 below belong to this case alone.
        resetWindow();
        boxes().reset();
        c.prepare(settingsPath());
        window();
        // Stops here on any other count, since first() may not be called on an empty list.
        ASSERT_EQ(boxes().shown().size(), 1);
        const platform::MessageRequest& box = boxes().shown().first();
        EXPECT_TRUE(box.text.contains(platform::nativePath(settingsPath()))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("folder")) << "the reason: " << box.text.toStdString();
        EXPECT_EQ(box.caption, "Brevlon");
        EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
        // The defaults are on screen all the same; closing tries once more
        EXPECT_EQ(directory(), "C:\\UT2004\\");
        EXPECT_EQ(package(), "fake.u");
        window().close();
        // One message from the start and one from the save on closing make two.
        EXPECT_EQ(boxes().shown().size(), 2);
        // isFile() is false for a missing file and for a folder, so this one check serves both
        // cases.
        EXPECT_FALSE(QFileInfo(settingsPath()).isFile());
        // The write permission has to come back before rmdir(), which needs it on the parent
        // folder. The folder in the way must be gone before the next case, which would otherwise
        // fail for the first case's reason.
        QFile::setPermissions(QFileInfo(settingsPath()).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().rmdir(settingsPath());
    }
}

// The stored directory is used as it stands: without its final backslash the list stays empty
// although the log exists, and with it the same log is found.
TEST_F(StartUp, RestoredDirectoryWithoutFinalBackslashListsNoLogs) {
    const QString game = folderText("game");
    testfiles::writeBytes(realPath("game/System/UCC.log"), "log");
    writeSettings(crlfLines({"h", "Mine.u", game.toLocal8Bit().constData(), "", "UCC.log"}));
    window();
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 0);

    resetWindow();
    writeSettings(crlfLines({"h", "Mine.u", (game + "\\").toLocal8Bit().constData(), "", "UCC.log"}));
    // No window() call is needed here: asking for a control is enough to start the window with the
    // file just written.
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 1);
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "UCC.log");
}

} // namespace
