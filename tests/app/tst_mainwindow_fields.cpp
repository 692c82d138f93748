/*
 * Drives the directory box, the package box and the log list of the main window with keys, focus
 * moves and hand-made focus events, and checks the text each is left with. Two kinds of correction
 * are kept apart: slashes are converted at each change of the directory's text, while the final
 * separator, the cut folder part and the refilled log list come when the focus leaves a box. Tests
 * that need log files, settings or another working folder put these in place before they first
 * touch the window.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

namespace {

class Fields : public MainWindowTest {
protected:
    // Looked up by name at each call, so no pointer to a control is held across resetWindow().
    QLineEdit* directory() { return control<QLineEdit>("TxtDirectory"); }
    QLineEdit* package() { return control<QLineEdit>("TxtCustomU"); }
    QComboBox* logs() { return control<QComboBox>("cmbLogs"); }

    // Puts the focus in box with the given text, as the user clicking into it would.
    void enter(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        // The focus may arrive only after events are processed. Without the wait a following Tab
        // could go to another control. A failure here returns from enter() alone; the calling test
        // goes on.
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }));
        box->setText(text);
    }
    // Leaves the focused box with Tab, for the next control of the focus order.
    void tabAway() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    // Sorted by character code, so comparisons do not depend on the order of the list: ".log"
    // comes before "Server.Log", and "UCC.LOG" before "UCC.log".
    QStringList sortedEntries() {
        QStringList entries;
        for (int i = 0; i < logs()->count(); ++i)
            entries.append(logs()->itemText(i));
        entries.sort(Qt::CaseSensitive);
        return entries;
    }
};

// The current folder changed for the object's lifetime.
class WorkingFolder {
public:
    // The old path is read in the initialiser, before the body changes it. The destructor puts it
    // back even when an ASSERT leaves the test early, so later tests do not inherit the folder.
    explicit WorkingFolder(const QString& folder) : m_saved(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

// While a compile runs they stay (tst_mainwindow_compiling).
TEST_F(Fields, TypedSlashesBecomeBackslashes) {
    shownWindow();
    // The box starts with a directory in it, and typed keys would be added to that text.
    directory()->clear();
    QTest::keyClicks(directory(), "C:/UT2004/");
    EXPECT_EQ(directory()->text(), "C:\\UT2004\\");
}

#ifndef Q_OS_WIN
TEST_F(Fields, LinuxPathsKeepTheirSlashes) {
    shownWindow();
    directory()->clear();
    QTest::keyClicks(directory(), "/home/me/ut2004");
    EXPECT_EQ(directory()->text(), "/home/me/ut2004");
    // A text starting with ~ is converted the other way, backslash to slash. The separator added
    // on leaving the box is a slash too for such paths.
    directory()->setText("~\\ut2004\\");
    EXPECT_EQ(directory()->text(), "~/ut2004/");
    enter(directory(), "/home/me/ut2004");
    tabAway();
    EXPECT_EQ(directory()->text(), "/home/me/ut2004/");
}
#endif

// Typing x at position 2 gives "C:x\UT2004\" with the caret at 3; the slash goes in there, becomes
// a backslash and leaves the caret at 4. Replacing the text with setText() alone would send the
// caret to the end, position 12.
TEST_F(Fields, SlashFixKeepsTheCaret) {
    shownWindow();
    directory()->setText("C:\\UT2004\\");
    directory()->setCursorPosition(2);
    QTest::keyClicks(directory(), "x/");
    EXPECT_EQ(directory()->text(), "C:x\\\\UT2004\\");
    EXPECT_EQ(directory()->cursorPosition(), 4);
}

// setText() emits textChanged but not textEdited, so the conversion has to work without any
// typing. It is one for one: the double slash becomes two backslashes and is not collapsed.
TEST_F(Fields, DirectoryAssignedFromCodeIsFixedToo) {
    window();
    directory()->setText("a/b//c/");
    EXPECT_EQ(directory()->text(), "a\\b\\\\c\\");
}

// A separator is added only where it is missing, and an empty box stays empty instead of turning
// into a lone backslash.
TEST_F(Fields, LeavingTheDirectoryNormalisesIt) {
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {
        {"C:\\UT2004", "C:\\UT2004\\"},
        {"C:\\UT2004\\", "C:\\UT2004\\"},
        {"C:/UT2004", "C:\\UT2004\\"},
        {"", ""},
    };
    shownWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(directory(), c.typed);
        tabAway();
        EXPECT_EQ(directory()->text(), c.left);
    }
}

TEST_F(Fields, LeavingTheDirectoryRefreshesTheLogList) {
    const QString game = folderText("game");
    testfiles::writeBytes(realPath("game/System/UCC.log"), "x");
    shownWindow();
    // Shows that the starting directory gives no entries, so the one found later must come from
    // leaving the box.
    ASSERT_EQ(logs()->count(), 0);
    enter(directory(), game);
    tabAway();
    EXPECT_EQ(directory()->text(), game + "\\");
    EXPECT_EQ(sortedEntries(), QStringList{"UCC.log"});
    EXPECT_EQ(logs()->currentText(), "UCC.log");
}

// With no directory the logs are looked for in System below the process's current folder. The
// working object must therefore live until the end of the test.
TEST_F(Fields, EmptyDirectoryListsTheSystemFolderOfTheWorkingFolder) {
    testfiles::writeBytes(realPath("work/System/Here.log"), "x");
    const WorkingFolder working(realPath("work"));
    shownWindow();
    enter(directory(), "");
    tabAway();
    EXPECT_EQ(directory()->text(), "");
    EXPECT_EQ(sortedEntries(), QStringList{"Here.log"});
}

// The cut comes after the last separator of either kind, so "a/b\c.u" and "a\b/c.u" both leave
// "c.u". A text that ends in a separator leaves nothing.
TEST_F(Fields, LeavingThePackageBoxCutsAnyFolderPart) {
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {
        {"C:\\UT2004\\System\\MyPkg.u", "MyPkg.u"},
        {"a/b\\c.u", "c.u"},
        {"a\\b/c.u", "c.u"},
        {"C:/UT2004/", ""},
        {"MyPkg.u", "MyPkg.u"},
        {"", ""},
    };
    shownWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(package(), c.typed);
        tabAway();
        EXPECT_EQ(package()->text(), c.left);
    }
}

// An opened popup or menu, or a switch to another window, takes the focus only for a while, so the
// text being edited must stay as typed.
TEST_F(Fields, OnlyRealFocusMovesRunTheCleanUps) {
    const struct {
        Qt::FocusReason reason;
        bool cleans;
    } cases[] = {
        {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true},  {Qt::MouseFocusReason, true},
        {Qt::OtherFocusReason, true},         {Qt::ShortcutFocusReason, true}, {Qt::PopupFocusReason, false},
        {Qt::ActiveWindowFocusReason, false}, {Qt::MenuBarFocusReason, false},
    };
    window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both texts are set back to their raw form in each round; one cleaned by an earlier
        // reason could not show what this reason does.
        directory()->setText("C:\\UT2004");
        package()->setText("a/b.u");
        for (QLineEdit* box : {directory(), package()}) {
            QFocusEvent focusOut(QEvent::FocusOut, c.reason);
            // Delivered at once and straight to the box, so each reason can be tried without
            // showing the window or moving the real focus.
            QApplication::sendEvent(box, &focusOut);
        }
        EXPECT_EQ(directory()->text(), c.cleans ? "C:\\UT2004\\" : "C:\\UT2004");
        EXPECT_EQ(package()->text(), c.cleans ? "b.u" : "a/b.u");
    }
}

// The press takes the focus from the box and so cleans it; the command runs at the release and
// must already read the cleaned text.
TEST_F(Fields, CleanUpRunsOnThePressBeforeTheButtonsClick) {
    shownWindow();
    auto* button = control<QPushButton>("cmdLastError");
    for (QLineEdit* box : {directory(), package()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Forgets the boxes of the previous round, so that exactly one is expected below.
        boxes().reset();
        directory()->setText("C:\\UT2004");
        package()->setText("a/b.u");
        enter(box, box->text());
        QString directorySeen, packageSeen;
        // Reads both texts while the command's box is up, which is what the command itself had to
        // work with.
        boxes().onNextBox([&] {
            directorySeen = directory()->text();
            packageSeen = package()->text();
        });
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(boxes().shown().isEmpty()) << "the click comes with the release";
        // Only the box that held the focus is cleaned. The other keeps its raw text, as nothing
        // left it.
        const bool leftDirectory = box == directory();
        EXPECT_EQ(directory()->text(), leftDirectory ? "C:\\UT2004\\" : "C:\\UT2004");
        EXPECT_EQ(package()->text(), leftDirectory ? "a/b.u" : "b.u");
        QTest::mouseRelease(button, Qt::LeftButton);
        ASSERT_EQ(boxes().shown().size(), 1);
        EXPECT_EQ(directorySeen, directory()->text());
        EXPECT_EQ(packageSeen, package()->text());
    }
}

TEST_F(Fields, MenuCommandRunsWithoutTheCleanUp) {
    shownWindow();
    enter(directory(), "C:\\UT2004");
    auto* actionsMenu = control<QMenu>("mnuActions");
    window().menuBar()->setActiveAction(actionsMenu->menuAction());
    // The menu must really be open before the command runs, or the focus change under test might
    // not have happened yet.
    ASSERT_TRUE(QTest::qWaitFor([actionsMenu] { return actionsMenu->isVisible(); }));
    QString seen;
    boxes().onNextBox([&] { seen = directory()->text(); });
    control<QAction>("mnuLastError")->trigger();
    // trigger() runs the action without closing the menu, which a user's click would do.
    actionsMenu->hide();
    ASSERT_EQ(boxes().shown().size(), 1);
    EXPECT_EQ(seen, "C:\\UT2004");
    EXPECT_EQ(directory()->text(), "C:\\UT2004");
}

// The name must end in ".log" in any letter case, so "ucc.log.bak" and "log" stay out while ".log"
// is listed. The remembered name is then matched with its exact case, which tells "UCC.log" from
// "UCC.LOG".
TEST_F(Fields, LogListTakesLogFilesOfAnyCaseAndSelectsTheRememberedOneExactly) {
    const QString game = folderText("game");
    QStringList names = {"UCC.log", "UCC.LOG", "Server.Log", "ucc.log.bak", "log", ".log", "notes.txt"};
    QStringList expected = {".log", "Server.Log", "UCC.LOG", "UCC.log"};
#ifdef Q_OS_WIN
    // One file on Windows, whatever the case.
    names.removeAll("UCC.LOG");
    expected.removeAll("UCC.LOG");
#endif
    for (const QString& name : names)
        testfiles::writeBytes(realPath("game/System/") + name, "x");
    // A folder with a fitting name must not be listed.
    QDir().mkpath(realPath("game/System/Folder.log"));
    writeSettings(testfiles::crlfLines({"h", "a.u", (game + "\\").toLocal8Bit().constData(), "", "UCC.log"}));
    window();
    EXPECT_EQ(sortedEntries(), expected);
    EXPECT_EQ(logs()->currentText(), "UCC.log");
    ASSERT_GE(logs()->currentIndex(), 0);
    // The box is editable, so its text alone would not prove that an entry is selected; the text
    // at the index does.
    EXPECT_EQ(logs()->itemText(logs()->currentIndex()), "UCC.log");
    EXPECT_EQ(window().selectedLog(), "UCC.log");
}

// "a.log" differs from "A.log" only in case and still selects nothing. The remembered name is kept
// although no entry stands for it.
TEST_F(Fields, LogListSelectsNothingWhenNoEntryIsTheRememberedOne) {
    const QString game = folderText("game");
    for (const char* name : {"A.log", "B.log"})
        testfiles::writeBytes(realPath("game/System/") + name, "x");
    for (const char* remembered : {"Other.log", "a.log"}) {
        SCOPED_TRACE(remembered);
        resetWindow();
        writeSettings(
            testfiles::crlfLines({"h", "a.u", (game + "\\").toLocal8Bit().constData(), "", remembered}));
        EXPECT_EQ(logs()->count(), 2);
        EXPECT_EQ(logs()->currentIndex(), -1);
        EXPECT_EQ(logs()->currentText(), "");
        EXPECT_EQ(window().selectedLog(), remembered);
    }
}

TEST_F(Fields, ChoosingAnEntryRemembersIt) {
    const QString game = folderText("game");
    for (const char* name : {"UCC.log", "Server.log"})
        testfiles::writeBytes(realPath("game/System/") + name, "x");
    writeSettings(testfiles::crlfLines({"h", "a.u", (game + "\\").toLocal8Bit().constData(), "", "UCC.log"}));
    shownWindow();
    ASSERT_EQ(logs()->currentText(), "UCC.log");
    // The order of the two entries is left open: from index 1 the other one is reached with Up,
    // from index 0 with Down.
    const bool last = logs()->currentIndex() == logs()->count() - 1;
    QTest::keyClick(logs(), last ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(logs()->currentText(), "Server.log");
    EXPECT_EQ(window().selectedLog(), "Server.log");
}

} // namespace
