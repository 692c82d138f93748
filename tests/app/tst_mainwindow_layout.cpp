/*
 * Drives the main window and compares what it shows with literal expectations: rectangles,
 * captions, fonts, tab order, menu texts, shortcuts and accessible names. The tests take the
 * window from the fixture, through shownWindow() where size, focus or key presses matter and
 * through window() where properties are enough, and look controls up by object name with
 * control<T>(). Rectangles are in the coordinates of the central widget, so resizing tests first
 * measure how much taller the whole window is. A resize or a popup takes effect through the event
 * loop, so the tests wait for the expected state before they compare.
 */
#include "MainWindowFixture.h"
#include "app/ConsoleView.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

class Layout : public MainWindowTest {
protected:
    // The named control that holds the focus (a combo box's line edit counts as the combo box).
    QString focusedControl() {
        // Qt may give the focus to an inner widget that has no name or one starting with "qt_".
        // Climbing to the first ancestor with a name of its own turns the line edit inside cmbLogs
        // into "cmbLogs".
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                return w->objectName();
        }
        // With no focus, or no named ancestor, the result is an empty string, so a comparison
        // fails with a readable message instead of dereferencing null.
        return {};
    }
};

TEST_F(Layout, WindowOpensCentredWithTheDesignedClientArea) {
    shownWindow();
    EXPECT_EQ(window().windowTitle(), "Simple UCC compiling");
    // The central widget is measured and not the window, whose height also includes the menu bar.
    EXPECT_EQ(window().centralWidget()->size(), QSize(389, 378));
    EXPECT_LT(window().menuBar()->geometry().bottom(), window().centralWidget()->geometry().top());
    const QRect screen = window().screen()->availableGeometry();
    // QRect::center() works in whole pixels, so the centres of an odd and an even width can differ
    // by one although the window is centred. The next line allows the same for the height.
    EXPECT_LE(std::abs(window().geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window().geometry().center().y() - screen.center().y()), 1);
    EXPECT_FALSE(window().windowIcon().isNull());
    // An icon made from a missing or unreadable image file is not null in Qt. Asking for a pixmap
    // shows that an image can really be drawn from it.
    EXPECT_FALSE(window().windowIcon().pixmap(32).isNull());
}

TEST_F(Layout, TheDesignedSizeIsTheSmallest) {
    shownWindow();
    // Both numbers lie below the designed client area of 389 x 378, so the minimum size has to
    // hold in width and in height.
    window().resize(200, 150);
    // Lets the pending resize and layout events run; the sizes read next could otherwise be those
    // from before the request.
    QTest::qWait(0);
    EXPECT_EQ(window().centralWidget()->size(), QSize(389, 378));
    EXPECT_EQ(control<ConsoleView>("TxtOutput")->geometry(), QRect(8, 192, 369, 153));
}

// Enlarged, the boxes, the console and the log list take the width and the buttons on the right keep
// to the right edge. Height first brings the bottom row into view; beyond that it goes to the
// console, and what lies below the console keeps to the bottom edge.
TEST_F(Layout, EnlargedTheControlsFollowTheEdges) {
    // The rectangles follow from the designed ones. At 489 x 418 the extra width is 100: the
    // console grows from 369 to 469 and cmdEditPackages moves from x 248 to 348, while the
    // console's height stays 153. At 778 x 756 the extra height is 378: the first 52 pixels bring
    // the bottom row into view, and the other 326 make the console 479 high and move
    // cmdEditPackages from y 400 to 726.
    const struct {
        QSize client;
        QList<std::pair<const char*, QRect>> controls;
    } sizes[] = {
        {{489, 418},
         {{"TxtDirectory", {144, 16, 333, 25}},
          {"TxtCustomU", {144, 80, 333, 27}},
          {"chkEditPackages", {120, 123, 121, 17}},
          {"cmdCustomFile", {348, 120, 129, 25}},
          {"TxtOutput", {8, 192, 469, 153}},
          {"cmbLogs", {88, 352, 253, 21}},
          {"cmdViewLog", {348, 352, 129, 21}},
          {"cmdLastError", {8, 400, 105, 25}},
          {"cmdEditPackages", {348, 400, 129, 25}},
          {"Line1", {8, 392, 468, 1}}}},
        {{778, 756},
         {{"Label2", {8, 19, 177, 17}},
          {"TxtDirectory", {144, 16, 622, 25}},
          {"TxtINI", {144, 48, 622, 27}},
          {"TxtCustomU", {144, 80, 622, 27}},
          {"chkDelete", {8, 123, 153, 17}},
          {"cmdCustomFile", {637, 120, 129, 25}},
          {"cmdDefaultMake", {597, 160, 169, 25}},
          {"lblOutput", {8, 168, 137, 17}},
          {"TxtOutput", {8, 192, 758, 479}},
          {"cmbLogs", {88, 678, 542, 21}},
          {"lblAvailLogs", {8, 681, 97, 17}},
          {"cmdViewLog", {637, 678, 129, 21}},
          {"cmdLastError", {8, 726, 105, 25}},
          {"cmdUccLog", {139, 726, 81, 25}},
          {"cmdEditPackages", {637, 726, 129, 25}},
          {"Line3", {0, 8, 781, 1}},
          {"Line2", {8, 152, 757, 1}},
          {"Line1", {8, 718, 757, 1}}}},
    };
    shownWindow();
    // resize() sets the size of the whole window, but the table gives client sizes. This
    // difference is added to each requested height, which assumes that it stays the same at every
    // width used here.
    const int menuHeight = window().height() - window().centralWidget()->height();
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.client.width());
        window().resize(size.client.width(), size.client.height() + menuHeight);
        // The window system may apply the new size later or not at all. The test stops here if it
        // does not come, because each rectangle below would then fail for that one reason.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().centralWidget()->size() == size.client; }))
            << window().centralWidget()->width() << "x" << window().centralWidget()->height();
        for (const auto& [name, rect] : size.controls) {
            SCOPED_TRACE(name);
            EXPECT_EQ(control<QWidget>(name)->geometry(), rect);
        }
    }
    // Back at the designed size, everything is where it was designed
    window().resize(389, 378 + menuHeight);
    // Coming back from 778 x 756 shows that positions do not drift over several resizes:
    // cmdEditPackages has to return from x 637 to 248. Its y of 400 lies below the client area of
    // 378, and it keeps that place all the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().centralWidget()->size() == QSize(389, 378); }));
    EXPECT_EQ(control<QWidget>("TxtOutput")->geometry(), QRect(8, 192, 369, 153));
    EXPECT_EQ(control<QWidget>("cmdEditPackages")->geometry(), QRect(248, 400, 129, 25));
}

TEST_F(Layout, TheWindowOpensWhereItWasLeft) {
    shownWindow();
    // The four offsets differ from one another, so a swapped position or size cannot pass
    // unnoticed.
    const QRect moved(window().x() + 30, window().y() + 20, window().width() + 150, window().height() + 90);
    window().setGeometry(moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().geometry() == moved; }));
    // Closing has to store the geometry, and somewhere other than the settings file, whose bytes
    // must still be those of the defaults.
    window().close();
    EXPECT_EQ(settingsBytes(), defaultsFile()) << "the settings file keeps its five lines";
    // Without a new window the next check would read the geometry of the one just moved, and
    // nothing would have been restored.
    resetWindow();
    shownWindow();
    EXPECT_EQ(window().geometry(), moved);
    // The stored geometry must not be added to a second time or cut back to the design: 389 + 150
    // gives a client width of 539.
    EXPECT_EQ(window().centralWidget()->width(), 389 + 150);
}

TEST_F(Layout, CaptionsTooltipsAndInitialState) {
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"Label2", "UT Directory"},
        {"Label3", "Custom Configuration File"},
        {"Label1", "Name of Package"},
        {"chkDelete", "Delete If Exists"},
        {"chkEditPackages", "Add to EditPackages"},
        {"cmdCustomFile", "Compile File"},
        {"cmdDefaultMake", "Run default UCC Make"},
        {"lblOutput", "Console Output"},
        {"lblAvailLogs", "Available Logs:"},
        {"cmdViewLog", "View Log"},
        {"cmdLastError", "Display Last Error"},
        {"cmdUccLog", "Load UCC.log"},
        {"cmdEditPackages", "View Package List"},
    };
    window();
    for (const auto& c : captions) {
        SCOPED_TRACE(c.name);
        QWidget* w = control<QWidget>(c.name);
        // Ends the test on a misspelt name, since the casts below would yield null and the call to
        // text() would crash.
        ASSERT_NE(w, nullptr);
        // QLabel and QAbstractButton share no base class with a text() method, so the kind is
        // found by casting. What is not a label must be a button or check box; a name of another
        // kind in the table would dereference null here.
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                      : qobject_cast<QAbstractButton*>(w)->text();
        EXPECT_EQ(text, c.caption);
        EXPECT_TRUE(w->isEnabled());
    }
    EXPECT_EQ(control<QLineEdit>("TxtDirectory")->toolTip(), "The directory your game is installed in");
    EXPECT_EQ(control<QLineEdit>("TxtINI")->toolTip(), "The .ini file that you want to use to compile");
    EXPECT_EQ(control<QLineEdit>("TxtCustomU")->toolTip(), "");
    EXPECT_TRUE(control<QCheckBox>("chkDelete")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkEditPackages")->isChecked());
    // The rules between the groups are frames one pixel high. They show as grey lines through
    // their background, so both the fill flag and the palette colour are needed: without
    // autoFillBackground the colour would not be painted.
    for (const char* line : {"Line1", "Line2", "Line3"}) {
        SCOPED_TRACE(line);
        auto* frame = control<QFrame>(line);
        EXPECT_TRUE(frame->autoFillBackground());
        EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(128, 128, 128));
    }
}

TEST_F(Layout, FontsOfTheBoxesAndTheConsoleLabel) {
    window();
    for (const char* name : {"TxtDirectory", "TxtINI", "TxtCustomU"}) {
        SCOPED_TRACE(name);
        // A font whose size was set in pixels reports -1 here, so this also checks that the size
        // is given in points. 9.75 and 8.25 are exact in binary, which makes the comparison
        // reliable.
        EXPECT_DOUBLE_EQ(control<QWidget>(name)->font().pointSizeF(), 9.75);
        EXPECT_FALSE(control<QWidget>(name)->font().bold());
    }
    EXPECT_DOUBLE_EQ(control<QLabel>("lblOutput")->font().pointSizeF(), 8.25);
    EXPECT_TRUE(control<QLabel>("lblOutput")->font().bold());
}

TEST_F(Layout, ConsoleBoxScrollsBothWaysAndTakesTyping) {
    shownWindow();
    auto* console = control<ConsoleView>("TxtOutput");
    EXPECT_EQ(console->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(console->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    console->setFocus();
    // The keys reach the text only if the console is editable, and the exact comparison also
    // requires it to be empty at the start.
    QTest::keyClicks(console, "typed");
    EXPECT_EQ(console->toPlainText(), "typed");
}

TEST_F(Layout, LogListKeepsWhatTheUserTypes) {
    const QString game = folderText("game");
    testfiles::writeBytes(realPath("game/System/Typed.log"), "x");
    // The lines are header, package, directory, ini file and log. The directory needs its final
    // backslash, without which no logs would be listed.
    writeSettings(testfiles::crlfLines({"h", "a.u", (game + "\\").toLocal8Bit().constData(), "", "UCC.log"}));
    shownWindow();
    auto* logs = control<QComboBox>("cmbLogs");
    EXPECT_TRUE(logs->isEditable());
    ASSERT_EQ(logs->count(), 1);
    // The stored log, UCC.log, is not in the folder, so the one entry found, Typed.log, is listed
    // but not chosen and the edit field stays empty.
    ASSERT_EQ(logs->currentText(), "");
    logs->setFocus(Qt::MouseFocusReason);
    // Neither completed nor matched to the entry that differs in letter case, nor inserted
    QTest::keyClicks(logs, "typed.lo");
    EXPECT_EQ(logs->currentText(), "typed.lo");
    QTest::keyClicks(logs, "g");
    // Return would add the text as a new entry under the default insert policy, and leaving the
    // box could swap it for the entry that differs in case. The small t and the count of 1 below
    // rule out both.
    QTest::keyClick(logs, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(logs->currentText(), "typed.log");
    EXPECT_EQ(logs->count(), 1);
    // Typing an entry's exact name selects nothing: only choosing from the list does
    logs->setFocus(Qt::MouseFocusReason);
    logs->setEditText("");
    QTest::keyClicks(logs, "Typed.log");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(logs->currentText(), "Typed.log");
    EXPECT_EQ(logs->currentIndex(), -1);
    // The chosen log is separate from the text in the box: the box now reads "Typed.log", but with
    // index -1 nothing was chosen and the stored log stands.
    EXPECT_EQ(window().selectedLog(), "UCC.log");
}

// At the designed size the bottom row lies below the client area: Tab passes it by until the
// window is tall enough to show it whole, and a hidden button hands the focus on.
TEST_F(Layout, TabWalksTheFocusOrderOfTheControlsInView) {
    const QStringList top = {"TxtDirectory",    "TxtINI",        "TxtCustomU",     "chkDelete",
                             "chkEditPackages", "cmdCustomFile", "cmdDefaultMake", "cmdViewLog"};
    // These buttons start at y 400 and are 25 high, so they are whole in view from a client height
    // of 425.
    const QStringList bottomRow = {"cmdEditPackages", "cmdLastError", "cmdUccLog"};
    // The first control comes again at the end, so the walk also proves that Tab wraps round.
    const QStringList end = {"TxtOutput", "cmbLogs", "TxtDirectory"};
    // The heights stand on both sides of the limit: at 410 the top ten pixels of the bottom row
    // show and it is still passed by, at 425 it just fits. Going back to 378 checks that the
    // buttons leave the order again.
    const struct {
        const char* name;
        int clientHeight;
        QStringList order;
    } sizes[] = {
        {"Designed", 378, top + end},
        {"BottomRowInPart", 410, top + end},
        {"BottomRowWhole", 425, top + bottomRow + end},
        {"Taller", 600, top + bottomRow + end},
        {"DesignedAgain", 378, top + end},
    };
    shownWindow();
    const int menuHeight = window().height() - window().centralWidget()->height();
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        window().resize(window().width(), size.clientHeight + menuHeight);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().centralWidget()->height() == size.clientHeight; }));
        control<QWidget>("TxtDirectory")->setFocus(Qt::TabFocusReason);
        // The starting control counts as the first stop, so the loop presses Tab once less than
        // there are names: ten times for the eleven names of the designed size.
        QStringList walked = {focusedControl()};
        for (qsizetype i = 1; i < size.order.size(); ++i) {
            // The key goes to whatever has the focus at that moment. The walk also crosses the
            // console, which takes typing, so Tab there has to move on and not enter a tab
            // character.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(focusedControl());
        }
        EXPECT_EQ(walked, size.order);
    }
    // Shrunk while a bottom button has the focus: the focus moves on to a control in view
    window().resize(window().width(), 425 + menuHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().centralWidget()->height() == 425; }));
    control<QWidget>("cmdUccLog")->setFocus(Qt::TabFocusReason);
    window().resize(window().width(), 378 + menuHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().centralWidget()->height() == 378; }));
    // cmdUccLog is the last of the bottom row, so the next control in the order is the console.
    EXPECT_EQ(focusedControl(), "TxtOutput");
    // The commands of the hidden buttons stay in the Actions menu
    for (const char* item : {"mnuEditPackages", "mnuUcc", "mnuLastError"})
        EXPECT_TRUE(control<QAction>(item)->isEnabled()) << item;
}

TEST_F(Layout, MenusWithTheirAccessKeysAndSeparators) {
    window();
    // items and texts run in parallel: position by position they hold the object name and the text
    // of the same action. A separator has an empty text but still takes a place, so that the order
    // of the whole menu is compared.
    const struct {
        const char* menu;
        const char* title;
        QStringList items; // object names; "-" for a separator
        QStringList texts;
    } menus[] = {
        {"mnuFile",
         "&File",
         {"mnuChooseDirectory", "mnuInstallations", "mnuReset", "mnuDash", "mnuQuit"},
         {"&Choose UT Directory...", "&Installations Found", "&Reset Defaults", "", "&Quit"}},
        {"mnuActions",
         "&Actions",
         {"mnuCompileFile", "mnuEditPackages", "mnuDash2", "mnuUcc", "mnuLastError", "mnuNextError",
          "mnuPreviousError", "mnuSourceEditor", "mnuDash3", "mnuStop", "mnuDash4", "mnuRun",
          "mnuDedicatedServer", "mnuRunSettings"},
         {"&Compile File", "View &EditPackages", "", "View &UCC.log", "Display &Last Error",
          "Go to &Next Error", "Go to &Previous Error", "&Source Editor...", "", "S&top Compiling", "",
          "&Run", "Run as &Dedicated Server", "Run Settin&gs..."}},
        {"mnuAboutMenu", "A&bout", {"mnuAbout"}, {"&About Me"}},
    };
    const QList<QAction*> barActions = window().menuBar()->actions();
    // A fatal check, because the loop and the access key test below index the bar from 0 to 2.
    ASSERT_EQ(barActions.size(), 3);
    for (int m = 0; m < 3; ++m) {
        const auto& expected = menus[m];
        SCOPED_TRACE(expected.menu);
        QMenu* menu = barActions.at(m)->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected.menu);
        EXPECT_EQ(menu->title(), expected.title);
        QStringList names, texts;
        for (QAction* action : menu->actions()) {
            names.append(action->objectName());
            texts.append(action->isSeparator() ? QString() : action->text());
        }
        EXPECT_EQ(names, expected.items);
        EXPECT_EQ(texts, expected.texts);
    }
    // One access key for each menu of the bar and each item of a menu: Alt and the letter goes to
    // one place, never in turn to two
    const auto accessKeys = [](const QList<QAction*>& actions) {
        QStringList keys;
        for (const QAction* action : actions) {
            if (!action->isSeparator())
                keys.append(QKeySequence::mnemonic(action->text()).toString());
        }
        return keys;
    };
    // The bar and its three menus are checked one by one, since a letter must be unique only
    // within its own group: C serves both "&Choose UT Directory..." and "&Compile File". Within
    // Actions, S belongs to "&Source Editor...", so "S&top Compiling" uses T.
    for (const QList<QAction*>& actions :
         QList<QList<QAction*>>{barActions, barActions.at(0)->menu()->actions(),
                                barActions.at(1)->menu()->actions(), barActions.at(2)->menu()->actions()}) {
        const QStringList keys = accessKeys(actions);
        SCOPED_TRACE(keys.join(' ').toStdString());
        EXPECT_FALSE(keys.contains(QString())) << "every one has a key";
        // A set drops duplicates, so a repeated letter makes it smaller than the list.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "each its own";
    }
    EXPECT_TRUE(control<QAction>("mnuDash")->isSeparator());
    EXPECT_TRUE(control<QAction>("mnuDash2")->isSeparator());
    EXPECT_EQ(control<QAction>("mnuChooseDirectory")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(control<QAction>("mnuQuit")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(control<QAction>("mnuStop")->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(control<QAction>("mnuCompileFile")->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(control<QAction>("mnuRun")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_FALSE(control<QAction>("mnuStop")->isEnabled()) << "no compiler runs";
    EXPECT_EQ(control<QAction>("mnuNextError")->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(control<QAction>("mnuPreviousError")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
}

// Alt and a menu's letter opens that menu, each time the same one.
TEST_F(Layout, AltAndTheLetterOpensItsMenuEveryTime) {
    const struct {
        Qt::Key key;
        const char* menu;
    } menus[] = {{Qt::Key_F, "mnuFile"}, {Qt::Key_A, "mnuActions"}, {Qt::Key_B, "mnuAboutMenu"}};
    shownWindow();
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.menu);
        // If two entries shared a letter, Qt could go to one on the first press and to the other
        // on the second, so a single press would prove too little.
        for (int time = 0; time < 2; ++time) {
            // Starts each press from a text box, where the letter has to open the menu in spite of
            // the field having the focus.
            control<QLineEdit>("TxtINI")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), menu.key, Qt::AltModifier);
            QWidget* popup = nullptr;
            // The condition also stores the popup it finds, so popup is valid once the wait has
            // succeeded.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }));
            EXPECT_EQ(popup->objectName(), menu.menu);
            popup->close();
            // The next round needs the menu gone: an open popup would receive the keys, and the
            // wait above would find the old one.
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        }
    }
}

TEST_F(Layout, CtrlQQuits) {
    shownWindow();
    control<QLineEdit>("TxtINI")->setFocus();
    // The shortcut is pressed inside a text box, so it has to reach the window from there too.
    // Quitting must leave the settings file with the defaults.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(settingsBytes(), defaultsFile());
}

TEST_F(Layout, ScreenReadersNameEveryBoxByItsLabel) {
    const struct {
        const char* box;
        const char* label;
        const char* name;
    } cases[] = {
        {"TxtDirectory", "Label2", "UT Directory"},     {"TxtINI", "Label3", "Custom Configuration File"},
        {"TxtCustomU", "Label1", "Name of Package"},    {"TxtOutput", "lblOutput", "Console Output"},
        {"cmbLogs", "lblAvailLogs", "Available Logs:"},
    };
    window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QWidget* box = control<QWidget>(c.box);
        // Qt takes the accessible name of a box from the label whose buddy it is. Without this
        // link a screen reader would announce a box without its caption.
        EXPECT_EQ(control<QLabel>(c.label)->buddy(), box);
        // Qt creates the interface on demand and keeps it in its own cache, so the test must not
        // delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
}

} // namespace
