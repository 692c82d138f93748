/*
 * Runs whole compiles through the main window, with scripts playing the compiler in a temporary
 * game folder, and checks the console, the message boxes, the files and the processes that remain.
 * A typical test installs a script, shows the window, fills the directory field, queues an answer
 * for the question, clicks a command and waits in waitForCompile(). Checks in the middle of a run
 * hang on the console's textChanged signal or on polling, often with the script's word "started"
 * as the sign that the compiler is up. Passes of one test share the game folder, so loops call
 * resetWindow() and clear what would mislead the next pass.
 */
#include "MainWindowFixture.h"
#include "app/ConsoleView.h"
#include "compile/GameFolder.h"
#include "platform/FileSystem.h"
#include "platform/GameFolderLock.h"
#include "support/HeldFifo.h"
#include "support/OtherUser.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace {

using platform::MessageAnswer;

// The commands that must not start while a compiler runs.
const char* const GuardedCommands[] = {"cmdCustomFile",  "cmdDefaultMake", "cmdEditPackages",
                                       "mnuCompileFile", "mnuReset",       "mnuEditPackages"};

// What the window shows, taken while the compiler runs and again after the command.
struct WindowState {
    // Holds the enabled names in the order of GuardedCommands, so that it can be compared directly
    // with allCommands().
    QStringList enabledCommands;
    // Runs opposite to the guarded commands: true during a compile, false before and after it.
    bool stopEnabled = false;
    // Sampled from cmdViewLog, a button outside GuardedCommands: busy during a run, an arrow
    // afterwards.
    Qt::CursorShape button = Qt::ArrowCursor;
    Qt::CursorShape textBox = Qt::ArrowCursor;
    Qt::CursorShape consoleText = Qt::ArrowCursor;
    // Kept apart from the text's cursor because the scroll bar has to stay an arrow while the text
    // shows an I-beam.
    Qt::CursorShape consoleScrollBar = Qt::ArrowCursor;
    // "Compiling" during a run and empty afterwards, which tells assistive tools what the cursors
    // tell the eye.
    QString consoleDescription;
};

// Says how a pass interrupts the compiler; with No the script ends by itself or there is nothing
// to start.
enum class Stop { No, ByEsc, FromTheMenu };

// One row of the test below: the command to click, the script to install, how the run is cut
// short, and whether a UCC.log is expected at the end.
struct WayOut {
    const char* name;
    const char* button;
    QByteArray script; // empty: no compiler in the game folder
    Stop stop;
    // True only where the script has a log command; it decides between index 0 and -1 in the list
    // of logs.
    bool writesLog;
};

class Compiling : public MainWindowTest {
protected:
    // cmdCustomFile compiles the package named in TxtCustomU, which is fake.u unless a test
    // changes it, so its sources are in place before each test begins.
    Compiling() { game.writeSources("fake"); }

    // Returns a copy of the values, not of the widgets, so a snapshot taken during the run can
    // still be checked after the window has changed back.
    WindowState state() {
        WindowState s;
        for (const char* name : GuardedCommands) {
            // The list mixes buttons and menu actions, whose common base QObject has no
            // isEnabled(), hence the lookup as QObject and the casts. Every name in
            // GuardedCommands must belong to a widget or an action of the window, because the
            // second cast's result is used directly.
            QObject* command = window().findChild<QObject*>(QLatin1String(name));
            const bool on = qobject_cast<QWidget*>(command) ? qobject_cast<QWidget*>(command)->isEnabled()
                                                            : qobject_cast<QAction*>(command)->isEnabled();
            if (on)
                s.enabledCommands.append(name);
        }
        auto* console = control<ConsoleView>("TxtOutput");
        s.stopEnabled = control<QAction>("mnuStop")->isEnabled();
        s.button = control<QPushButton>("cmdViewLog")->cursor().shape();
        s.textBox = control<QLineEdit>("TxtINI")->cursor().shape();
        // In a scroll area the cursor over the text belongs to the viewport, not to the console
        // widget itself.
        s.consoleText = console->viewport()->cursor().shape();
        s.consoleScrollBar = console->verticalScrollBar()->cursor().shape();
        s.consoleDescription = console->accessibleDescription();
        return s;
    }

    static QStringList allCommands() {
        QStringList names;
        for (const char* name : GuardedCommands)
            names.append(name);
        return names;
    }

    GameFolder game;
};

TEST_F(Compiling, CommandsWaitForTheRunningCompilerWhicheverWayItEnds) {
    // The long sleep keeps the compiler alive until the test stops it. There is no log command, so
    // a stopped run leaves no UCC.log.
    const QByteArray hangs = "linger\nout started\\r\\n\nsleep 60000\n";
    // Covers a run that succeeds, one that fails, one stopped by each of the two means, and a
    // start without a compiler from each of the two buttons. All six must leave the window in the
    // same idle state.
    const WayOut ways[] = {
        {"Compiled", "cmdCustomFile",
         "out started\\r\\n\nbuild fake.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n", Stop::No,
         true},
        {"Failed", "cmdDefaultMake", "out started\\r\\n\nlog Log: Failure - broken\\r\\n\n", Stop::No, true},
        {"StoppedByEsc", "cmdCustomFile", hangs, Stop::ByEsc, false},
        {"StoppedFromTheMenu", "cmdDefaultMake", hangs, Stop::FromTheMenu, false},
        {"NotStartedCompile", "cmdCustomFile", "", Stop::No, false},
        {"NotStartedMake", "cmdDefaultMake", "", Stop::No, false},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        resetWindow();
        boxes().reset();
        // The folder outlives the pass: an old UCC.log would break the empty list asserted below,
        // and an old ucc.exe would give the NotStarted rows a compiler to run.
        QFile::remove(game.file("UCC.log"));
        QFile::remove(game.file("ucc.exe"));
        if (!way.script.isEmpty())
            game.installCompiler(way.script);
        shownWindow();
        control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
        window().refreshLogList();
        auto* console = control<ConsoleView>("TxtOutput");
        auto* logs = control<QComboBox>("cmbLogs");
        // With the list empty here, a UCC.log found at index 0 later can only come from this run.
        ASSERT_EQ(logs->count(), 0);

        // Empty means that no "started" was seen, which is the expected result when no compiler is
        // installed.
        std::optional<WindowState> during;
        QObject::connect(console, &ConsoleView::textChanged, &window(), [&] {
            // Acts only once. Stopping adds "Stopped." to the console, which brings this signal
            // again, and the filled snapshot then turns that call away.
            if (during || !console->toPlainText().contains("started"))
                return;
            // Taken before the stop, since the stop itself changes the state to be recorded.
            during = state();
            if (way.stop == Stop::ByEsc) {
                // The key is sent to a text field, so that Esc is shown to work while the user is
                // in the middle of typing a setting.
                control<QLineEdit>("TxtINI")->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (way.stop == Stop::FromTheMenu) {
                control<QAction>("mnuStop")->trigger();
            }
        });
        // Queued for every row, although only cmdCustomFile asks; the box count further down is 0
        // for a stopped cmdDefaultMake.
        boxes().answerNext(MessageAnswer::Yes);
        QTest::mouseClick(control<QPushButton>(way.button), Qt::LeftButton);
        ASSERT_TRUE(waitForCompile());

        if (way.script.isEmpty()) {
            EXPECT_FALSE(during) << "nothing ran";
        } else {
            ASSERT_TRUE(during);
            EXPECT_EQ(during->enabledCommands, QStringList());
            EXPECT_TRUE(during->stopEnabled);
            EXPECT_EQ(during->button, Qt::BusyCursor);
            EXPECT_EQ(during->textBox, Qt::BusyCursor);
            EXPECT_EQ(during->consoleText, Qt::IBeamCursor);
            EXPECT_EQ(during->consoleScrollBar, Qt::ArrowCursor);
            EXPECT_EQ(during->consoleDescription, "Compiling");
        }
        const WindowState after = state();
        // Holds also for the rows where nothing could start, so the commands must come back on
        // that path as well.
        EXPECT_EQ(after.enabledCommands, allCommands());
        EXPECT_FALSE(after.stopEnabled);
        EXPECT_EQ(after.button, Qt::ArrowCursor);
        EXPECT_EQ(after.textBox, Qt::IBeamCursor);
        EXPECT_EQ(after.consoleText, Qt::IBeamCursor);
        EXPECT_EQ(after.consoleDescription, "");

        if (way.stop != Stop::No) {
            // The script's \r\n arrives as a single \n, and the notice stands on its own line
            // without a line end.
            EXPECT_EQ(console->toPlainText(), "started\nStopped.");
            EXPECT_EQ(window().lastError(), "Compiling was stopped.");
            // Only the question before the compile: no summary
            EXPECT_EQ(boxes().shown().size(), way.button == QString("cmdCustomFile") ? 1 : 0)
                << boxes().texts().join(" | ").toStdString();
#ifdef Q_OS_UNIX
            // Both process ids are read from files in the game folder. A stop has to end the whole
            // tree, not just the process the window talks to.
            EXPECT_TRUE(processEnds(game.read("child.pid").trimmed().toLongLong()));
            EXPECT_TRUE(processEnds(game.read("grandchild.pid").trimmed().toLongLong()));
#endif
        } else {
            EXPECT_FALSE(console->toPlainText().contains("Stopped."));
            EXPECT_NE(window().lastError(), "Compiling was stopped.");
        }
        // The run's new log is listed at once, and selected as the remembered log
        EXPECT_EQ(logs->findText("UCC.log"), way.writesLog ? 0 : -1);
        EXPECT_EQ(logs->currentText(), way.writesLog ? "UCC.log" : "");
    }
}

TEST_F(Compiling, TheNextCommandAfterAStopRunsToItsEnd) {
    game.installCompiler("out started\\r\\n\nsleep 60000\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
    auto* console = control<ConsoleView>("TxtOutput");
    // The connection is kept in a variable because the second run must not be watched. The handler
    // has no flag of its own and would ask for a stop whenever "started" is in the console.
    auto stopWhenStarted = QObject::connect(console, &ConsoleView::textChanged, &window(), [&] {
        if (console->toPlainText().contains("started"))
            control<QAction>("mnuStop")->trigger();
    });
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    ASSERT_EQ(console->toPlainText(), "started\nStopped.");
    QObject::disconnect(stopWhenStarted);

    game.installCompiler("out again\\r\\n\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    // The exact text also shows that a new run begins with an empty console: nothing of
    // "started\nStopped." remains.
    EXPECT_EQ(console->toPlainText(), "again\n");
    EXPECT_EQ(boxes().texts(), QStringList{"Compiling was successful! Warnings: 0, Errors: 0"});
}

// The run takes the fields once: editing every one of them while its compiler runs changes neither
// its compile nor its summary. The directory's slashes are left alone meanwhile.
TEST_F(Compiling, TheSummarySurvivesEditingEveryFieldDuringTheRun) {
    // With chkEditPackages on, the run compiles with brevlon.ini instead of this file, as the
    // recorded arguments below show.
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
    // The sleep keeps the compiler running while the fields are edited, and the package and the
    // log come only after it. The log has a failure and a success line, so the summary has two
    // boxes to show.
    game.installCompiler(
        "out started\\r\\n\nsleep 400\nbuild fake.u\n"
        "log Log: Failure - first\\r\\n\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    shownWindow();
    auto* directory = control<QLineEdit>("TxtDirectory");
    directory->setText(game.directory() + QDir::separator());
    control<QLineEdit>("TxtCustomU")->setText("fake.u");
    auto* console = control<ConsoleView>("TxtOutput");
    bool edited = false;
    QString directoryDuringRun;
    QObject::connect(console, &ConsoleView::textChanged, &window(), [&] {
        if (edited || !console->toPlainText().contains("started"))
            return;
        edited = true;
        directory->setText("C:/Elsewhere/");
        // Read back during the run, because the change to backslashes that the last lines check is
        // held off only until the run ends.
        directoryDuringRun = directory->text();
        control<QLineEdit>("TxtINI")->setText("other");
        control<QLineEdit>("TxtCustomU")->setText("Other.u");
        control<QCheckBox>("chkDelete")->setChecked(false);
        control<QCheckBox>("chkEditPackages")->setChecked(false);
    });
    boxes().answerNext(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_TRUE(edited);
    // Only the "Log:" prefix is cut from a log line, so the space after it stays at the start of
    // the box's text.
    EXPECT_EQ(boxes().texts(), (QStringList{"Are you sure you want to compile?", " Failure - first",
                                            "Compiling was successful! Warnings: 0, Errors: 0"}));
    // The success box that follows does not clear the failure.
    EXPECT_EQ(window().lastError(), " Failure - first");
    // Still brevlon.ini, although TxtINI was set to "other" and chkEditPackages was cleared while
    // the compiler ran.
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=brevlon.ini]"});
    EXPECT_EQ(directoryDuringRun, "C:/Elsewhere/");
    // The same kind of text is now converted at once: "C:/Elsewhere/again" becomes
    // "C:\\Elsewhere\\again" as written in C++.
    directory->setText("C:/Elsewhere/again");
    EXPECT_EQ(directory->text(), "C:\\Elsewhere\\again");
}

// A package name read from the settings file with a NUL in it is refused before any file is touched.
TEST_F(Compiling, ANulInThePackageNameFromTheSettingsTouchesNoFile) {
    game.installCompiler("build My\nlog Log: Success - 0 error(s), 0 warning(s)\r\n\n");
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n");
    // "My" is what remains if "My", NUL, "Pkg.u" is cut at the NUL. A file of that name shows
    // whether some step deleted or replaced the wrong file.
    game.write("My", "what the cut name names");
    // The NUL is added as a QByteArray of length 1, since a plain C string literal would end at
    // it.
    writeSettings("***UCC configuration file by Vantorbellix***\r\nMy" + QByteArray(1, '\0') + "Pkg.u\r\n" +
                  QFile::encodeName(game.directory()) + "\r\n\r\nUCC.log\r\n");
    shownWindow();
    // Makes sure that the complete name came through the settings file; with a name cut at the
    // NUL, the rest would test something else.
    ASSERT_EQ(control<QLineEdit>("TxtCustomU")->text(), QString("My") + QChar(0) + "Pkg.u");
    boxes().answerNext(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    // The refusal is the only box: it comes before the question, so the queued Yes is not used.
    EXPECT_EQ(
        boxes().texts(),
        QStringList{"The package name holds a control character (U+0000), which no package name may hold."});
    EXPECT_EQ(game.read("My"), "what the cut name names");
    EXPECT_FALSE(game.exists("brevlon.ini"));
    EXPECT_TRUE(game.recordedRuns().isEmpty());
}

TEST_F(Compiling, TextTypedDuringTheRunIsReplacedByTheRunsOutput) {
    game.installCompiler("out first\\r\\n\nsleep 400\nout second\\r\\n\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
    auto* console = control<ConsoleView>("TxtOutput");
    bool typed = false;
    QTimer poll;
    // Waits for the console to hold exactly the first line, which is the gap that the script's
    // sleep opens between its two outputs.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (typed || console->toPlainText() != "first\n")
            return;
        typed = true;
        console->setCaret({0, 0});
        QTest::keyClicks(console, "typed");
    });
    poll.start(5);
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_TRUE(typed);
    EXPECT_EQ(console->toPlainText(), "first\nsecond\n");
    // The caret was moved to the start before the typing, and the run's next output has to carry
    // it back to the end.
    EXPECT_EQ(console->caret(), console->lines().end());
}

TEST_F(Compiling, ClosingTheWindowDuringTheSummaryEndsIt) {
    // Three result lines in one log: left alone, the summary would go on past the first failure.
    game.installCompiler("log Log: Failure - first\\r\\nLog: Failure - second\\r\\nLog: Success\\r\\n\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
    // Closes the window from inside the first box, while the summary still has lines to show.
    boxes().onNextBox([this] { window().close(); });
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_EQ(boxes().texts(), QStringList{" Failure - first"});
}

TEST_F(Compiling, F7CompilesTheFileAfterTheQuestion) {
    game.installCompiler(
        "out started\\r\\n\nbuild fake.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    // The refused pass comes first and must leave the console empty; the second takes the same
    // steps and differs only in the answer.
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        const bool yes = answer == MessageAnswer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        resetWindow();
        boxes().reset();
        shownWindow();
        control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
        // F7 is pressed with the focus in a text field, so the shortcut has to work outside the
        // console and the buttons too.
        control<QLineEdit>("TxtINI")->setFocus();
        boxes().answerNext(answer);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        ASSERT_TRUE(waitForCompile());
        ASSERT_GE(boxes().shown().size(), 1);
        EXPECT_EQ(boxes().shown().first().text, "Are you sure you want to compile?");
        EXPECT_EQ(boxes().shown().first().caption, "Compiling");
        EXPECT_EQ(boxes().shown().first().buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(control<ConsoleView>("TxtOutput")->toPlainText(), yes ? "started\n" : "");
        // mid(1) leaves out the question, which was checked above, so only the summary remains,
        // and after No there is none.
        EXPECT_EQ(boxes().texts().mid(1),
                  yes ? QStringList{"Compiling was successful! Warnings: 0, Errors: 0"} : QStringList());
    }
}

// The window keeps compiling with the game's configuration when the custom one is not in System,
// and the console's first line says so.
TEST_F(Compiling, AMissingCustomConfigurationIsSaidInTheConsolesFirstLine) {
    game.write("UT2004.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n");
    game.installCompiler(
        "out started\\r\\n\nbuild fake.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory());
    // Entered without an extension; the notice names "Nope.ini", so the ending is added before the
    // file is looked for.
    control<QLineEdit>("TxtINI")->setText("Nope");
    // With this option off the run is given UT2004.ini itself and not brevlon.ini.
    control<QCheckBox>("chkEditPackages")->setChecked(false);
    boxes().answerNext(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_EQ(control<ConsoleView>("TxtOutput")->toPlainText(),
              "Nope.ini was not found in System; compiling with UT2004.ini.\nstarted\n");
    EXPECT_EQ(game.recordedRuns(), QStringList{"[make] [ini=UT2004.ini]"});
    EXPECT_EQ(boxes().texts().mid(1), QStringList{"Compiling was successful! Warnings: 0, Errors: 0"});
}

// A compiler named under compiler/path in brevlon.conf runs in place of the game's; one that does not
// exist is said, and the game's does not run in its stead.
TEST_F(Compiling, TheCompilerNamedInThePreferencesRunsInsteadOfTheGames) {
    // The game's own compiler would work in both cases, so an empty recordedRuns() shows that it
    // was passed over and not just absent.
    game.installCompiler("log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    const QString tools = game.rootPath() + "/Tools";
    GameFolder::installCompilerIn(
        tools, "out mine\\r\\n\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n", "my-ucc");
    const QString gone = tools + "/gone";
    const struct {
        const char* label;
        QString named;
        QString console;
        QStringList boxes;
    } cases[] = {
        {"there", tools + "/my-ucc", "mine\n", {"Compiling was successful! Warnings: 0, Errors: 0"}},
        {"missing",
         gone,
         "",
         {"Could not find ucc.exe in the given directory!\nThe compiler " + QDir::toNativeSeparators(gone) +
          " does not exist."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Written before resetWindow(), so that the window of this pass finds the path of its own
        // case.
        testfiles::writeBytes(platform::configFolder() + "/brevlon.conf",
                              "[compiler]\npath=" + QFile::encodeName(c.named) + "\n");
        // The compiler in Tools leaves args.txt when it runs. Without the removal, the file from
        // the first case would make the missing compiler look as if it had run.
        QFile::remove(tools + "/args.txt");
        resetWindow();
        boxes().reset();
        shownWindow();
        control<QLineEdit>("TxtDirectory")->setText(game.directory());
        QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
        ASSERT_TRUE(waitForCompile());
        EXPECT_EQ(control<ConsoleView>("TxtOutput")->toPlainText(), c.console);
        EXPECT_EQ(boxes().texts(), c.boxes);
        // The expected console text doubles as the sign of which case this is: "mine\n" appears
        // only where the named compiler runs.
        EXPECT_EQ(QFile::exists(tools + "/args.txt"), c.console == "mine\n");
        EXPECT_TRUE(game.recordedRuns().isEmpty());
    }
}

#ifndef Q_OS_WIN
// A brevlon.conf that another user laid in a configuration folder shared with a group names no
// compiler: the game's runs, never theirs.
TEST_F(Compiling, ACompilerNamedByAnotherUserNeverRuns) {
    QString whyNot;
    const std::optional<OtherUser> user = OtherUser::get(&whyNot);
    // The test needs a second account to act as, so it is skipped with the reason where none can
    // be had.
    if (!user)
        GTEST_SKIP() << whyNot.toStdString();
    game.installCompiler("log Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    const QString tools = game.rootPath() + "/Tools";
    GameFolder::installCompilerIn(
        tools, "out theirs\\r\\n\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n", "their-ucc");
    const QString named = tools + "/named.conf";
    testfiles::writeBytes(named, "[compiler]\npath=" + QFile::encodeName(tools + "/their-ucc") + "\n");
    const QString folder = platform::configFolder();
    // Sharing the folder with the group lets the other user create an entry in it.
    ASSERT_TRUE(QDir().mkpath(folder) && user->shareWithGroup(folder));
    // The link belongs to the other user while the file it points to was written by the test's own
    // user, so the owner of the target alone would not reveal who placed the setting.
    ASSERT_TRUE(user->run("ln", {"-s", named, "brevlon.conf"}, folder));
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory());
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_FALSE(QFile::exists(tools + "/args.txt"));
    EXPECT_EQ(game.recordedRuns().size(), 1);
    // Removes the link and gives the folder back its owner-only rights, so that the sharing ends
    // with this test.
    EXPECT_TRUE(QFile::remove(folder + "/brevlon.conf"));
    EXPECT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}
#endif

TEST_F(Compiling, EscWithoutACompileDoesNothing) {
    shownWindow();
    control<QLineEdit>("TxtINI")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window().compileRunning());
    // Esc closes an ordinary Qt dialog; this window has to stay open.
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(boxes().shown().isEmpty());
}

TEST_F(Compiling, AnotherCompileInTheGameFolderStartsNothing) {
    game.installCompiler("build fake.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    // An old package shows whether a refused compile deletes anything first.
    game.write("fake.u", "old package");
    platform::GameFolderLock other(game.directory());
    // The test holds the folder's lock itself and so plays the other compile.
    ASSERT_TRUE(other.tryLock());
    // Windows keeps no owner that the message could name.
    const QString owner = QFileInfo(other.lockFilePath()).owner();
    // Built from the canonical path, so the expected text matches even where the temporary folder
    // is reached through a link. With an owner "ann" the middle reads ", made by ann,"; without
    // one it is left out.
    const QString busy = "The game folder " +
                         QDir::toNativeSeparators(QFileInfo(game.directory()).canonicalFilePath()) +
                         " is busy: " + other.lockFilePath() +
                         (owner.isEmpty() ? "" : ", made by " + owner + ",") + " is held by another compile.";
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
    boxes().answerNext(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    // One question for the custom file, then one busy box for each of the two commands.
    EXPECT_EQ(boxes().texts(), (QStringList{"Are you sure you want to compile?", busy, busy}));
    EXPECT_EQ(game.read("fake.u"), "old package");
    EXPECT_TRUE(game.recordedRuns().isEmpty());
    // A busy folder is not a compiling error, so it is not kept as the last error.
    EXPECT_EQ(window().lastError(), "");

    other.unlock();
    boxes().reset();
    QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    EXPECT_EQ(boxes().texts(), QStringList{"Compiling was successful! Warnings: 0, Errors: 0"});
    EXPECT_TRUE(other.tryLock()) << "the finished compile let the folder go";
}

// A log that ends before its result line (the compiler stopped early, a full disk cut it) is a
// failure, and its box says so.
TEST_F(Compiling, ALogWithoutItsResultLineIsAFailureThatSaysSo) {
    // The log exists and has a line, but neither a Success nor a Failure line.
    game.installCompiler("out started\\r\\n\nbuild fake.u\nlog Log: Compiling fake\\r\\n\n");
    shownWindow();
    control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
    boxes().answerNext(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    ASSERT_TRUE(waitForCompile());
    const QString cut = "UCC.log ends without a result line: the compiler stopped before it finished.";
    EXPECT_EQ(boxes().texts(), (QStringList{"Are you sure you want to compile?", cut}));
    ASSERT_EQ(boxes().shown().size(), 2);
    EXPECT_EQ(boxes().shown().at(1).icon, platform::MessageIcon::Critical);
    EXPECT_EQ(boxes().shown().at(1).caption, "Error");
    EXPECT_EQ(window().lastError(), cut);
}

#ifdef Q_OS_LINUX
// SIGTERM while the window prepares a compile (here while it writes a large brevlon.ini, which a
// pipe in its place holds) starts no compiler and deletes no package: the last run's log and package
// stay, and the program quits.
TEST_F(Compiling, TerminateWhileACompileIsPreparedStartsNothingAndQuits) {
    QByteArray ini = "[Editor.EditorEngine]\r\nEditPackages=Core\r\n\r\n";
    // A Linux pipe holds 64 KiB by default, so a file of at least 256 KiB cannot be written in one
    // go and keeps the window waiting until the other end is read.
    while (ini.size() < 256 * 1024)
        ini += "; the long comments of a game's configuration\r\n";
    game.write("UT2004.ini", ini);
    game.installCompiler(
        "out started\\r\\n\nbuild fake.u\nlog Log: Success - 0 error(s), 0 warning(s)\\r\\n\n");
    game.write("UCC.log", "the last run's log\r\n");
    game.write("fake.u", "the last run's package");
    shownWindow().quitOnTerminationSignals();
    control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
    control<QLineEdit>("TxtCustomU")->setText("fake.u");
    HeldFifo config(game.file("brevlon.ini"));
    // The reading end is opened before the click, because opening a pipe for writing blocks until
    // it has a reader.
    ASSERT_TRUE(config.made() && config.openForReading());
    QByteArray written;
    // The window's own thread is held in the write; another one sends the signal and lets it go on.
    std::thread terminator([&] {
        if (config.waitForWriting(20000)) {
            ::kill(::getpid(), SIGTERM);
            signalsTaken(::getpid());
        }
        // Stands outside the condition, so that the window's thread is released even when the wait
        // for its writing ran out.
        written = config.readToEnd(20000);
    });
    boxes().answerNext(MessageAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdCustomFile"), Qt::LeftButton);
    // The string written is filled by the other thread and may be read only after this join.
    terminator.join();
    EXPECT_FALSE(window().compileRunning()) << "no compile began";
    // The configuration was still written to its end, so the signal took effect after the write
    // and before the compiler's start.
    EXPECT_TRUE(written.contains("EditPackages=fake\r\n"));
    // The window closes only once events are handled again, after the click has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }, 10000));
    EXPECT_TRUE(waitForCompile());
    EXPECT_TRUE(game.recordedRuns().isEmpty());
    EXPECT_EQ(game.read("UCC.log"), "the last run's log\r\n");
    EXPECT_EQ(game.read("fake.u"), "the last run's package");
}
#endif

#ifdef Q_OS_UNIX
TEST_F(Compiling, TerminateOrHangUpEndsTheCompilerSavesTheSettingsAndQuits) {
    game.installCompiler("linger\nout started\\r\\n\nsleep 60000\n");
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        resetWindow();
        shownWindow().quitOnTerminationSignals();
        control<QLineEdit>("TxtDirectory")->setText(game.directory() + QDir::separator());
        // The signal's number makes the name differ in each pass: with 15 and 1 the names are
        // "Signal15.u" and "Signal1.u", and neither contains the other, so settings left by the
        // first pass cannot satisfy the second.
        control<QLineEdit>("TxtCustomU")->setText(QString("Signal%1.u").arg(signal));
        auto* console = control<ConsoleView>("TxtOutput");
        QTest::mouseClick(control<QPushButton>("cmdDefaultMake"), Qt::LeftButton);
        // The signal is held back until the compiler has printed, so that there is a process to
        // end and its id files can be checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return console->toPlainText().contains("started"); }, 20000));
        ::kill(::getpid(), signal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }, 10000));
        EXPECT_TRUE(settingsBytes().contains(QString("Signal%1.u").arg(signal).toUtf8()));
        EXPECT_TRUE(processEnds(game.read("child.pid").trimmed().toLongLong()));
        EXPECT_TRUE(processEnds(game.read("grandchild.pid").trimmed().toLongLong()));
        EXPECT_TRUE(waitForCompile());
    }
}
#endif

} // namespace
