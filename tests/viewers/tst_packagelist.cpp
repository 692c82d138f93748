/*
 * Tests the package list window from outside: each test writes configuration files into a
 * temporary game folder, opens the window through showPackageList, and checks what it listed and
 * which message boxes appeared. Since showPackageList returns only once the window is closed,
 * openPackageList queues a callback beforehand that reads the list, runs extra checks and closes
 * the window from within. Tests steer the lookup through the directory and ini fields of m_host.
 * The message box recorder is shared through ScriptedMessageBoxes::current(), so it has to be
 * reset before a test or a table case counts boxes.
 */
#include "support/ScriptedMessageBoxes.h"
#include "support/TestFiles.h"
#include "viewers/PackageListDialog.h"
#include "viewers/PackageListWindow.h"
#include "viewers/ViewerHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct FakeHost : ViewerHost {
    QString directory;
    QString ini;

    // The folder is searched again on each call, so a test can change directory between two
    // openings and the next one works with the new value.
    modUCC::Installation installation() const override { return modUCC::Installation::find(directory); }
    QString iniText() const override { return ini; }
    QString logListText() const override { return {}; }
    void setSelectedLog(const QString&) override {}
    QString portLogPath() const override { return {}; }
};

using CloseWay = std::function<void(QWidget* window)>;

void clickClose(QWidget* window) {
    auto* close = window->findChild<QPushButton*>("Command1");
    // A failed ASSERT returns from this function only. The window then stays open, and
    // openPackageList reports that and rejects it.
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
}

// What the package window showed while it was open.
struct OpenedWindow {
    // Stays false when the callback finds no package window; entries is then empty because nothing
    // was read, not because the list was empty.
    bool opened = false;
    QStringList entries;
    bool destroyedAfterwards = false;
};

// Opens the package list as the main window does and closes it from inside its modal loop;
// inspect runs while it is open.
OpenedWindow openPackageList(const FakeHost& host, const CloseWay& close = clickClose,
                             const std::function<void(PackageListDialog*)>& inspect = {},
                             QWidget* parent = nullptr) {
    OpenedWindow result;
    QPointer<QWidget> seen;
    // Must be queued before showPackageList, which blocks until the window closes; its event loop
    // is what runs this callback. The captured references stay valid meanwhile because this
    // function is still waiting below.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<PackageListDialog*>(QApplication::activeModalWidget());
        if (!window) {
            // Some other dialog may be holding the modal loop. Rejecting the visible ones lets the
            // test fail here instead of hanging.
            ADD_FAILURE() << "no modal package window";
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                    dialog->reject();
            return;
        }
        // The QPointer turns null when the window is destroyed, which is how destruction can be
        // checked after showPackageList returns.
        seen = window;
        result.opened = true;
        auto* list = window->findChild<QListWidget*>("PackageList");
        // The entries are copied as text before inspect and close run, because the list widget may
        // be gone once the window has closed.
        for (int i = 0; list && i < list->count(); ++i)
            result.entries.append(list->item(i)->text());
        if (inspect)
            inspect(window);
        close(window);
        // A way of closing that had no effect would leave showPackageList blocked for good, so the
        // failure is recorded and the window is ended by force.
        if (window->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            window->reject();
        }
    });
    // The window works on a copy, so nothing it does to its host reaches the caller's object,
    // which tests use for several openings.
    FakeHost copy = host;
    showPackageList(copy, parent);
    // A pointer that was never set is null too, so opened has to be checked along with it.
    result.destroyedAfterwards = result.opened && seen.isNull();
    return result;
}

// A game folder of its own under the temporary folder, named by its real path.
class PackageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedMessageBoxes::current().reset();
        ASSERT_TRUE(m_root.isValid());
        m_game = m_root.path() + "/Game";
        // Ends in a backslash on every platform; CustomFileIsLookedForInTheSystemFolder also
        // covers a slash and no separator at all.
        m_host.directory = m_game + "\\";
    }

    // Writes the bytes unchanged, so the caller chooses the line ends and the encoding. Writing
    // the same name again replaces the configuration for the next opening.
    void writeSystemFile(const QString& name, const QByteArray& bytes) {
        testfiles::writeBytes(m_game + "/System/" + name, bytes);
    }

    // The box shown while loading, and whether the window was already open then.
    void expectOneMessageBeforeOpening(const QString& text) {
        // Starts as true so that a callback that never ran fails the last check instead of passing
        // it.
        bool windowOpenAtMessage = true;
        ScriptedMessageBoxes::current().onNextBox(
            [&] { windowOpenAtMessage = QApplication::activeModalWidget() != nullptr; });
        const OpenedWindow window = openPackageList(m_host);
        EXPECT_TRUE(window.opened);
        EXPECT_TRUE(window.entries.isEmpty()) << window.entries.join('|').toStdString();
        const auto& shown = ScriptedMessageBoxes::current().shown();
        // Has to be an ASSERT: with no box recorded, shown[0] below would be out of range.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(shown[0].icon, platform::MessageIcon::None);
        EXPECT_EQ(shown[0].caption, "Brevlon");
        EXPECT_FALSE(windowOpenAtMessage);
    }

    // GoogleTest builds a new fixture object for each test, so each gets its own folder, which is
    // removed with the object.
    QTemporaryDir m_root;
    QString m_game;
    FakeHost m_host;
};

TEST_F(PackageListTest, WindowLayoutFocusAndModality) {
    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core"}));
    // A main window away from the centre: the package window still opens at the screen's centre.
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 200, 150);
    mainWindow.show();
    // The checks sit in a callback that is skipped when no window opens; this flag shows that they
    // ran.
    bool inspected = false;
    openPackageList(
        m_host, clickClose,
        [&](PackageListDialog* window) {
            inspected = true;
            EXPECT_EQ(window->windowTitle(), "Show Edit Packages");
            EXPECT_EQ(window->size(), QSize(312, 275));
            EXPECT_TRUE(window->isModal());
            EXPECT_FALSE(window->windowIcon().isNull());
            const QPoint centre = window->screen()->availableGeometry().center();
            // manhattanLength adds the horizontal and vertical distances: 25 and 15 pixels off
            // still passes, 25 and 16 does not.
            EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 40);

            auto* label = window->findChild<QLabel*>("Label1");
            auto* list = window->findChild<QListWidget*>("PackageList");
            auto* close = window->findChild<QPushButton*>("Command1");
            // Leaves only this callback on failure; openPackageList still closes the window
            // afterwards.
            ASSERT_TRUE(label && list && close);
            EXPECT_EQ(label->text(), "Packages that are going to be compiled if they don't exist");
            EXPECT_EQ(label->geometry(), QRect(8, 8, 297, 17));
            EXPECT_EQ(list->geometry(), QRect(8, 32, 297, 186));
            EXPECT_EQ(close->text(), "close");
            EXPECT_EQ(close->geometry(), QRect(16, 232, 281, 25));

            // "close" holds the focus; Tab goes to the list and back.
            EXPECT_EQ(window->focusWidget(), close);
            QTest::keyClick(close, Qt::Key_Tab);
            EXPECT_EQ(window->focusWidget(), list);
            QTest::keyClick(list, Qt::Key_Tab);
            EXPECT_EQ(window->focusWidget(), close);
        },
        &mainWindow);
    EXPECT_TRUE(inspected);
    // An icon made from a file name is not null even if the file is missing, so the windowIcon
    // check alone would not notice an absent resource.
    EXPECT_TRUE(QFile::exists(":/brevlon.svg"));
}

TEST_F(PackageListTest, EveryWayOfClosingEndsTheWindow) {
    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core"}));
    const struct {
        const char* name;
        CloseWay close;
    } ways[] = {
        {"close button", clickClose},
        {"close box", [](QWidget* window) { window->close(); }},
        {"Escape key", [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }},
        {"Space on the focused button",
         [](QWidget* window) { QTest::keyClick(window->focusWidget(), Qt::Key_Space); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const OpenedWindow window = openPackageList(m_host, way.close);
        EXPECT_TRUE(window.opened);
        // Closing a Qt widget may merely hide it, so destruction is checked separately for each
        // way.
        EXPECT_TRUE(window.destroyedAfterwards);
        EXPECT_EQ(window.entries, QStringList{"Core"});
    }
}

// One configuration, byte for byte as it is written to UT2004.ini, and the entries the window must
// show for it.
struct ListCase {
    const char* name;
    QByteArray config;
    QStringList entries;
};

// The cases fix the reading rules. The value is everything after "=", so " Engine ; main" keeps
// its leading space and its tail, and an empty value still gives a row. A line counts only if a
// line break ends it: in "EditPackages=Core\r\nEditPackages=Foo" the entry Foo is dropped. In the
// code page case the single byte E9 must come out as the character whose UTF-8 form is C3 A9.
const ListCase listCases[] = {
    {"commented entry left out", "EditPackages=Core\r\n;EditPackages=Foo\r\n", {"Core"}},
    {"every comment mark",
     "//EditPackages=A\r\n\\\\EditPackages=B\r\n;EditPackages=C\r\nEditPackages=D\r\n",
     {"D"}},
    {"sections and other keys",
     "[Engine.Engine]\r\nEditorEngine=Editor.EditorEngine\r\n[Editor.EditorEngine]\r\nEditPackages=Core\r\n"
     "EditPackages=Engine\r\n[Other]\r\nFoo=Bar\r\n",
     {"Core", "Engine"}},
    {"names verbatim, empty and repeated",
     "EditPackages= Engine ; main\r\nEditPackages=\r\nEditPackages=Core\r\nEditPackages=Core\r\n",
     {" Engine ; main", "", "Core", "Core"}},
    {"last line without line break", "EditPackages=Core\r\nEditPackages=Foo", {"Core"}},
    {"no entries", "[Engine]\r\nFoo=1\r\n", {}},
    {"8-bit name in the game's code page", "EditPackages=Caf\xe9\r\n", {QString::fromUtf8("Caf\xc3\xa9")}},
    {"LF line ends",
     "[Editor.EditorEngine]\nEditPackages=Core\n;EditPackages=Foo\nEditPackages=Engine\n",
     {"Core", "Engine"}},
};

TEST_F(PackageListTest, ListsTheUncommentedEntriesInOrder) {
    for (const ListCase& c : listCases) {
#ifdef Q_OS_WIN
        if (QByteArray(c.name) == "8-bit name")
            continue; // Windows reads the name with its ANSI code page, not UTF-8
#endif
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes::current().reset();
        writeSystemFile("UT2004.ini", c.config);
        EXPECT_EQ(openPackageList(m_host).entries, c.entries);
        // No box may appear even for the case without entries: a configuration that was found but
        // lists nothing is not an error.
        EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
    }
}

TEST_F(PackageListTest, ScanStopsAfterAThousandKeys) {
    // The commented first entry uses up one of the thousand passes.
    QByteArray config = ";EditPackages=Skipped\r\n";
    QStringList expected;
    for (int i = 0; i < 1000; ++i) {
        config += "EditPackages=P" + QByteArray::number(i) + "\r\n";
        // The file holds 1001 entries: the commented one and P0 to P999. One pass goes to the
        // comment, leaving 999 for P0 to P998, so P999 must be missing.
        if (i < 999)
            expected.append("P" + QString::number(i));
    }
    writeSystemFile("UT2004.ini", config);
    EXPECT_EQ(openPackageList(m_host).entries, expected);
}

// Both files exist and hold different names, so the single entry tells which one was read.
TEST_F(PackageListTest, DetectedConfigurationWinsOverTheCustomFile) {
    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core"}));
    writeSystemFile("Custom.ini", testfiles::crlfLines({"EditPackages=Mine"}));
    m_host.ini = "Custom.ini";
    EXPECT_EQ(openPackageList(m_host).entries, QStringList{"Core"});
}

TEST_F(PackageListTest, CustomFileIsLookedForInTheSystemFolder) {
    // No UT2004.ini is written here, so detection finds nothing and the named file is used.
    // "custom.INI" must still reach Custom.ini where file names are case-sensitive.
    writeSystemFile("Custom.ini", testfiles::crlfLines({"EditPackages=Mine", ";EditPackages=Not"}));
    const struct {
        const char* directory;
        const char* ini;
    } found[] = {{"/Game\\", "Custom.ini"}, {"/Game", "custom.INI"}, {"/Game/", "Custom.ini"}};
    for (const auto& c : found) {
        SCOPED_TRACE(c.directory + std::string(" ") + c.ini);
        m_host.directory = m_root.path() + c.directory;
        m_host.ini = c.ini;
        EXPECT_EQ(openPackageList(m_host).entries, QStringList{"Mine"});
    }
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}

TEST_F(PackageListTest, NoConfigurationFoundGivesTheMessageAndAnEmptyList) {
    // Lies one level above System, so finding it would mean the lookup had searched the game
    // folder itself.
    testfiles::writeBytes(m_game + "/Outside.ini", testfiles::crlfLines({"EditPackages=Outside"}));
    writeSystemFile("Custom.ini", testfiles::crlfLines({"EditPackages=Mine"}));
    const struct {
        const char* name;
        QString directory;
        const char* ini;
    } cases[] = {
        {"custom file only in the game folder", m_game + "\\", "Outside.ini"},
        {"no custom file named", m_game + "\\", ""},
        {"game folder missing", m_root.path() + "/Nowhere\\", "Custom.ini"},
        {"custom file named as a folder", m_game + "\\", "..\\System"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper expects exactly one box, so those of the previous case must be cleared first.
        ScriptedMessageBoxes::current().reset();
        m_host.directory = c.directory;
        m_host.ini = c.ini;
        expectOneMessageBeforeOpening(
            "Unable to find a matching .ini file! Check if the UT directory is correct");
    }
}

// The same m_host serves all three openings, so a list kept from an earlier one would show up as a
// wrong result.
TEST_F(PackageListTest, EachOpeningReadsFilesAndFieldsAfresh) {
    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core"}));
    EXPECT_EQ(openPackageList(m_host).entries, QStringList{"Core"});

    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core", "EditPackages=Engine"}));
    EXPECT_EQ(openPackageList(m_host).entries, (QStringList{"Core", "Engine"}));

    testfiles::writeBytes(m_root.path() + "/Other/System/Unreal.ini",
                          testfiles::crlfLines({"EditPackages=UnrealI"}));
    m_host.directory = m_root.path() + "/Other\\";
    EXPECT_EQ(openPackageList(m_host).entries, QStringList{"UnrealI"});
}

TEST_F(PackageListTest, SystemFolderTypedAsTheDirectoryCannotBeRead) {
    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core"}));
    // System is appended to a directory that already ends in it, giving System/System, where no
    // file exists. The expected text is the "Unable to read" message, not the one for a
    // configuration that was not found.
    m_host.directory = m_game + "\\System\\";
    expectOneMessageBeforeOpening("Unable to read " +
                                  QDir::toNativeSeparators(m_game + "/System/System/ut2004.ini"));
}

// A file without its read mark is not read, by root either.
TEST_F(PackageListTest, UnreadableConfigurationGivesTheMessageAndAnEmptyList) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no permission bits that make a file unreadable";
#endif
    writeSystemFile("UT2004.ini", testfiles::crlfLines({"EditPackages=Core"}));
    const QString path = m_game + "/System/UT2004.ini";
    // Leaves the file in place but without read permission, so it is still detected and only
    // reading it fails. The message therefore names UT2004.ini as it is spelled on disk.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    expectOneMessageBeforeOpening("Unable to read " + path);
}

} // namespace
