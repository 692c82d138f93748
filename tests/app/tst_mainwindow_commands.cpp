/*
 * Drives the main window through its named controls and checks what reaches the user and the
 * settings file: the last-error and about boxes, the reset to defaults, and the saving of the
 * fields on close. Widgets and actions are found by object name through control(), and boxes()
 * holds the message boxes that were asked for. The tests at the end also run the application's
 * event loop, because there the closing of the window has to end the program too.
 */
#include "BrevlonVersion.h"
#include "MainWindowFixture.h"
#include "app/ConsoleView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class Commands : public MainWindowTest {};

TEST_F(Commands, DisplayLastErrorFromTheButtonAndTheMenu) {
    // A text of fewer than two characters counts as no error: "x" gives the same sentence as "",
    // while "ab" is shown as it stands. The last row checks that a line break inside the text
    // reaches the box unchanged.
    const struct {
        const char* lastError;
        const char* shown;
    } cases[] = {
        {"", "No compiling error has occured during this session"},
        {"x", "No compiling error has occured during this session"},
        {"ab", "ab"},
        {"Failed to execute ucc make!\r\nline two", "Failed to execute ucc make!\r\nline two"},
    };
    shownWindow();
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(control<QPushButton>("cmdLastError"), Qt::LeftButton); },
        [this] { control<QAction>("mnuLastError")->trigger(); },
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.lastError);
            // Drops the box of the pass before, so that the size of 1 below counts this pass
            // alone.
            boxes().reset();
            window().setLastError(c.lastError);
            way();
            ASSERT_EQ(boxes().shown().size(), 1);
            const platform::MessageRequest& box = boxes().shown().first();
            EXPECT_EQ(box.text, c.shown);
            EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
            EXPECT_EQ(box.icon, platform::MessageIcon::None);
            EXPECT_EQ(box.caption, "Brevlon");
        }
    }
}

TEST_F(Commands, AboutNamesTheProgramAndItsVersion) {
    window();
    control<QAction>("mnuAbout")->trigger();
    ASSERT_EQ(boxes().shown().size(), 1);
    const platform::MessageRequest& box = boxes().shown().first();
    // The two literals are joined by the preprocessor's rules, so BREVLON_VERSION has to be a
    // string literal.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Brevlon " BREVLON_VERSION))) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("http")) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("www")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("GNU General Public License, version 3 or later"))
        << box.text.toStdString();
    EXPECT_EQ(box.caption, "Brevlon");
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
}

TEST_F(Commands, ResetDefaultsRestoresFieldsAndSavesButKeepsTheLogList) {
    const QString game = folderText("game");
    // This log file is what gives cmbLogs its single entry.
    testfiles::writeBytes(realPath("game/System/Server.log"), "x");
    writeSettings(testfiles::crlfLines(
        {"h", "Mine.u", (game + "\\").toLocal8Bit().constData(), "x.ini", "Server.log"}));
    window();
    // Both boxes are cleared first, so that finding them checked later proves the reset.
    control<QCheckBox>("chkDelete")->setChecked(false);
    control<QCheckBox>("chkEditPackages")->setChecked(false);
    ASSERT_EQ(control<QComboBox>("cmbLogs")->count(), 1);

    control<QAction>("mnuReset")->trigger();
    EXPECT_EQ(control<QLineEdit>("TxtDirectory")->text(), "C:\\UT2004\\");
    EXPECT_EQ(control<QLineEdit>("TxtINI")->text(), "");
    EXPECT_EQ(control<QLineEdit>("TxtCustomU")->text(), "fake.u");
    // The remembered log and the list are separate: after the reset selectedLog() is "UCC.log"
    // while the list still holds and shows only "Server.log".
    EXPECT_EQ(window().selectedLog(), "UCC.log");
    EXPECT_TRUE(control<QCheckBox>("chkDelete")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkEditPackages")->isChecked());
    EXPECT_EQ(control<QComboBox>("cmbLogs")->count(), 1);
    EXPECT_EQ(control<QComboBox>("cmbLogs")->currentText(), "Server.log");
    // The file is compared while the window is still open, so the reset itself has to save.
    EXPECT_EQ(settingsBytes(), defaultsFile());
    EXPECT_TRUE(boxes().shown().isEmpty());
}

TEST_F(Commands, ClosingSavesTheFieldsWhicheverWayTheWindowCloses) {
    const std::function<void(MainWindow&)> ways[] = {
        [](MainWindow& w) { w.close(); },
        [this](MainWindow&) { control<QAction>("mnuQuit")->trigger(); },
    };
    for (const auto& way : ways) {
        resetWindow();
        shownWindow();
        control<QLineEdit>("TxtCustomU")->setText("Other.u");
        control<QLineEdit>("TxtDirectory")->setText("D:\\UT\\");
        control<QLineEdit>("TxtINI")->setText("my.ini");
        window().setSelectedLog("Server.log");
        way(window());
        EXPECT_FALSE(window().isVisible());
        EXPECT_EQ(settingsBytes(), testfiles::crlfLines({"***UCC configuration file by Vantorbellix***",
                                                         "Other.u", "D:\\UT\\", "my.ini", "Server.log"}));
    }
}

// Runs body inside the application's event loop; true when the program ended by itself.
bool programEndsAfter(const std::function<void()>& body) {
    // The body is only queued here and runs once exec() has started, so a quit that it causes
    // finds a loop to end.
    QTimer::singleShot(0, body);
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 99 turns a program that does not quit within 5 seconds into a false result instead
    // of a test that hangs.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    return QApplication::exec() == 0;
}

TEST_F(Commands, CloseWithoutACommandEndsTheProgramAtOnce) {
    shownWindow();
    const bool ended = programEndsAfter([this] { EXPECT_TRUE(window().close()); });
    EXPECT_TRUE(ended);
}

// Closing during a compile stops the compiler, saves the fields as they are then, and closes.
TEST_F(Commands, ClosingDuringARealCompileStopsItAndEndsTheProgram) {
    const QString game = folderText("game");
    const QString system = realPath("game/System");
    QDir().mkpath(system);
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEUCC_PATH), system + "/ucc.exe"));
    // "started" tells the poll below that the process is up; "late" could reach the console only
    // if the run went on after the close.
    testfiles::writeBytes(system + "/fakeucc-script.txt", "out started\\r\\n\nsleep 4000\nout late\\r\\n\n"
                                                          "log Success - 0 error(s), 0 warning(s)\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game + "\\");
    auto* console = control<ConsoleView>("TxtOutput");
    bool closed = false;
    const bool ended = programEndsAfter([&] {
        // Close once the compiler has shown that it runs
        auto* poll = new QTimer(&window());
        // The pointer poll is copied because that local variable is gone when the timer fires;
        // console and closed belong to the test function, which is still waiting in
        // programEndsAfter().
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (console->toPlainText().contains("started")) {
                // Stopped before the close, so that a later tick cannot close the window again.
                poll->stop();
                control<QLineEdit>("TxtCustomU")->setText("Closing.u");
                closed = window().close();
            }
        });
        poll->start(10);
        QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window().isVisible());
    // Waiting comes before the console is read, so that output still on its way would be noticed.
    EXPECT_TRUE(waitForCompile()) << "the stopped run's end comes";
    EXPECT_FALSE(console->toPlainText().contains("late"));
    EXPECT_TRUE(boxes().shown().isEmpty()) << boxes().texts().join(" | ").toStdString();
    EXPECT_EQ(settingsBytes(),
              testfiles::crlfLines({"***UCC configuration file by Vantorbellix***", "Closing.u",
                                    QString(game + "\\").toLocal8Bit().constData(), "", "UCC.log"}));
}

} // namespace
