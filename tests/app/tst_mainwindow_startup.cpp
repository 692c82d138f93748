/*
 * Starts the window on prepared settings files and checks which values it shows, which messages it
 * gives and which bytes it leaves on disk. The order matters: the file must be in place before the
 * first call that creates the window, because the settings are read at its start. For a second
 * start within a test, resetWindow() drops the old window and the next window() or control() call
 * makes a new one. Saving is provoked by saveSettings(), by closing the window or by Reset
 * Defaults. Later tests put obstacles in the way, such as a folder, a pipe, an oversized file or a
 * full disk, and check that old contents survive.
 */
#include "MainWindowFixture.h"
#include "app/SettingsFile.h"
#include "app/SourceEditor.h"
#include "platform/FileSystem.h"
#include "support/FullDisk.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testfiles::crlfLines;

class StartUp : public MainWindowTest {
protected:
    QString directory() { return control<QLineEdit>("TxtDirectory")->text(); }
    QString ini() { return control<QLineEdit>("TxtINI")->text(); }
    QString package() { return control<QLineEdit>("TxtCustomU")->text(); }
};

// A settings file as the start finds it, what the window then shows, and the file after the start.
struct SettingsCase {
    const char* name;
    std::optional<QByteArray> file; // none: no file at all
    const char* package;
    const char* directory;
    const char* ini;
    const char* log;
    // Must be true when file is empty: the test reads the expected bytes from the optional when
    // this is false.
    bool savesTheDefaults; // else the file stays as it was
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* out) {
    *out << c.name;
}

class StartUpWithSettings : public StartUp, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(StartUpWithSettings, ShowsTheFieldsAndKeepsOrWritesTheFile) {
    const SettingsCase& c = GetParam();
    if (c.file)
        writeSettings(*c.file);
    window();
    EXPECT_EQ(package(), c.package);
    EXPECT_EQ(directory(), c.directory);
    EXPECT_EQ(ini(), c.ini);
    EXPECT_EQ(window().selectedLog(), c.log);
    // The file is dereferenced only when it should stay as it was, so the case without a file does
    // not reach it.
    EXPECT_EQ(settingsBytes(), c.savesTheDefaults ? defaultsFile() : *c.file);
    EXPECT_TRUE(boxes().shown().isEmpty());
}

// The lines are header, package, directory, ini file and log. The number of lines decides: three,
// with or without a final line end, count as no settings at all, while four are enough and the
// missing log becomes UCC.log. The header may be anything here. GoogleTest needs unique case names
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpWithSettings,
    ::testing::Values(
        // Fewer than four lines: the defaults, shown and saved
        SettingsCase{"noFile", std::nullopt, "fake.u", "C:\\UT2004\\", "", "UCC.log", true},
        SettingsCase{"emptyFile", QByteArray(""), "fake.u", "C:\\UT2004\\", "", "UCC.log", true},
        SettingsCase{"threeLines", crlfLines({"header", "Mine.u", "D:\\UT\\"}), "fake.u", "C:\\UT2004\\", "",
                     "UCC.log", true},
        SettingsCase{"threeLinesLastWithoutEnd", QByteArray("header\r\nMine.u\r\nD:\\UT\\"), "fake.u",
                     "C:\\UT2004\\", "", "UCC.log", true},
        // Four lines or more: taken, the file left as it is
        SettingsCase{"fiveLinesAndMore",
                     crlfLines({"", "Mine.u", "D:\\Games\\UT\\", "custom.ini", "Server.log", "extra"}),
                     "Mine.u", "D:\\Games\\UT\\", "custom.ini", "Server.log", false},
        SettingsCase{"exactlyFourLinesWithTheDefaultLog", crlfLines({"anything", "Mine.u", "D:\\UT\\", ""}),
                     "Mine.u", "D:\\UT\\", "", "UCC.log", false},
        SettingsCase{"lfOnly", QByteArray("h\nMine.u\nD:\\UT\\\nx.ini\nA.log\n"), "Mine.u", "D:\\UT\\",
                     "x.ini", "A.log", false},
        // Empty values are replaced on screen, not in the file
        SettingsCase{"emptyValues", crlfLines({"h", "", "", "", ""}), "fake.u", "C:\\UT2004\\", "", "UCC.log",
                     false},
        // The package's folder stays until the box loses the focus
        SettingsCase{"packageWithFolder",
                     crlfLines({"h", "C:\\UT2004\\System\\Mine.u", "D:\\UT\\", "", "UCC.log"}),
                     "C:\\UT2004\\System\\Mine.u", "D:\\UT\\", "", "UCC.log", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(StartUp, StoredSlashesAreShownAndSavedAsBackslashes) {
    writeSettings(crlfLines({"h", "Mine.u", "D:/Games/UT2004/", "", "UCC.log"}));
    window();
    EXPECT_EQ(directory(), "D:\\Games\\UT2004\\");
    // Saving writes the proper header in place of the stored "h", and the directory in the form
    // shown on screen.
    window().saveSettings();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "Mine.u",
                                          "D:\\Games\\UT2004\\", "", "UCC.log"}));
}

#ifndef Q_OS_WIN
TEST_F(StartUp, ReadsTheTemporaryFoldersFileOnceAndSavesInTheConfigurationFolder) {
    const QByteArray earlier = crlfLines(
        {"***UCC configuration file by Vantorbellix***", "Old.u", "D:\\UT\\", "x.ini", "Server.log"});
    testfiles::writeBytes(tempSettingsPath(), earlier);
    window();
    EXPECT_EQ(package(), "Old.u");
    EXPECT_EQ(directory(), "D:\\UT\\");
    // Reading the earlier file does not yet copy it: the file in the configuration folder appears
    // with the first save.
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    window().saveSettings();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "Old.u", "D:\\UT\\",
                                          "x.ini", "Server.log"}));
    // The earlier file is read but not changed or removed.
    EXPECT_EQ(testfiles::readBytes(tempSettingsPath()), earlier);
}

// A file that another user could have left in the shared temporary folder.
struct PlantedCase {
    const char* name;
    QByteArray bytes;
    QFile::Permissions permissions;
    bool anotherUser;
    bool link; // the temporary folder's file is a link to a file of that content
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class StartUpWithPlantedFile : public StartUp, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(StartUpWithPlantedFile, IgnoresItSayingSoAndTakesTheDefaults) {
    const PlantedCase& c = GetParam();
    // chown to another user is refused to ordinary users, so this case can run only as root.
    if (c.anotherUser && ::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    // For the link case the content lies in another folder and the expected path becomes a link to
    // it. Mode and owner are then set on the content itself.
    const QString planted = c.link ? realPath("elsewhere/ucc.ini") : tempSettingsPath();
    testfiles::writeBytes(planted, c.bytes);
    // Set explicitly, since a newly written file gets its mode from the umask and the cases depend
    // on exact bits.
    ASSERT_TRUE(QFile::setPermissions(planted, c.permissions));
    if (c.link) {
        ASSERT_TRUE(QFile::link(planted, tempSettingsPath()));
    }
    if (c.anotherUser) {
        ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    }

    // Capturing has to begin before the window is created, because the message is printed during
    // the start.
    testing::internal::CaptureStderr();
    window();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(directory(), "C:\\UT2004\\");
    EXPECT_EQ(package(), "fake.u");
    EXPECT_EQ(settingsBytes(), defaultsFile());
    // One line end means one message. It must name the path in the temporary folder, even where
    // that is a link to a file elsewhere.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(QFile::encodeName(tempSettingsPath()).toStdString()), std::string::npos) << said;
}

// The settings are complete and have the proper header, so owner, mode or link is the one reason
// to refuse them. If they were taken, the window would show Evil.u and not fake.u.
const QByteArray Planted = crlfLines(
    {"***UCC configuration file by Vantorbellix***", "Evil.u", "/home/attacker/game/", "", "UCC.log"});
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions ReadableByAll = OwnerOnly | QFile::ReadGroup | QFile::ReadOther;

// Each case breaks one condition. The first is writable by its owner alone and differs in the
// owner, and the link case leads to a private file. The last has only a wrong header, which a file
// in the configuration folder may have but one in the temporary folder may not.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpWithPlantedFile,
    ::testing::Values(
        PlantedCase{"anotherUsers", Planted, ReadableByAll, true, false},
        PlantedCase{"writableByOthers", Planted, ReadableByAll | QFile::WriteOther, false, false},
        PlantedCase{"writableByTheGroup", Planted, OwnerOnly | QFile::WriteGroup, false, false},
        PlantedCase{"reachedThroughALink", Planted, OwnerOnly, false, true},
        PlantedCase{"noSettingsHeader", crlfLines({"h", "Evil.u", "/home/attacker/game/", "", "UCC.log"}),
                    OwnerOnly, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(StartUp, StoredLinuxPathIsShownAndSavedWithSlashes) {
    testfiles::writeBytes(realPath("game/System/UCC.log"), "log");
    // The path has slashes inside but a backslash at its end. Both the screen and the saved file
    // must end it with a slash.
    const QString stored = realPath("game") + "\\";
    writeSettings(crlfLines({"h", "Mine.u", stored.toUtf8().constData(), "", "UCC.log"}));
    window();
    EXPECT_EQ(directory(), realPath("game") + "/");
    // The log is found, so the converted path really leads to the folder.
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "UCC.log");
    window().saveSettings();
    EXPECT_EQ(settingsBytes(), crlfLines({"***UCC configuration file by Vantorbellix***", "Mine.u",
                                          (realPath("game") + "/").toUtf8().constData(), "", "UCC.log"}));
}
#endif

TEST_F(StartUp, CheckBoxesStartCheckedWhateverWasLeft) {
    window();
    control<QCheckBox>("chkDelete")->setChecked(false);
    control<QCheckBox>("chkEditPackages")->setChecked(false);
    window().close();
    resetWindow();
    // control() works on a new window here. Unlike the fields of the settings file, the two ticks
    // are not carried over from the closed one.
    EXPECT_TRUE(control<QCheckBox>("chkDelete")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkEditPackages")->isChecked());
}

TEST_F(StartUp, FailedSaveGivesOneMessageNamingTheFileAndTheProgramGoesOn) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
#endif
    // Two ways to make the settings file unwritable: a folder with the file's own name, and a
    // parent folder without write permission. The second also stops brevlon.conf, which lies in
    // the same folder, hence the flag.
    const struct {
        const char* name;
        std::function<void(const QString& settings)> prepare;
        bool preferencesToo; // brevlon.conf beside it cannot be written either
    } cases[] = {
        {"folderInTheWay", [](const QString& settings) { QDir().mkpath(settings); }, false},
        {"readOnlyFolder",
         [](const QString& settings) {
             QFile::setPermissions(QFileInfo(settings).absolutePath(),
                                   QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window goes and the boxes are cleared before the obstacle is laid, so that the
        // counts below belong to this case alone.
        resetWindow();
        boxes().reset();
        c.prepare(settingsPath());
        window();
        // There is no settings file, so the start tries to save the defaults, and that failure
        // gives the one box.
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
        // Closing saves the settings again for a second box. In the read-only folder the
        // preferences fail as well and add a third, which comes last.
        ASSERT_EQ(boxes().shown().size(), c.preferencesToo ? 3 : 2);
        if (c.preferencesToo) {
            EXPECT_TRUE(boxes().shown().last().text.contains("brevlon.conf"))
                << boxes().shown().last().text.toStdString();
        }
        EXPECT_FALSE(QFileInfo(settingsPath()).isFile());
        // Gives the write permission back so that the folder can be used and cleaned up again.
        // rmdir() then removes the folder laid in the first case and has no effect in the second.
        QFile::setPermissions(QFileInfo(settingsPath()).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().rmdir(settingsPath());
    }
}

// What the program wrote reads back whole at the next start, however long the folder it names.
TEST_F(StartUp, ALongDirectoryIsRestoredAndTheFileKept) {
    // The directory is 3 + 9000 + 1 = 9004 characters long. If a read stopped short within this
    // line, the rest would shift into the ini and log fields and closing would save the damage.
    const QByteArray longDirectory = "D:\\" + QByteArray(9000, 'x') + "\\";
    const QByteArray file = crlfLines({"***UCC configuration file by Vantorbellix***", "Mine.u",
                                       longDirectory.constData(), "custom.ini", "Server.log"});
    writeSettings(file);
    window();
    EXPECT_EQ(package(), "Mine.u");
    EXPECT_EQ(directory(), QString::fromLatin1(longDirectory));
    EXPECT_EQ(ini(), "custom.ini");
    EXPECT_TRUE(boxes().shown().isEmpty());
    window().close();
    EXPECT_EQ(settingsBytes(), file);
}

// A settings file that could not be read is said, and kept as it is until Reset Defaults replaces it.
TEST_F(StartUp, AFileThatCannotBeReadIsKeptUntilResetDefaults) {
    // The third line alone has MaxBytes letters, so the file is over the bound whatever the bound
    // is. The first two lines are good, yet Mine.u must not be shown, since half a file counts as
    // none.
    const QByteArray cut = crlfLines({"***UCC configuration file by Vantorbellix***", "Mine.u"}) + "D:\\" +
                           QByteArray(settingsfile::MaxBytes, 'x') + "\\\r\n\r\nUCC.log\r\n";
    const struct {
        const char* name;
        std::function<void(const QString& settings)> lay;
        QString reason;
        QString resetSays; // what Reset Defaults says; empty: it writes the defaults
    } cases[] = {
        {"cutAtTheBound", [&cut](const QString& settings) { testfiles::writeBytes(settings, cut); },
         "It is larger than 4 MiB.", ""},
#ifndef Q_OS_WIN
        {"pipe",
         [](const QString& settings) {
             // mkfifo() does not create folders, and nothing has been written to this one yet.
             // Opening a pipe that has no writer can block, so a start that simply opened the file
             // would hang.
             QDir().mkpath(QFileInfo(settings).absolutePath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
         },
         "It is not a regular file.", ": It is not a regular file."},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetWindow();
        boxes().reset();
        // Removes what the previous case left, since a pipe cannot be made where a file already
        // stands.
        QFile::remove(settingsPath());
        c.lay(settingsPath());
        const QString unreadable = "Unable to read " + platform::nativePath(settingsPath()) + ": " +
                                   c.reason +
                                   "\nThe defaults apply; the file is kept as it is until Reset Defaults "
                                   "replaces it.";
        window();
        ASSERT_EQ(boxes().shown().size(), 1);
        EXPECT_EQ(boxes().shown().first().text, unreadable);
        EXPECT_EQ(boxes().shown().first().icon, platform::MessageIcon::Critical);
        EXPECT_EQ(directory(), "C:\\UT2004\\");
        EXPECT_EQ(package(), "fake.u");
        window().close();
        // Still one box: closing does not try to write, so it neither replaces the file nor
        // complains again.
        EXPECT_EQ(boxes().shown().size(), 1);
        if (c.resetSays.isEmpty()) {
            // Compared only for the ordinary file; reading the pipe back could block the test.
            EXPECT_EQ(settingsBytes(), cut);
        }

        // A second start on the same file gives the message again, as nothing has been repaired,
        // and that is the first box counted below.
        resetWindow();
        boxes().reset();
        window();
        control<QAction>("mnuReset")->trigger();
        if (c.resetSays.isEmpty()) {
            EXPECT_EQ(boxes().shown().size(), 1);
            EXPECT_EQ(settingsBytes(), defaultsFile());
        } else {
            // Reset Defaults replaces an oversized file but refuses the pipe, so a second box
            // gives the reason and the pipe stays.
            ASSERT_EQ(boxes().shown().size(), 2);
            EXPECT_EQ(boxes().shown().last().text,
                      "Unable to write " + platform::nativePath(settingsPath()) + c.resetSays);
            EXPECT_FALSE(QFileInfo(settingsPath()).isFile());
        }
        resetWindow();
    }
}

TEST_F(StartUp, OnAFullDiskTheSettingsAndPreferencesKeepTheirOldContents) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // Fontconfig, which reads the configuration folder too, loses a little memory when it is first
    // set up on a full one: set it up before.
    QFontDatabase::families();
    // Moves the configuration folder to the small disk. It has to happen before the window is
    // created, which reads its settings from there.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    const QByteArray settings =
        crlfLines({"***UCC configuration file by Vantorbellix***", "Old.u", "D:\\UT\\", "", "UCC.log"});
    const QByteArray preferences = "[editor]\ncommand=old-editor %f\n";
    testfiles::writeBytes(disk.path() + "/brevlon/ucc.ini", settings);
    testfiles::writeBytes(disk.path() + "/brevlon/brevlon.conf", preferences);
    // Filled only after the old contents are written, which would otherwise fail themselves.
    ASSERT_TRUE(disk.fill());

    window();
    control<QLineEdit>("TxtCustomU")->setText("New.u");
    sourceeditor::setCommand("new-editor %f");
    window().close();
    QStringList said;
    for (const platform::MessageRequest& box : boxes().shown())
        said.append(box.text);
    const QString folder = disk.path() + "/brevlon/";
    // The whole list is compared, so the order counts too: the message about the settings stands
    // between two about the preferences, which are tried twice.
    EXPECT_EQ(said, (QStringList{"Unable to write " + folder + "brevlon.conf: No space left on device",
                                 "Unable to write " + folder + "ucc.ini: No space left on device",
                                 "Unable to write " + folder + "brevlon.conf: No space left on device"}));
    // A failed save must not cut the old file short: both files still have their former bytes, and
    // the editor command is again the stored one and not the value that could not be saved.
    EXPECT_EQ(testfiles::readBytes(folder + "ucc.ini"), settings);
    EXPECT_EQ(testfiles::readBytes(folder + "brevlon.conf"), preferences);
    EXPECT_EQ(sourceeditor::command(), "old-editor %f");
}

TEST_F(StartUp, RestoredDirectoryWithoutFinalBackslashListsNoLogs) {
    const QString game = folderText("game");
    testfiles::writeBytes(realPath("game/System/UCC.log"), "log");
    // The log file exists, but the directory lacks its final backslash, and a restored directory
    // is not completed. The list therefore stays empty.
    writeSettings(crlfLines({"h", "Mine.u", game.toLocal8Bit().constData(), "", "UCC.log"}));
    window();
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 0);

    resetWindow();
    // Written before control() creates the next window, which then reads the directory with its
    // backslash and finds the one log.
    writeSettings(crlfLines({"h", "Mine.u", (game + "\\").toLocal8Bit().constData(), "", "UCC.log"}));
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 1);
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "UCC.log");
}

} // namespace
