/*
 * Checks which file the log commands open, which log name they remember and which messages they
 * show. A case fills a FakeHost, calls one viewer function, and then compares the recorded program
 * starts, the host's selected name and the scripted message boxes. Outside Windows the fixture
 * lays out a temporary Wine prefix, a working folder and an opener script, and points WINEPREFIX
 * and PATH at them before a case runs. The Windows test uses no fixture and builds its own folder
 * and recorder.
 */
#include "platform/ProgramStarter.h"
#include "support/EnvironmentGuard.h"
#include "support/RecordingProgramStarter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestFiles.h"
#include "viewers/LogViewer.h"
#include "viewers/ViewerHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Plain fields that a test sets before it calls a viewer function. The name in selected starts as
// "Old.log", so a case can tell a host that was never written to from one that was given an empty
// name.
struct FakeHost : ViewerHost {
    QString directory;
    QString ini;
    QString logList;
    QString selected = QStringLiteral("Old.log");
    QString portLog;

    // Looked up again from directory at each call, so a test may set directory after it makes the
    // host.
    modUCC::Installation installation() const override { return modUCC::Installation::find(directory); }
    QString iniText() const override { return ini; }
    QString logListText() const override { return logList; }
    void setSelectedLog(const QString& name) override { selected = name; }
    QString portLogPath() const override { return portLog; }
};

// With executable false the file exists but has no execute bit, which lets a test tell an unusable
// opener from a missing one. Missing parent folders are made by writeBytes().
void makeExecutable(const QString& path, const QByteArray& script, bool executable = true) {
    testfiles::writeBytes(path, script);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
}

// Writes its argument count and arguments next to itself, one a line, then "end".
const QByteArray RecordingOpener = "#!/bin/sh\n"
                                   "printf '%s\\n' \"$#\" \"$@\" end > \"${0%/*}/opened.txt\"\n";

// A Wine prefix whose drive C: holds the game folders, a folder with the desktop's opener on PATH,
// and a working folder of its own.
class LogViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef Q_OS_WIN
        GTEST_SKIP() << "the viewer is Notepad on Windows";
#endif
        ScriptedMessageBoxes::current().reset();
        ASSERT_TRUE(m_root.isValid());
        m_oldCurrent = QDir::currentPath();
        m_environment.set("WINEPREFIX", QFile::encodeName(m_root.path() + "/prefix"));
        m_drive = m_root.path() + "/prefix/dosdevices/c:";
        // The two Decoy logs show how a command joins directory and folder name: "C:\Decoy" leads
        // to Decoy/System/UCC.log when a separator is added, and to Decoysystem/ucc.log when the
        // text is only appended to.
        for (const char* file : {"UT2004/System/UCC.log", "UT2004/System/Server.log", "Decoy/System/UCC.log",
                                 "Decoysystem/ucc.log", "my logs;touch x/System/UCC.log"})
            testfiles::writeBytes(m_drive + "/" + file, "log\r\n");
        // This game lies outside the drive folder, for the cases that give a real path instead of
        // one on drive C:.
        testfiles::writeBytes(m_root.path() + "/Real Game/System/UCC.log", "log\r\n");
        testfiles::writeBytes(m_root.path() + "/cwd/System/UCC.log", "log\r\n");
        QDir::setCurrent(m_root.path() + "/cwd");
        // Read back from the system instead of reusing the string above, because the current path
        // can come back with symbolic links resolved, and expected paths are compared as text.
        m_cwd = QDir::currentPath();
        m_bin = m_root.path() + "/bin";
        makeExecutable(m_bin + "/xdg-open", RecordingOpener);
        // Replaces PATH entirely, so the desktop's own xdg-open cannot be found in place of the
        // recording script.
        m_environment.set("PATH", QFile::encodeName(m_bin));
    }
    void TearDown() override {
        // Leaves the temporary folder before m_root, destroyed with the fixture after TearDown,
        // removes it.
        QDir::setCurrent(m_oldCurrent);
    }

    // "C:/..." stands for the drive folder, "<real>" for the temporary folder, "<cwd>" for the
    // working folder.
    QString expand(QString text) const {
        if (text.startsWith("C:"))
            text.replace(0, 2, m_drive);
        text.replace("<real>", m_root.path());
        text.replace("<cwd>", m_cwd);
        return text;
    }

    // Returns the files of all starts since the fixture was made, in order, and checks the
    // program, argument count and window of each on the way. With one argument per start, a
    // position in this list is also a position in starts(), which callers rely on when they skip
    // earlier ones.
    QStringList openedFiles() const {
        QStringList files;
        for (const auto& start : m_starter.starts()) {
            EXPECT_EQ(start.program, m_bin + "/xdg-open");
            EXPECT_EQ(start.arguments.size(), 1) << start.arguments.join('|').toStdString();
            EXPECT_EQ(start.window, platform::StartedWindow::Maximised) << "the log fills the screen";
            files += start.arguments;
        }
        return files;
    }

    EnvironmentGuard m_environment;
    QTemporaryDir m_root;
    QString m_oldCurrent;
    QString m_drive;
    QString m_cwd;
    QString m_bin;
    // Installed while the fixture is constructed, before SetUp() runs. Each test has its own
    // fixture, so its record starts empty.
    RecordingProgramStarter m_starter;
};

// Selects the function a path case calls: viewSelectedLog() or viewUccLog().
enum class Command { ViewLog, UccLog };

// One row of input and expected result. The directory and opened texts go through expand();
// logList is handed over as it stands.
struct PathCase {
    const char* name;
    Command command;
    const char* directory;
    const char* logList;
    const char* opened; // empty: nothing is opened
};

// "View Log" normalises the directory and adds "System\"; "Load UCC.log" appends "system\ucc.log"
// to the text as it stands.
const PathCase pathCases[] = {
    {"view log, final backslash", Command::ViewLog, "C:\\UT2004\\", "UCC.log", "C:/UT2004/System/UCC.log"},
    {"view log, no final backslash", Command::ViewLog, "C:\\UT2004", "UCC.log", "C:/UT2004/System/UCC.log"},
    {"view log, forward slashes", Command::ViewLog, "C:/UT2004/", "Server.log",
     "C:/UT2004/System/Server.log"},
    {"view log, other letter case", Command::ViewLog, "c:\\ut2004\\", "ucc.LOG", "C:/UT2004/System/UCC.log"},
    {"view log, not the decoy", Command::ViewLog, "C:\\Decoy", "UCC.log", "C:/Decoy/System/UCC.log"},
    {"view log, empty text", Command::ViewLog, "C:\\UT2004\\", "", ""},
    {"view log, typed name of no file", Command::ViewLog, "C:\\UT2004\\", "Missing.log", ""},
    {"view log, a folder's name", Command::ViewLog, "C:\\UT2004\\", "..", ""},
    {"view log, empty directory", Command::ViewLog, "", "UCC.log", "<cwd>/System/UCC.log"},
    {"view log, real path", Command::ViewLog, "<real>/Real Game", "UCC.log",
     "<real>/Real Game/System/UCC.log"},
    {"ucc log, final backslash", Command::UccLog, "C:\\UT2004\\", "", "C:/UT2004/System/UCC.log"},
    {"ucc log, no final backslash", Command::UccLog, "C:\\UT2004", "", ""},
    {"ucc log, text glued to system", Command::UccLog, "C:\\Decoy", "", "C:/Decoysystem/ucc.log"},
    {"ucc log, final slash", Command::UccLog, "C:/UT2004/", "", "C:/UT2004/System/UCC.log"},
    {"ucc log, empty directory", Command::UccLog, "", "", "<cwd>/System/UCC.log"},
    {"ucc log, real path", Command::UccLog, "<real>/Real Game\\", "", "<real>/Real Game/System/UCC.log"},
    {"ucc log, real path without backslash", Command::UccLog, "<real>/Real Game", "", ""},
};

// All rows share one recorder, so each looks only at the starts added since startsBefore. For
// "C:\Decoy" the UccLog row expects Decoysystem/ucc.log, and the ViewLog row expects
// Decoy/System/UCC.log.
TEST_F(LogViewerTest, PathRulesOfTheViewCommands) {
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.directory = expand(c.directory);
        host.logList = c.logList;
        const int startsBefore = m_starter.starts().size();
        if (c.command == Command::ViewLog)
            viewSelectedLog(host);
        else
            viewUccLog(host);
        const QStringList opened = openedFiles().mid(startsBefore);
        // An empty opened text has the terminating zero as its first character, so the expected
        // list is empty; otherwise it holds exactly one path.
        EXPECT_EQ(opened, *c.opened ? QStringList{expand(c.opened)} : QStringList{});
        // "View Log" remembers the list's text whatever it is; "Load UCC.log" leaves it alone.
        EXPECT_EQ(host.selected, c.command == Command::ViewLog ? QString(c.logList) : QString("Old.log"));
    }
    // Checked once after all rows: even those whose log does not exist must pass without a
    // message.
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty())
        << ScriptedMessageBoxes::current().texts().join('\n').toStdString();
}

// The expected name "Old.log" means that the host was left alone, since that is FakeHost's
// starting value.
struct SelectionCase {
    const char* name;
    const char* directory;
    const char* logList;
    const char* selected;
};

// A name is matched without regard to letter case but remembered as the list shows it:
// "server.LOG" finds Server.log on disk, and "server.LOG" is what the host receives.
const SelectionCase selectionCases[] = {
    {"existing log", "C:\\UT2004\\", "Server.log", "Server.log"},
    {"directory normalised", "C:\\UT2004", "Server.log", "Server.log"},
    {"other letter case kept as shown", "C:\\UT2004\\", "server.LOG", "server.LOG"},
    {"deleted since listed", "C:\\UT2004\\", "Deleted.log", "Old.log"},
    {"empty text", "C:\\UT2004\\", "", "Old.log"},
    {"missing System folder", "C:\\Nowhere\\", "UCC.log", "Old.log"},
};

TEST_F(LogViewerTest, SelectionRemembersOnlyExistingLogs) {
    // The file really exists for a moment and is then removed, like a log deleted after the list
    // was filled. Its row must leave "Old.log" in place.
    const QString deleted = m_drive + "/UT2004/System/Deleted.log";
    testfiles::writeBytes(deleted, "log\r\n");
    ASSERT_TRUE(QFile::remove(deleted));
    for (const SelectionCase& c : selectionCases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.directory = expand(c.directory);
        host.logList = c.logList;
        rememberSelectedLog(host);
        EXPECT_EQ(host.selected, QString(c.selected));
    }
    // Remembering a selection must neither open a viewer nor show a message.
    EXPECT_TRUE(m_starter.starts().isEmpty());
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}

// Combines the presence of the log with the state of the opener. A message is expected only where
// the log exists and the opener is missing or not executable.
struct ViewerCase {
    const char* name;
    bool logPresent;
    enum { Missing, NotExecutable, Present } opener;
    bool notFoundMessage;
};

// The log is tested before the viewer.
const ViewerCase viewerCases[] = {
    {"log and viewer", true, ViewerCase::Present, false},
    {"viewer missing", true, ViewerCase::Missing, true},
    {"viewer not executable", true, ViewerCase::NotExecutable, true},
    {"both missing", false, ViewerCase::Missing, false},
    {"log missing", false, ViewerCase::Present, false},
};

TEST_F(LogViewerTest, MissingViewerIsReportedOnlyForAnExistingLog) {
    for (const ViewerCase& c : viewerCases) {
        SCOPED_TRACE(c.name);
        // The boxes are cleared for each row, so the count below belongs to this row alone.
        ScriptedMessageBoxes::current().reset();
        // A new folder for each row, so that an opener written for an earlier row cannot be found
        // by a later one.
        QTemporaryDir bin;
        if (c.opener != ViewerCase::Missing)
            makeExecutable(bin.path() + "/xdg-open", RecordingOpener, c.opener == ViewerCase::Present);
        m_environment.set("PATH", QFile::encodeName(bin.path()));
        const int startsBefore = m_starter.starts().size();

        // The path is given in DOS form, without expand(), so the viewer itself must find the file
        // through WINEPREFIX.
        openInViewer(c.logPresent ? "C:\\UT2004\\System\\UCC.log" : "C:\\UT2004\\System\\Gone.log");

        // The condition counts as 1 or 0: one new start when both the log and a usable opener
        // exist, none otherwise. The row "viewer not executable" gives 0 here and one message
        // below.
        EXPECT_EQ(m_starter.starts().size() - startsBefore, c.opener == ViewerCase::Present && c.logPresent);
        const auto& shown = ScriptedMessageBoxes::current().shown();
        // An ASSERT rather than an EXPECT, because shown[0] below must not be read from an empty
        // list.
        ASSERT_EQ(shown.size(), c.notFoundMessage ? 1 : 0);
        if (c.notFoundMessage) {
            EXPECT_EQ(shown[0].text, "Notepad not found.");
            EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
            EXPECT_EQ(shown[0].icon, platform::MessageIcon::Information);
            EXPECT_EQ(shown[0].caption, "Notepad");
        }
    }
}

// Here the opener is found but the starter answers false. The recorder still keeps the attempt, so
// one start and one message are expected, the message naming both the opener and the log by their
// real paths.
TEST_F(LogViewerTest, ViewerThatCannotStartIsReported) {
    m_starter.failStarts();
    FakeHost host;
    host.directory = expand("C:\\UT2004\\");
    viewUccLog(host);
    ASSERT_EQ(m_starter.starts().size(), 1);
    ASSERT_EQ(
        ScriptedMessageBoxes::current().texts(),
        QStringList{"Unable to start " + m_bin + "/xdg-open to show " + m_drive + "/UT2004/System/UCC.log"});
    EXPECT_EQ(ScriptedMessageBoxes::current().shown()[0].caption, "Brevlon");
}

// Both logs exist and hold the same text, so only the host's portLog can decide between them. It
// must win over the log in the installation's System folder.
TEST_F(LogViewerTest, UccLogOfANativePortIsTheOneItsLastCompileWrote) {
    const QString preferences = m_drive + "/home/.ut2004/System/UCC.log";
    testfiles::writeBytes(preferences, "Log: Success\r\n");
    testfiles::writeBytes(m_drive + "/UT2004/System/UCC.log", "Log: Success\r\n");
    FakeHost host;
    host.directory = expand("C:\\UT2004\\");
    host.portLog = preferences;
    viewUccLog(host);
    EXPECT_EQ(openedFiles(), QStringList{preferences});
}

// The directory has no final backslash, so the separator must be added as well. openedFiles()
// checks that blanks and the semicolon did not split the path into several arguments.
TEST_F(LogViewerTest, PathWithBlanksAndShellCharactersIsOneArgument) {
    FakeHost host;
    host.directory = "C:\\my logs;touch x";
    host.logList = "UCC.log";
    viewSelectedLog(host);
    EXPECT_EQ(openedFiles(), QStringList{m_drive + "/my logs;touch x/System/UCC.log"});
}

// With the real starter: the opener receives the path whole and no shell runs the rest of it.
TEST_F(LogViewerTest, RealStartHandsThePathToTheOpenerUntouched) {
    platform::installProgramStarter(nullptr);
    // The script's folder comes first, so its xdg-open is found before one in the original PATH,
    // while the other programs there can be found again.
    m_environment.set("PATH", QFile::encodeName(m_bin) + ":" + m_environment.original("PATH"));
    FakeHost host;
    host.directory = "C:\\my logs;touch x\\";
    viewUccLog(host);
    // Puts the fixture's recorder back, so nothing after this point starts a real program.
    platform::installProgramStarter(&m_starter);

    const QString record = m_bin + "/opened.txt";
    QByteArray written;
    // The opener runs on its own and may write its record later, so the file is polled for up to
    // 200 times 50 ms, about 10 seconds. Waiting for the final "end" line keeps a half-written
    // record from being compared; readBytes() gives empty bytes until the file exists.
    for (int i = 0; i < 200 && !written.endsWith("end\n"); ++i) {
        QTest::qWait(50);
        written = testfiles::readBytes(record);
    }
    // The leading 1 is the argument count the script saw. A path split at its blanks would give a
    // higher count and more lines.
    EXPECT_EQ(QString::fromUtf8(written), "1\n" + m_drive + "/my logs;touch x/System/UCC.log\nend\n");
    EXPECT_FALSE(QFile::exists(m_cwd + "/x"));
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}

} // namespace

#ifdef Q_OS_WIN
// Notepad gets the log's native path as one argument, blanks and "&" included.
TEST(LogViewerOnWindows, NotepadShowsTheLogAsOneArgument) {
    const QString notepad = QStringLiteral("C:\\WINDOWS\\NOTEPAD.EXE");
    // The expected program is this fixed path, so a machine without it skips the test.
    if (!QFile::exists(notepad))
        GTEST_SKIP() << "no Notepad";
    ScriptedMessageBoxes::current().reset();
    QTemporaryDir root;
    const QString game = QDir::toNativeSeparators(root.path() + "/my logs & co");
    testfiles::writeBytes(game + "/System/UCC.log", "log\r\n");
    // There is no fixture here, so this local recorder installs itself and is uninstalled when the
    // test ends.
    RecordingProgramStarter starter;
    FakeHost host;
    host.directory = game + "\\";
    // The first name differs from the file only in letter case and must open it; the second has no
    // file and must add no start.
    for (const char* name : {"ucc.LOG", "Missing.log"}) {
        host.logList = name;
        viewSelectedLog(host);
    }
    viewUccLog(host);
    // One start comes from "ucc.LOG" and one from viewUccLog(), which makes 2.
    ASSERT_EQ(starter.starts().size(), 2) << "nothing for a missing log";
    for (const auto& start : starter.starts()) {
        EXPECT_EQ(start.program, notepad);
        EXPECT_EQ(start.window, platform::StartedWindow::Maximised);
        ASSERT_EQ(start.arguments.size(), 1);
        // Compared without regard to case, because the log was asked for as "ucc.LOG" in the first
        // start and its spelling is not what is tested here.
        EXPECT_EQ(start.arguments.first().compare(game + "\\System\\UCC.log", Qt::CaseInsensitive), 0)
            << start.arguments.first().toStdString();
    }
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}
#endif
