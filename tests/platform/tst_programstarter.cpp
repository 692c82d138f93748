// The real starter of viewers and editors: a bare name found on PATH (on Windows through PATHEXT,
// a batch file through cmd.exe), the file one argument, and a box for a start or an exit that failed.
#include "platform/ProgramStarter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>

namespace {

// An editor in "my bin" of the test's folder, on PATH, that writes its first argument to arg.txt
// and exits with the status given.
class RealStarter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        // The message boxes are reached through one shared object, so what an earlier test left
        // there is cleared first.
        ScriptedMessageBoxes::current().reset();
        // The test's folder goes in front, so its myeditor is found before any other, and the rest
        // of PATH stays for what the scripts need.
        qputenv("PATH", QFile::encodeName(QDir::toNativeSeparators(bin())) + PathSeparator + m_savedPath);
    }
    // The environment belongs to the whole process, so the next test would otherwise look in a
    // folder that is gone.
    void TearDown() override { qputenv("PATH", m_savedPath); }

    QString bin() const { return m_root.path() + "/my bin"; }
    QString recorded() const { return bin() + "/arg.txt"; }
    void installEditor(int exitCode) const {
#ifdef Q_OS_WIN
        testfiles::writeBytes(bin() + "/myeditor.cmd", "@echo off\r\n>\"%~dp0arg.txt\" echo %1\r\nexit /b " +
                                                           QByteArray::number(exitCode) + "\r\n");
#else
        testfiles::writeBytes(bin() + "/myeditor",
                              "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"${0%/*}/arg.txt\"\nexit " +
                                  QByteArray::number(exitCode) + "\n");
        QFile::setPermissions(bin() + "/myeditor", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    }
    // Waits for the editor to have run and Brevlon to have seen it end.
    QString argumentSeen() const {
        QByteArray text;
        // Waits at most 200 times 50 ms, ten seconds. qWait keeps the event loop running
        // meanwhile.
        for (int i = 0; i < 200 && text.isEmpty(); ++i) {
            QTest::qWait(50);
            text = testfiles::readBytes(recorded());
        }
        // The editor writes its file before it exits, so the text can be there while the exit is
        // still to be noticed. Without this pause the checks for a box could come too early.
        QTest::qWait(300);
        QString seen = QString::fromLocal8Bit(text.trimmed());
#ifdef Q_OS_WIN
        // The batch file sees the argument as cmd.exe passes it, in its quotes.
        if (seen.size() >= 2 && seen.startsWith('"') && seen.endsWith('"'))
            seen = seen.mid(1, seen.size() - 2);
#endif
        return seen;
    }

#ifdef Q_OS_WIN
    static constexpr char PathSeparator = ';';
#else
    static constexpr char PathSeparator = ':';
#endif
    QTemporaryDir m_root;
    // Read when the fixture is constructed, which is before SetUp() changes the variable.
    QByteArray m_savedPath = qgetenv("PATH");
    platform::DetachedProgramStarter m_starter;
};

} // namespace

TEST_F(RealStarter, ABareNameOnPathGetsTheFileAsOneArgument) {
    installEditor(0);
    // The spaces and the & would split the path if it went through a shell unquoted. The file need
    // not exist, as the editor only records its name.
    const QString file = QDir::toNativeSeparators(m_root.path() + "/UT 2004 & co/MyPkg/Classes/A.uc");
    ASSERT_TRUE(m_starter.startDetached("myeditor", {file}));
    EXPECT_EQ(argumentSeen(), file);
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}

TEST_F(RealStarter, AnExitWithAnErrorStatusSaysSo) {
    installEditor(4);
    // True only says that the program started. The status 4 comes later, as a message box, once
    // argumentSeen() has waited for the end.
    ASSERT_TRUE(m_starter.startDetached("myeditor", {"UCC.log"}));
    EXPECT_EQ(argumentSeen(), "UCC.log");
    ASSERT_EQ(ScriptedMessageBoxes::current().texts(),
              QStringList{"myeditor exited with status 4:\nmyeditor UCC.log"});
    EXPECT_EQ(ScriptedMessageBoxes::current().shown().first().icon, platform::MessageIcon::Critical);
}

// The caller that asked to be told says it its own way: no box of the starter's.
TEST_F(RealStarter, AnExitWithAnErrorStatusIsToldToTheCallerThatAsks) {
    installEditor(4);
    QStringList told;
    // The callback gets just "exited with status 4", without the program or its arguments, so the
    // caller can build its own sentence. It writes to a local list, which must live until the
    // program has ended.
    ASSERT_TRUE(m_starter.startDetached("myeditor", {"X.uc"}, platform::StartedWindow::Normal,
                                        [&told](const QString& how) { told.append(how); }));
    EXPECT_EQ(argumentSeen(), "X.uc");
    EXPECT_EQ(told, QStringList{"exited with status 4"});
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}

TEST_F(RealStarter, AProgramThatIsNowhereDoesNotStart) {
    // One bare name that is not on PATH and one full path with nothing there: both are reported by
    // the return value at once.
    EXPECT_FALSE(m_starter.startDetached("no-such-editor", {"UCC.log"}));
    EXPECT_FALSE(m_starter.startDetached(QDir::toNativeSeparators(bin() + "/missing"), {}));
}

#ifdef Q_OS_WIN
TEST_F(RealStarter, APathThatCmdExeWouldAlterNeverReachesABatchFile) {
    installEditor(0);
    // cmd.exe replaces %OS% even inside quotes, so quoting cannot carry this path through
    // unchanged.
    const QString file = QDir::toNativeSeparators(m_root.path() + "/UT 2004 & co %OS%/MyPkg/Classes/A.uc");
    EXPECT_FALSE(m_starter.startDetached("myeditor", {file}));
    // The bare name is resolved first, so the refusal names the batch file by its full path.
    EXPECT_EQ(platform::startRefusal("myeditor", {file}),
              platform::cmdExeRefusal(QDir::toNativeSeparators(bin() + "/myeditor.cmd"), {file}));
    // Time for a batch file started by mistake to leave its arg.txt, without which the next check
    // would prove little.
    QTest::qWait(500);
    EXPECT_FALSE(QFileInfo::exists(recorded())) << "the batch file never ran";
}

// The log viewer's window opens maximised; other programs' windows open as they choose.
TEST_F(RealStarter, AMaximisedStartAsksTheWindowToOpenMaximised) {
    const QString folder = m_root.path() + "/viewer";
    const QString program = QDir::toNativeSeparators(folder + "/fakeucc.exe");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(FAKEUCC_PATH, program));
    testfiles::writeBytes(folder + "/fakeucc-script.txt", "showwindow\n");
    const struct {
        const char* name;
        platform::StartedWindow window;
        QByteArray asked;
    } cases[] = {
        {"Maximised", platform::StartedWindow::Maximised, "maximised"},
        {"Normal", platform::StartedWindow::Normal, "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the second round would read the "maximised" of the first before its own
        // program had written anything.
        QFile::remove(folder + "/showwindow.txt");
        ASSERT_TRUE(m_starter.startDetached(program, {"UCC.log"}, c.window));
        QByteArray asked;
        for (int i = 0; i < 200 && asked.isEmpty(); ++i) {
            QTest::qWait(50);
            asked = testfiles::readBytes(folder + "/showwindow.txt").trimmed();
        }
        EXPECT_EQ(asked, c.asked);
        QTest::qWait(300); // its end seen, before the next start
    }
    EXPECT_TRUE(ScriptedMessageBoxes::current().shown().isEmpty());
}
#endif

namespace {

struct CmdExeCase {
    const char* name;
    const char* batchFile;
    const char* argument;
    const char* altered; // what the refusal names; empty when cmd.exe keeps everything
};

// In the row with a quote, the quote inside the argument ends the quoting, and "& calc" would then
// run as a command of its own. The last row holds characters that are special to cmd.exe only
// outside quotes, so it is accepted.
const CmdExeCase CmdExeCases[] = {
    {"a variable", "C:\\Tools\\code.cmd", "C:\\UT 2004 & co %OS%\\MyPkg\\Classes\\A.uc", "\"%\""},
    {"a lone percent", "C:\\Tools\\code.cmd", "C:\\100%\\A.uc", "\"%\""},
    {"delayed expansion", "C:\\Tools\\code.cmd", "C:\\Wow!\\A.uc", "\"!\""},
    {"a quote that ends the quoting", "C:\\Tools\\code.cmd", "-g \"x\" & calc", "\"\"\""},
    {"a line break", "C:\\Tools\\code.cmd", "A.uc\r\ncalc", "control character"},
    {"the batch file's own path", "C:\\100%\\code.cmd", "A.uc", "\"%\""},
    {"what quotes keep", "C:\\Tools\\code.bat", "C:\\UT 2004 & co (x) ^ <y> | z\\A.uc:12", ""},
};

class CmdExe : public ::testing::TestWithParam<CmdExeCase> {};

} // namespace

TEST_P(CmdExe, ABatchFileIsRefusedWhatCmdExeWouldAlter) {
    const CmdExeCase& c = GetParam();
    const QString refusal = platform::cmdExeRefusal(c.batchFile, {"-g", c.argument});
    // An empty text marks the case that must pass, and the refusal has to be empty as well.
    if (QByteArray(c.altered).isEmpty()) {
        EXPECT_EQ(refusal, "");
        return;
    }
    // The message quotes whichever string holds the trouble. For C:\100%\code.cmd that is the
    // batch file's path, as its argument A.uc is harmless; in the other refused rows it is the
    // argument.
    const QString text = QString(c.batchFile).contains('%') ? c.batchFile : c.argument;
    EXPECT_EQ(refusal, QString(c.batchFile) +
                           " is a batch file, which runs through cmd.exe, and cmd.exe would alter the " +
                           c.altered + " in " + text +
                           ".\nChoose an editor that is a program (.exe) instead.");
}

INSTANTIATE_TEST_SUITE_P(Cases, CmdExe, ::testing::ValuesIn(CmdExeCases),
                         [](const ::testing::TestParamInfo<CmdExeCase>& test) {
                             // Turns "a lone percent" into "a_lone_percent", since GoogleTest
                             // allows no spaces in a test's name.
                             std::string name = test.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
