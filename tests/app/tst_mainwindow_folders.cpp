/*
 * Tests how paths from outside reach the window's directory and package fields: through the folder
 * chooser, by a drop, or through openPaths(). Each test drives the window and then reads those
 * fields back, together with what follows from them, such as the log list or the stored source
 * folder. Expected folders are built from files the tests write under their own folder, so the
 * files have to exist before the window acts on them.
 */
#include "MainWindowFixture.h"
#include "app/ConsoleView.h"
#include "platform/FileSystem.h"
#include "support/ScriptedFolderChooser.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

namespace {

class Folders : public MainWindowTest {
protected:
    QString directory() { return control<QLineEdit>("TxtDirectory")->text(); }
    QString package() { return control<QLineEdit>("TxtCustomU")->text(); }
    // The folder's text as the directory box leaves it: native, with a final separator.
    QString cleanedUp(const QString& relative) const {
        // Creates the folder as well as naming it, so a call leaves a directory on disk even
        // though the method is const.
        QDir().mkpath(realPath(relative));
        return QDir::toNativeSeparators(realPath(relative) + "/");
    }
};

TEST_F(Folders, TheChosenFolderIsTakenAsIfTyped) {
    // The log list's count of 1 at the end comes from this file.
    testfiles::writeBytes(realPath("game/System/Server.log"), "x");
    const QString start = folderText("start");
    // The answer has no final separator, so the comparison with cleanedUp("game") shows that the
    // window added one.
    ScriptedFolderChooser chooser(QDir::toNativeSeparators(realPath("game")));
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(start);
    // The key goes to whichever widget has the focus; with another box focused, Ctrl+O has to work
    // from outside the directory box.
    control<QLineEdit>("TxtINI")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(chooser.captions(), QStringList{"Choose UT Directory"});
    EXPECT_EQ(chooser.startFolders(), QStringList{realPath("start")});
    EXPECT_EQ(directory(), cleanedUp("game")) << "the separator added, as when leaving the box";
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 1) << "the log list is refilled";
}

TEST_F(Folders, CancellingTheChooserChangesNothing) {
    ScriptedFolderChooser chooser("");
    window();
    control<QLineEdit>("TxtDirectory")->setText("C:\\Elsewhere");
    control<QAction>("mnuChooseDirectory")->trigger();
#ifdef Q_OS_WIN
    const QString start = "C:/Elsewhere"; // drive C: is the machine's own
#else
    const QString start = ""; // drive C: is not mapped in the test's Wine prefix
#endif
    EXPECT_EQ(chooser.startFolders(), QStringList{start}) << "a folder that does not exist";
    // No separator is added either: the text stays exactly as it was set.
    EXPECT_EQ(directory(), "C:\\Elsewhere");
}

TEST_F(Folders, DroppedFoldersAndPackageFilesFillTheFields) {
    // "fake.u" is what a new window holds, so a row expecting it says the package is left alone.
    // The "Folder" row changes the directory only.
    const struct {
        const char* name;
        QStringList dropped; // relative to the test's folder
        const char* game;    // the folder expected in the directory box; nullptr: no change
        const char* package;
    } cases[] = {
        {"Folder", {"game"}, "game", "fake.u"},
        {"SourceFile", {"game/MyPkg/Classes/MyActor.uc"}, "game", "MyPkg.u"},
        {"SourceFileAnyCase", {"game/MyPkg/classes/MyActor.UC"}, "game", "MyPkg.u"},
        {"PackageFolder", {"game/MyPkg"}, "game", "MyPkg.u"},
        {"PackageFile", {"game/System/Other.u"}, "game", "Other.u"},
        {"FirstThatNamesAGame", {"game/notes.txt", "game/System/Other.u"}, "game", "Other.u"},
        {"OtherFile", {"game/notes.txt"}, nullptr, "fake.u"},
        {"SourceOutsideClasses", {"game/MyPkg/MyActor.uc"}, nullptr, "fake.u"},
    };
    folderText("game/System");
    folderText("game/MyPkg/classes");
    // Where file names are case-sensitive, "classes" and "Classes" are two folders, so both
    // spellings are written.
    for (const char* file : {"game/MyPkg/classes/MyActor.UC", "game/MyPkg/Classes/MyActor.uc",
                             "game/System/Other.u", "game/notes.txt", "game/MyPkg/MyActor.uc"})
        testfiles::writeBytes(realPath(file), "x");
    testfiles::writeBytes(realPath("game/System/UCC.log"), "x");
    // The paths handed to the program ("brevlon PATH...", "Open with") count as a drop on it.
    const std::string handedOver = "arguments";
    // The last entry names no widget; it selects the openPaths() branch below.
    for (const char* target : {"FrmBrevlon", "TxtDirectory", "TxtOutput", handedOver.c_str()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(target) + " " + c.name);
            // Without a new window, "OtherFile" would still find the "Other.u" of the row before
            // it and fail.
            resetWindow();
            shownWindow();
            QStringList paths;
            for (const QString& relative : c.dropped)
                paths.append(realPath(relative));
            if (target == handedOver) {
                window().openPaths(paths);
            } else {
                QWidget* on = window().objectName() == target ? &window() : control<QWidget>(target);
                // A scroll area gets its drop events through its viewport, so the event is sent
                // there.
                if (auto* area = qobject_cast<QAbstractScrollArea*>(on))
                    on = area->viewport();
                // A drop that names no game must also be refused, not just ignored.
                EXPECT_EQ(dropFiles(on, paths), c.game != nullptr);
            }
            EXPECT_EQ(directory(), c.game ? cleanedUp(c.game) : QString("C:\\UT2004\\"));
            EXPECT_EQ(package(), c.package);
            EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), c.game ? 1 : 0);
            // A drop on the console must not insert the paths as text.
            EXPECT_EQ(control<ConsoleView>("TxtOutput")->toPlainText(), "");
        }
    }
}

TEST_F(Folders, ADroppedPackageFolderOutsideAGameBecomesThePackageAndIsKept) {
    testfiles::writeBytes(realPath("src/MyPkg/Classes/X.uc"), "class X;\r\n");
    const QString sources = QDir::toNativeSeparators(realPath("src/MyPkg"));
    // Opens the settings anew at each call; a missing key reads as an empty string.
    auto kept = [] {
        return QSettings(platform::configFolder() + "/brevlon.conf", QSettings::IniFormat)
            .value("sources/folder")
            .toString();
    };
    for (const char* dropped : {"src/MyPkg", "src/MyPkg/Classes/X.uc"}) {
        SCOPED_TRACE(dropped);
        resetWindow();
        // Otherwise the folder stored in the first round would satisfy kept() in the second,
        // whatever the drop did.
        QFile::remove(platform::configFolder() + "/brevlon.conf");
        shownWindow();
        EXPECT_TRUE(dropFiles(&window(), {realPath(dropped)}));
        EXPECT_EQ(package(), "MyPkg.u");
        EXPECT_EQ(directory(), "C:\\UT2004\\") << "no game named";
        EXPECT_EQ(window().sourceFolder(), sources);
        EXPECT_EQ(kept(), sources);
        window().close();
        EXPECT_EQ(settingsBytes(), testfiles::crlfLines({"***UCC configuration file by Vantorbellix***",
                                                         "MyPkg.u", "C:\\UT2004\\", "", "UCC.log"}))
            << "the settings file keeps its five lines";
        // The .conf file stays this time, so the new window has to get the folder from it.
        resetWindow();
        EXPECT_EQ(window().sourceFolder(), sources) << "as at the next start";
    }
    // The package's folder in a game stands for itself again
    folderText("game/System");
    folderText("game/MyPkg/Classes");
    // The last round left a source folder stored, so the empty values below show that this drop
    // cleared it.
    EXPECT_TRUE(dropFiles(&shownWindow(), {realPath("game/MyPkg")}));
    EXPECT_EQ(window().sourceFolder(), "");
    EXPECT_EQ(kept(), "");
}

} // namespace
